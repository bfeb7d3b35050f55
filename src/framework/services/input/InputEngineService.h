#pragma once
// Device input turned into controllers and actions. The service runs first in every frame (on
// TimePreUpdateEvent): it updates its players' actions, then polls the engine's gamepad list
// every 2 seconds of wall-clock time, connecting and disconnecting gamepad controllers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/input/InputControllers.h"
#include "framework/services/input/InputTypes.h"

namespace Kestro::Services {

// The container key of the input service; it declares no operations.
class IInputService : public virtual IService {};

// The raw reads the controllers go through.
class IInputServiceRaw {
public:
    virtual ~IInputServiceRaw() = default;
    virtual void Initialize() = 0;
    virtual void Update() = 0;
    virtual bool GetMouseHeldRaw(InputHandler::MouseButton button) = 0;
    virtual bool GetKeyboardHeldRaw(InputHandler::KeyboardKey key) = 0;
    virtual bool GetGamepadButtonHeldRaw(const InputHandler::IGamepadController& gamepad,
                                         InputHandler::GamepadButton button) = 0;
    virtual bool GetGamepadButtonHeldRaw(const InputHandler::IGamepadController& gamepad,
                                         InputHandler::GamepadButtonRaw button) = 0;
    virtual float GetGamepadAxisRaw(const InputHandler::IGamepadController& gamepad,
                                    InputHandler::GamepadAxis axis) = 0;
    virtual float GetGamepadAxisRaw(const InputHandler::IGamepadController& gamepad,
                                    InputHandler::GamepadAxisRaw axis) = 0;
    virtual void GetGamepadAxisRawRaw(const InputHandler::IGamepadController& gamepad, InputHandler::GamepadAxis axis,
                                      float& x, float& y) = 0;
};

class InputService : public IInputServiceRaw, public IInputService, public IServiceLoad {
public:
    // Makes the mouse and keyboard controllers, sets up the raw side, then ticks every frame.
    void Load() override;

    // An empty id is a free slot and is ignored; a known, disabled controller is enabled again.
    void ConnectGamepad(const std::string& gamepadId);
    // The controller stays in the list, disabled, and keeps its index.
    void DisconnectGamepad(const std::string& gamepadId);

    // Each player's actions are updated every frame, in this order; add players before they are needed.
    std::vector<std::shared_ptr<InputHandler::IInputPlayer>>& Players() { return players; }
    InputHandler::IMouseController* Mouse() const { return mouse.get(); }
    InputHandler::IKeyboardController* Keyboard() const { return keyboard.get(); }
    // In order of first connection.
    const std::vector<std::shared_ptr<InputHandler::GamepadController>>& Gamepads() const { return gamepads; }
    // The gamepad's 1-based position in the list, 0 when it is not there.
    int GamepadIndex(const InputHandler::IGamepadController& gamepad) const;

protected:
    void OnPreUpdate(TimeHandler::TimePreUpdateEvent e);

    std::vector<std::shared_ptr<InputHandler::IInputPlayer>> players;
    std::unique_ptr<InputHandler::MouseController> mouse;
    std::unique_ptr<InputHandler::KeyboardController> keyboard;
    std::vector<std::shared_ptr<InputHandler::GamepadController>> gamepads;
};

class InputEngineService : public InputService {
public:
    static constexpr float UPDATE_INTERVAL = 2.0f;

    void Initialize() override;
    void Update() override;

    // The raw reads behind the controllers; None reads released or 0. A gamepad not in the list
    // counts as index 0, so its buttons read the engine's codes for any gamepad and its axes read 0.
    bool GetMouseHeldRaw(InputHandler::MouseButton button) override;
    // Codes of 400 and above read as released.
    bool GetKeyboardHeldRaw(InputHandler::KeyboardKey key) override;
    bool GetGamepadButtonHeldRaw(const InputHandler::IGamepadController& gamepad,
                                 InputHandler::GamepadButton button) override;
    // The engine's key code raw + 20 x index + 329.
    bool GetGamepadButtonHeldRaw(const InputHandler::IGamepadController& gamepad,
                                 InputHandler::GamepadButtonRaw button) override;
    float GetGamepadAxisRaw(const InputHandler::IGamepadController& gamepad, InputHandler::GamepadAxis axis) override;
    // The engine's axis "Axis<raw>_<index>"; an engine error is logged and reads 0.
    float GetGamepadAxisRaw(const InputHandler::IGamepadController& gamepad,
                            InputHandler::GamepadAxisRaw axis) override;
    void GetGamepadAxisRawRaw(const InputHandler::IGamepadController& gamepad, InputHandler::GamepadAxis axis, float& x,
                              float& y) override;

    // 20 x index + 330: the key code of the gamepad's first button.
    int GetGamepadKeyCodeOffset(const InputHandler::IGamepadController& gamepad) const;

protected:
    // Logical buttons and axes to raw ones. This game has no mapping: everything is None.
    virtual InputHandler::GamepadButtonRaw MapButton(InputHandler::GamepadButton) const {
        return InputHandler::GamepadButtonRaw::None;
    }
    virtual InputHandler::GamepadAxisRaw MapAxis(InputHandler::GamepadAxis) const {
        return InputHandler::GamepadAxisRaw::None;
    }
    // The horizontal and vertical raw axes of a two-dimensional axis.
    virtual void MapAxis2D(InputHandler::GamepadAxis, InputHandler::GamepadAxisRaw& horizontal,
                           InputHandler::GamepadAxisRaw& vertical) const {
        horizontal = InputHandler::GamepadAxisRaw::None;
        vertical = InputHandler::GamepadAxisRaw::None;
    }

private:
    // Wall-clock microseconds; the stopwatch of the gamepad poll.
    static std::int64_t NowMicroseconds();
    void PollGamepads();

    std::int64_t intervalStart_ = 0;
};

}  // namespace Kestro::Services
