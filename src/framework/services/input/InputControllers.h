#pragma once
// Controllers read the raw device state through the input service, and input actions bind
// mouse buttons, keys, gamepad buttons and axes of a player's controllers to one pressed state.
#include <memory>
#include <string>
#include <vector>

#include "framework/services/input/InputTypes.h"

namespace Kestro::Services {
class IInputServiceRaw;
}

namespace Kestro::InputHandler {

class IController {
public:
    virtual ~IController() = default;
    virtual const std::string& Id() const = 0;
};

class IMouseController : public IController {
public:
    virtual bool IsButtonHeld(MouseButton button) const = 0;
};

class IKeyboardController : public IController {
public:
    virtual bool IsKeyHeld(KeyboardKey key) const = 0;
};

class IGamepadController : public IController {
public:
    virtual float Deadzone() const = 0;
    virtual bool IsButtonHeld(GamepadButton button) const = 0;
    virtual float GetAxis(GamepadAxis axis) const = 0;
    virtual void GetAxisRaw(GamepadAxis axis, float& x, float& y) const = 0;
};

// The type the action events carry.
class IInputAction {
public:
    virtual ~IInputAction() = default;
};

class IInputPlayer {
public:
    virtual ~IInputPlayer() = default;
    virtual std::vector<IInputAction*> Actions() const = 0;
    virtual std::vector<IController*> Controllers() const = 0;
};

class MouseController final : public IMouseController {
public:
    explicit MouseController(Services::IInputServiceRaw& service) : service_(service) {}
    const std::string& Id() const override { return id_; }
    bool IsButtonHeld(MouseButton button) const override;

private:
    Services::IInputServiceRaw& service_;
    std::string id_ = "mouse";
};

class KeyboardController final : public IKeyboardController {
public:
    explicit KeyboardController(Services::IInputServiceRaw& service) : service_(service) {}
    const std::string& Id() const override { return id_; }
    bool IsKeyHeld(KeyboardKey key) const override;

private:
    Services::IInputServiceRaw& service_;
    std::string id_ = "keyboard";
};

class GamepadController final : public IGamepadController {
public:
    // The id is the gamepad's name as the engine reports it.
    GamepadController(std::string id, Services::IInputServiceRaw& service) : id_(std::move(id)), service_(service) {}
    const std::string& Id() const override { return id_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    float Deadzone() const override { return deadzone_; }
    void SetDeadzone(float deadzone) { deadzone_ = deadzone; }

    // Released while disabled.
    bool IsButtonHeld(GamepadButton button) const override;
    // 0 while disabled and for the two-dimensional axes.
    float GetAxis(GamepadAxis axis) const override;
    // The two-dimensional axes only, while enabled; (0, 0) otherwise.
    void GetAxisRaw(GamepadAxis axis, float& x, float& y) const override;

private:
    std::string id_;
    Services::IInputServiceRaw& service_;
    bool enabled_ = true;
    float deadzone_ = 0.2f;
};

// D_Pad, L_Stick and R_Stick.
bool IsTwoDimensional(GamepadAxis axis);

class InputAction final : public IInputAction {
public:
    // Without a player nothing reads as held.
    IInputPlayer* Player = nullptr;
    bool Enabled = true;

    std::vector<MouseButton> mouseButtons;
    std::vector<MouseButton> mouseButtonsNegative;
    std::vector<KeyboardKey> keyboardKeys;
    std::vector<KeyboardKey> keyboardKeysNegative;
    std::vector<GamepadButton> gamepadButtons;
    std::vector<GamepadButton> gamepadButtonsNegative;
    std::vector<GamepadAxis> gamepadAxis;

    bool pressed = false;
    float pressedDuration = 0.0f;
    bool previousPressed = false;
    float axisValue = 0.0f;
    float axisRawValueX = 0.0f;
    float axisRawValueY = 0.0f;

    // Reads the bindings for this frame and fires Pressed, Held or Released on the event bus (main
    // thread only). A positive and a negative binding held together cancel out; a one-dimensional
    // axis counts only at or above the deadzone (negative values are not read); the first gamepad
    // and axis past it win. A disabled action reads released and fires Released once.
    void Update(float deltaTime);

private:
    bool AnyHeld(bool negative) const;
};

}  // namespace Kestro::InputHandler
