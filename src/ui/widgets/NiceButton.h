#pragma once
// The game's buttons: the engine's button with a click sound, optionally holding its click back
// until its own animation lets it go (ExecuteListener).
#include <optional>
#include <string>

#include "framework/core/Callbacks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace engine {
class Animator;
}

namespace Kestro::UI {

class NiceButton : public engine::Button {
public:
    enum class ClickType : int { None = 0, Animated = 1 };

    ClickType type = ClickType::None;
    // A held-back click is waiting.
    bool listenable = false;
    bool enableVibration = true;
    std::string _soundKey = "Sounds/Click";

    void OnPointerClick(const engine::PointerEventData& eventData) override;
    virtual void OnExtendMethod();
    // Lets a held-back click through to the listeners.
    void ExecuteListener();

private:
    std::optional<engine::PointerEventData> _eventData;
};

// An on/off switch that shows one of two child objects and reports each change.
class ToggleButton : public engine::Behaviour {
public:
    ToggleButton() = default;
    // Wired when made, so the toggle is heard from the start.
    ToggleButton(engine::Toggle* toggle, engine::GameObject* enable, engine::GameObject* disable)
        : _toggle(toggle), _enable(enable), _disable(disable) {}

    engine::Toggle* _toggle = nullptr;
    engine::GameObject* _enable = nullptr;
    engine::GameObject* _disable = nullptr;
    SimpleBoolCallback onValueChanged;

    void Awake() override;
    void OnDestroy() override;
    // Reports only a change of value.
    void SetValue(bool isOn);
    void HandleOnValueChanged(bool isOn);
};

// An animated on/off switch.
class SwitchButton : public engine::Behaviour {
public:
    static constexpr const char* OnState = "SwitchButton_On";
    static constexpr const char* OffState = "SwitchButton_Off";

    engine::Animator* _animator = nullptr;
    engine::Toggle* _toggle = nullptr;
    SimpleBoolCallback OnValueChanged;

    void Init(bool isOn);
    void Ins_OnValueChanged(bool isOn);
    void OnDestroy() override;
};

}  // namespace Kestro::UI
