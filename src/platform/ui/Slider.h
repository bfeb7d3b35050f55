#pragma once
// A bar between a minimum and a maximum; its value is always kept inside them. Only set from code
// here: no screen drags one.
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Slider : public Selectable {
public:
    using SliderEvent = UIEvent<float>;

    float Value() const { return value_; }
    // Clamped to the range; reports a change only when the value differs.
    void SetValue(float value);
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    // The value is clamped again into the new range.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    SliderEvent& onValueChanged() { return onValueChanged_; }
    // The bar's filled part: it spans from its parent's left edge to the value's share of it.
    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* fill);

private:
    void UpdateFill();
    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    SliderEvent onValueChanged_;
    Ref<RectTransform> fillRect_;
};

}  // namespace engine
