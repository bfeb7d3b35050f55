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

    // None: the listeners run now. Animated: the click is held back for ExecuteListener (a
    // second click before it replaces the first). Either way the click sound plays.
    void OnPointerClick(const engine::PointerEventData& eventData) override;
    // The click sound, when the audio service is loaded; a variant adds its own touch.
    virtual void OnExtendMethod();
    // Lets a held-back click through to the listeners; without one it does nothing.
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

    // Stops the game when a part is not wired; listens to the toggle until destroyed.
    void Awake() override;
    void OnDestroy() override;
    // Reports only a change of value.
    void SetValue(bool isOn);
    // Shows the child for the value and reports it to onValueChanged (may be empty).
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

    // Poses the switch and sets the toggle without animating; call once, as each call adds
    // another listener to the toggle. Either part may be missing.
    void Init(bool isOn);
    // Reports the value, then animates to it.
    void Ins_OnValueChanged(bool isOn);
    void OnDestroy() override;
};

}  // namespace Kestro::UI
