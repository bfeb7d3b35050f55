#pragma once
// The devices' raw state, by the engine's key codes: keys, mouse buttons (Mouse0 = 323 ...),
// gamepad buttons (JoystickButton0 = 330 for any gamepad, Joystick1Button0 = 350 for the
// first, 20 codes per gamepad), the names of the connected gamepads (a free slot reads as an
// empty name) and named axes. The window feeds it; tests set it directly. Main thread only.
#include <string>
#include <vector>

namespace engine {

namespace KeyCode {
inline constexpr int None = 0;
// The platform's back button.
inline constexpr int Escape = 27;
inline constexpr int Mouse0 = 323;
inline constexpr int Mouse6 = 329;
inline constexpr int JoystickButton0 = 330;
inline constexpr int Joystick1Button0 = 350;
// The first button of gamepad n (1-based): 350, 370, ...
constexpr int JoystickButton0Of(int gamepad) { return Joystick1Button0 + 20 * (gamepad - 1); }
}  // namespace KeyCode

class Input {
public:
    static bool GetKey(int keyCode);
    static std::vector<std::string> GetJoystickNames();
    // The value of a named axis; an axis that is not set up raises ArgumentException.
    static float GetAxisRaw(const std::string& axisName);

    static void SetKey(int keyCode, bool held);
    static void SetJoystickNames(std::vector<std::string> names);
    // Sets up the axis when it is not, and gives it a value.
    static void SetAxisRaw(const std::string& axisName, float value);
    // Nothing held, no gamepads, no axes.
    static void Reset();
};

}  // namespace engine
