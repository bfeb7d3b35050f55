/*
 * Plays a sound on each click and either passes the click on at once or stores it until
 * ExecuteListener is called. The two switches below it follow an engine toggle: they listen to its
 * value changes, update their own look and forward the value to one callback. Both take their
 * listener off the toggle when destroyed.
 */
#include "ui/widgets/NiceButton.h"

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/extensions/AnimatorExtension.h"
#include "platform/anim/Animator.h"
#include "platform/core/Wiring.h"

namespace Kestro::UI {

using Kestro::Extensions::AnimatorExtension;

void NiceButton::OnPointerClick(const engine::PointerEventData& eventData) {
    if (type == ClickType::Animated) {
        listenable = true;
        _eventData = eventData;
    } else {
        engine::Button::OnPointerClick(eventData);
    }
    OnExtendMethod();
}

void NiceButton::OnExtendMethod() { Core::Audio().PlaySound(_soundKey, 1.0f, 0.9f, 1.1f); }

void NiceButton::ExecuteListener() {
    if (!listenable || !_eventData) return;
    // Cleared before the listeners run, so one that calls ExecuteListener again does not deliver
    // the same click twice.
    listenable = false;
    engine::Button::OnPointerClick(*_eventData);
}

// ---- ToggleButton ----

void ToggleButton::Awake() {
    engine::RequireWired(this, _toggle, "_toggle");
    engine::RequireWired(this, _enable, "_enable");
    engine::RequireWired(this, _disable, "_disable");
    // Only later changes are heard: neither child is switched here to match the toggle's present
    // value.
    _toggle->onValueChanged().AddListener(
        engine::Delegate<void(bool)>::Bind<&ToggleButton::HandleOnValueChanged>(this));
}

void ToggleButton::OnDestroy() {
    // Also reached by a copy never set up (never active).
    if (_toggle && !_toggle->IsDestroyed())
        _toggle->onValueChanged().RemoveListener(
            engine::Delegate<void(bool)>::Bind<&ToggleButton::HandleOnValueChanged>(this));
}

void ToggleButton::SetValue(bool isOn) { _toggle->SetIsOn(isOn); }

void ToggleButton::HandleOnValueChanged(bool isOn) {
    // Both children are switched before the callback runs, so a listener already finds the new
    // look in place.
    _disable->SetActive(!isOn);
    _enable->SetActive(isOn);
    if (onValueChanged) onValueChanged(isOn);
}

// ---- SwitchButton ----

void SwitchButton::Init(bool isOn) {
    // The first frame of the other state shows the current position.
    if (_animator) AnimatorExtension::SetState(_animator, engine::Animator::StringToHash(isOn ? OffState : OnState));
    if (_toggle) {
        // Set before the listener is added, so on the first call the starting value is neither
        // reported nor animated.
        _toggle->SetIsOn(isOn);
        _toggle->onValueChanged().AddListener(
            engine::Delegate<void(bool)>::Bind<&SwitchButton::Ins_OnValueChanged>(this));
    }
}

void SwitchButton::Ins_OnValueChanged(bool isOn) {
    if (OnValueChanged) OnValueChanged(isOn);
    if (_animator) AnimatorExtension::PlayManual(_animator, engine::Animator::StringToHash(isOn ? OnState : OffState));
}

void SwitchButton::OnDestroy() {
    if (_toggle && !_toggle->IsDestroyed())
        _toggle->onValueChanged().RemoveListener(
            engine::Delegate<void(bool)>::Bind<&SwitchButton::Ins_OnValueChanged>(this));
}

}  // namespace Kestro::UI
