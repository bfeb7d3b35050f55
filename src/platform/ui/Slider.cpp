/*
 * Funnels value and range changes through SetValue, then moves the fill's right anchor to match.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetValue(float value) {
    if (std::isnan(value)) value = min_;
    // std::clamp needs low <= high, so an inverted range collapses to its minimum: 5 to 1 gives 5.
    float clamped = std::clamp(value, min_, std::max(min_, max_));
    if (clamped == value_) return;
    value_ = clamped;
    UpdateFill();
    onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float value) {
    min_ = value;
    SetValue(value_);
    UpdateFill();
}

void Slider::SetMaxValue(float value) {
    max_ = value;
    SetValue(value_);
    // SetValue returns early on an unchanged value, yet its share moves: 0.5 of 1 becomes 0.25 of
    // 2.
    UpdateFill();
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetFillRect(RectTransform* fill) {
    fillRect_ = fill;
    UpdateFill();
}

void Slider::UpdateFill() {
    RectTransform* fill = fillRect_.Get();
    if (fill == nullptr) return;
    fill->SetAnchorMin({0.0f, fill->AnchorMin().y});
    fill->SetAnchorMax({NormalizedValue(), fill->AnchorMax().y});
}

}  // namespace engine
