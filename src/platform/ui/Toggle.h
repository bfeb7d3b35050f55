#pragma once
// An on/off switch: it flips on a click and reports each change of its value.
#include "platform/ui/Button.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    using ToggleEvent = UIEvent<bool>;

    bool IsOn() const { return isOn_; }
    // Reports a change only when the value differs.
    void SetIsOn(bool value);
    // Sets the value without reporting it.
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
    ToggleEvent& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool isOn_ = false;
    ToggleEvent onValueChanged_;
};

}  // namespace engine
