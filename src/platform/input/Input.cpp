/*
 * Keeps the last state given to the setters and answers the getters from it; nothing here polls a
 * device. Everything sits in one struct without a lock, so Reset can clear it by assigning a new
 * one.
 */
#include "platform/input/Input.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/core/Exceptions.h"
#include "platform/core/StaticResets.h"

namespace engine {

namespace {
struct Devices {
    std::unordered_set<int> held;
    std::vector<std::string> joysticks;
    std::unordered_map<std::string, float> axes;
};
Devices& TheDevices() {
    static Devices devices;
    return devices;
}
}  // namespace

bool Input::GetKey(int keyCode) { return TheDevices().held.count(keyCode) != 0; }

std::vector<std::string> Input::GetJoystickNames() { return TheDevices().joysticks; }

float Input::GetAxisRaw(const std::string& axisName) {
    auto& axes = TheDevices().axes;
    // Uses find because operator[] would create an unknown axis at 0, and the next read would then
    // succeed instead of throwing.
    auto it = axes.find(axisName);
    if (it == axes.end()) throw ArgumentException("Input Axis " + axisName + " is not setup.");
    return it->second;
}

void Input::SetKey(int keyCode, bool held) {
    if (held) {
        // A set holds each code once, so repeated presses need only one release.
        TheDevices().held.insert(keyCode);
    } else {
        TheDevices().held.erase(keyCode);
    }
}

void Input::SetJoystickNames(std::vector<std::string> names) { TheDevices().joysticks = std::move(names); }

void Input::SetAxisRaw(const std::string& axisName, float value) { TheDevices().axes[axisName] = value; }

// Axes go too, so GetAxisRaw throws for a name until SetAxisRaw sets it up again.
void Input::Reset() { TheDevices() = Devices{}; }

namespace {
const StaticReset InputReset("Input", ResetStage::Process, &Input::Reset);
}  // namespace

}  // namespace engine
