/*
 * Turns raw device reads into pressed states, axis values and events for input actions.
 * Controllers forward each question to the input service, and the gamepad controller first checks
 * that it is enabled and that the axis has the right number of dimensions. InputAction::Update
 * asks all controllers of its player, compares the result with the previous call's and fires the
 * matching event, so it must run once per frame.
 */
#include "framework/services/input/InputControllers.h"

#include <cmath>

#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "framework/services/input/InputEngineService.h"

namespace Kestro::InputHandler {

bool IsTwoDimensional(GamepadAxis axis) {
    return axis == GamepadAxis::D_Pad || axis == GamepadAxis::L_Stick || axis == GamepadAxis::R_Stick;
}

bool MouseController::IsButtonHeld(MouseButton button) const { return service_.GetMouseHeldRaw(button); }

bool KeyboardController::IsKeyHeld(KeyboardKey key) const { return service_.GetKeyboardHeldRaw(key); }

bool GamepadController::IsButtonHeld(GamepadButton button) const {
    return enabled_ && service_.GetGamepadButtonHeldRaw(*this, button);
}

float GamepadController::GetAxis(GamepadAxis axis) const {
    if (!enabled_ || IsTwoDimensional(axis)) return 0.0f;
    return service_.GetGamepadAxisRaw(*this, axis);
}

void GamepadController::GetAxisRaw(GamepadAxis axis, float& x, float& y) const {
    x = 0.0f;
    y = 0.0f;
    if (enabled_ && IsTwoDimensional(axis)) service_.GetGamepadAxisRawRaw(*this, axis, x, y);
}

namespace {
// The pointer names an interface method, so the call still dispatches to the concrete controller.
// An empty binding list gives false.
template <class Controller, class Code>
bool AnyOf(const Controller& controller, const std::vector<Code>& codes, bool (Controller::*held)(Code) const) {
    for (Code code : codes)
        if ((controller.*held)(code)) return true;
    return false;
}
}  // namespace

bool InputAction::AnyHeld(bool negative) const {
    if (Player == nullptr) return false;
    for (IController* controller : Player->Controllers()) {
        // The controller's kind decides which binding list is checked. A null entry fails all
        // three casts and is skipped.
        if (auto* mouse = dynamic_cast<IMouseController*>(controller)) {
            if (AnyOf(*mouse, negative ? mouseButtonsNegative : mouseButtons, &IMouseController::IsButtonHeld))
                return true;
        } else if (auto* keys = dynamic_cast<IKeyboardController*>(controller)) {
            if (AnyOf(*keys, negative ? keyboardKeysNegative : keyboardKeys, &IKeyboardController::IsKeyHeld))
                return true;
        } else if (auto* pad = dynamic_cast<IGamepadController*>(controller)) {
            if (AnyOf(*pad, negative ? gamepadButtonsNegative : gamepadButtons, &IGamepadController::IsButtonHeld))
                return true;
        }
    }
    return false;
}

void InputAction::Update(float deltaTime) {
    axisValue = 0.0f;
    axisRawValueX = 0.0f;
    axisRawValueY = 0.0f;
    // Saved before pressed is cleared; the choice between Pressed, Held and Released below depends
    // on it.
    previousPressed = pressed;
    pressed = false;
    auto& bus = Services::ServiceCache::EventBus();

    // pressed is already false here, so the next disabled frame finds previousPressed false and
    // fires nothing more.
    if (!Enabled) {
        if (previousPressed) bus.Fire(InputActionReleased{this});
        return;
    }

    // Positive alone gives 1, negative alone gives -1, and both together give 0, which counts as
    // not pressed.
    const float b = (AnyHeld(false) ? 1.0f : 0.0f) + (AnyHeld(true) ? -1.0f : 0.0f);
    pressed = b != 0.0f;

    std::vector<IGamepadController*> pads;
    if (Player != nullptr)
        for (IController* controller : Player->Controllers())
            if (auto* pad = dynamic_cast<IGamepadController*>(controller)) pads.push_back(pad);

    bool found = false;
    // Two-dimensional axes read 0 here, so a positive deadzone passes over them. With the default
    // of 0.2, a reading of 0.15 is skipped and 0.5 is taken. The inner break leaves only the axis
    // loop; found ends the pad loop.
    for (IGamepadController* pad : pads) {
        for (GamepadAxis axis : gamepadAxis) {
            float value = pad->GetAxis(axis);
            if (value >= pad->Deadzone()) {
                axisValue = value;
                found = true;
                break;
            }
        }
        if (found) break;
    }

    // A separate search for two-dimensional axes, so its values may come from another pad than
    // axisValue did.
    found = false;
    for (IGamepadController* pad : pads) {
        for (GamepadAxis axis : gamepadAxis) {
            float x = 0.0f;
            float y = 0.0f;
            pad->GetAxisRaw(axis, x, y);
            const float dz = pad->Deadzone();
            // One component past the deadzone selects the axis, but each is filtered on its own:
            // (0.9, 0.1) with a deadzone of 0.2 gives 0.9 and 0.
            if (std::fabs(x) >= dz || std::fabs(y) >= dz) {
                if (std::fabs(x) >= dz) axisRawValueX = x;
                if (std::fabs(y) >= dz) axisRawValueY = y;
                found = true;
                break;
            }
        }
        if (found) break;
    }

    // Buttons supply the axis value only when no analog axis did: a negative key alone gives -1,
    // while an axis at 0.6 stays 0.6.
    if (pressed && axisValue == 0.0f) axisValue = b;
    // An axis past the deadzone presses the action by itself, even when opposite buttons have
    // cancelled out.
    if (!pressed && (axisValue != 0.0f || axisRawValueX != 0.0f || axisRawValueY != 0.0f)) pressed = true;

    if (pressed) {
        // The duration is set before the event fires, so handlers read the current value. It
        // starts at 0 on the first pressed frame; with frames of 0.02 seconds the third one reads
        // 0.04.
        if (previousPressed) {
            pressedDuration += deltaTime;
            bus.Fire(InputActionHeldEvent{this});
        } else {
            pressedDuration = 0.0f;
            bus.Fire(InputActionPressedEvent{this});
        }
    } else {
        pressedDuration = 0.0f;
        if (previousPressed) bus.Fire(InputActionReleased{this});
    }
}

}  // namespace Kestro::InputHandler
