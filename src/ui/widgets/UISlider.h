#pragma once
// A progress bar from 0 to 100 with its percentage in the child label "Value", moved by tweens.
// It sits on an object with an engine slider; Create builds one.
#include <string>

#include "framework/core/Callbacks.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"

namespace engine {
class RectTransform;
class Slider;
class Text;
}  // namespace engine

using SimpleFloatCallback = engine::Delegate<void(float)>;

namespace Kestro::UI {

class UISlider : public engine::Behaviour {
public:
    static constexpr float MaxValue = 100.0f;

    // A slider with its bar image and the label "Value" on a new rectangle under parent.
    static UISlider* Create(engine::RectTransform* parent, const std::string& name, engine::Vector2 anchor,
                            engine::Vector2 size);

    void Awake() override { Init(); }
    // Takes the slider of its object (value 0 of 100, no input) and the label of the child "Value".
    void Init();
    // Needs Init (Awake runs it) first.
    float Value() const;
    // A tween to progressPercentage over duration seconds, neither kept nor awaited.
    void Proceed(float progressPercentage, float duration);
    // Stops the tween of the previous call and tweens from the value reached; ends with the
    // tween, or with cancellation when the token is cancelled.
    engine::Task<> ProcessAsync(float progressPercentage, float duration, engine::CancellationToken token = {});

    // True: the tweens run on real time, so a frozen game clock does not hold the bar.
    void SetTimeIndependent(bool value) { timeIndependent_ = value; }

    const SimpleFloatCallback& OnValueChanged() const { return onValueChanged_; }
    void SetOnValueChanged(SimpleFloatCallback callback) { onValueChanged_ = std::move(callback); }
    engine::Text* ValueText() const { return _valueText; }

private:
    // Puts a step's value on the slider and the label.
    void Show(float value);

    SimpleFloatCallback onValueChanged_;
    engine::Slider* _slider = nullptr;
    engine::Text* _valueText = nullptr;
    engine::Tween _tween;
    bool timeIndependent_ = false;
};

}  // namespace Kestro::UI
