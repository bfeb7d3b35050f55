/*
 * Builds a progress bar and moves it from its current value to a requested percentage with float
 * tweens. Init binds the slider on the same object and the text under the child "Value"; the other
 * methods use both pointers unchecked, so it has to run first. Proceed and ProcessAsync start at
 * the value the slider holds when called and send their steps through Show, which updates bar and
 * label together, and then to the change callback. ProcessAsync keeps its tween in _tween for the
 * next call to stop, while a tween from Proceed is not held and runs on beside it.
 */
#include "ui/widgets/UISlider.h"

#include "framework/extensions/TweenExtensions.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/widgets/NumberFormat.h"

namespace Kestro::UI {

namespace T = PanelTemplate;

UISlider* UISlider::Create(engine::RectTransform* parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 size) {
    engine::RectTransform* rect = T::Rect(parent, name, anchor, size);
    T::Sliced(rect, "UI/Slider/Background")->SetRaycastTarget(false);
    engine::RectTransform* fill = T::Stretched(rect, "Fill");
    T::Sliced(fill, "UI/Slider/Fill")->SetRaycastTarget(false);
    // Init looks this child up by the name "Value", so both names have to match. The text starts
    // as "0%" to agree with the value 0 that Init sets.
    T::Text(T::Stretched(rect, "Value"), "0%");
    rect->gameObject()->AddComponent<engine::Slider>()->SetFillRect(fill);
    auto* slider = rect->gameObject()->AddComponent<UISlider>();
    // Its Awake ran before the parts were added; take them now.
    slider->Init();
    return slider;
}

void UISlider::Init() {
    _slider = engine::RequireWired(this, GetComponent<engine::Slider>(), "Slider");
    _slider->SetMaxValue(MaxValue);
    _slider->SetValue(0.0f);
    _slider->SetInteractable(false);
    engine::Transform* value = engine::RequireWired(this, transform()->Find("Value"), "Value");
    _valueText = engine::RequireWired(this, value->gameObject()->GetComponent<engine::Text>(), "Value's Text");
}

float UISlider::Value() const { return _slider->Value(); }

void UISlider::Show(float value) {
    _slider->SetValue(value);
    _valueText->SetText(FormatN0(value) + "%");
}

void UISlider::Proceed(float progressPercentage, float duration) {
    // The step captures a Ref instead of this: once the slider is gone, Get() gives null and the
    // step returns before touching it.
    engine::Ref<UISlider> self(this);
    engine::Tweens::Float(Value(), progressPercentage, duration,
                          [self](float value) {
                              UISlider* slider = self.Get();
                              if (slider == nullptr) return;
                              slider->Show(value);
                              // Passes on the value read back from the slider, whereas
                              // ProcessAsync passes the tween's own number.
                              if (slider->onValueChanged_) slider->onValueChanged_(slider->Value());
                          })
        .SetTarget(this)
        .SetIgnoreTimeScale(timeIndependent_);
}

engine::Task<> UISlider::ProcessAsync(float progressPercentage, float duration, engine::CancellationToken token) {
    // Killing comes before Value() is read, so the new tween starts where the old one stopped and
    // the two never write to the bar in turn.
    _tween.Kill();
    engine::Ref<UISlider> self(this);
    _tween = engine::Tweens::Float(Value(), progressPercentage, duration, [self](float value) {
        UISlider* slider = self.Get();
        if (slider == nullptr) return;
        slider->Show(value);
        if (slider->onValueChanged_) slider->onValueChanged_(value);
    });
    _tween.SetTarget(this).SetIgnoreTimeScale(timeIndependent_);
    engine::Task<> done = Kestro::Extensions::TweenExtensions::ToTask(_tween, token);
    co_await done;
}

}  // namespace Kestro::UI
