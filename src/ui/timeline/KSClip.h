#pragma once
// One clip of a UI timeline: a span of the timeline's time that animates one property of one
// target. Each evaluation runs a small state machine (None, Running, Finished) that decides when
// the clip enters, writes its value and exits.
#include <functional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "ui/ease/EaseLibrary.h"

namespace Kestro::KSTimeline {

enum class KSEvaluateState { None = 0, Running = 1, Finished = 2, Failed = 3 };
enum class KSAnimatorPlayState { None = 0, Playing = 1, Paused = 2, Finished = 3 };
enum class KSFromType { CustomFrom = 0, CurrentValue = 1 };

struct KSClipEvents {
    engine::UIEvent<> onEnter;
    engine::UIEvent<> onExit;
};

class KSClip {
public:
    virtual ~KSClip() = default;

    std::string name = "Clip";
    engine::Color color{0.0f, 1.0f, 1.0f, 1.0f};  // of the clip's bar in a timeline view
    // Seconds of timeline time.
    float duration = 0.5f;
    float startAt = 0.0f;
    bool enabled = true;
    KSClipEvents events;

    float Duration() const { return duration; }
    float StartAt() const { return startAt; }
    bool Enabled() const { return enabled; }
    KSClipEvents& Events() { return events; }
    float CurrentTime() const { return currentTime_; }
    KSEvaluateState CurrentState() const { return currentState_; }

    // Runs the state machine at timeline time `time`; a disabled clip answers Failed and keeps its time.
    KSEvaluateState Evaluate(float time, bool previewMode);
    float GetEndTime() const { return startAt + duration; }
    // Moves the state machine and tells OnStateChanged, even when the state stays the same.
    void SetState(KSEvaluateState state);
    // Back to None at time 0, without a state-change notification.
    void Reset();

    // Told by the player: a pass starts (Play, Restart, Reset) or completes (also each loop);
    // playing starts (Play) or completes (not for loops).
    virtual void OnTimelineStarted() {}
    virtual void OnTimelineCompleted() {}
    virtual void OnAnimatorStartPlaying() {}
    virtual void OnAnimatorCompletePlaying() {}
    // False makes the timeline skip the clip (its target is gone).
    virtual bool IsValid() const = 0;

protected:
    virtual void OnStateChanged(KSEvaluateState /*currentState*/, KSEvaluateState /*lastState*/) {}
    virtual void OnEnter() {}
    virtual void OnUpdate(KSEvaluateState state, float timelineTime, float clipTime, float normalizedClipTime,
                          bool previewMode) = 0;
    virtual void OnExit() {}

private:
    void Enter(KSEvaluateState from);
    void Finish(KSEvaluateState from, float time, float clipTime, bool previewMode);

    float currentTime_ = 0.0f;
    KSEvaluateState currentState_ = KSEvaluateState::None;
};

// The value a clip puts on its target each time its timeline starts, when enabled.
template <class T>
struct KSClipInitializer {
    T value{};
    bool enabled = false;

    const T& Value() const { return value; }
    void Initialize(const std::function<void()>& callback) const {
        if (callback && enabled) callback();
    }
};

// A clip that drives one value of type T.
template <class T>
class KSClipCore : public KSClip {
public:
    KSClipInitializer<T> initializer;

    void OnTimelineStarted() override {
        initializer.Initialize([this] { SetValue(initializer.Value()); });
    }

protected:
    virtual T GetCurrentValue() const = 0;
    virtual void SetValue(T newValue) = 0;
};

// A clip that moves one value of a target from a start value to an end value along an ease.
template <class T, class TTarget>
class KSTweenClip : public KSClipCore<T> {
public:
    using Value = T;
    using Target = TTarget;

    engine::Ref<TTarget> target;
    KSEase::EaseData ease;
    KSFromType fromType = KSFromType::CustomFrom;
    T from{};
    T to{};

    bool IsValid() const override { return static_cast<bool>(target); }

protected:
    const T& CurrentFrom() const { return currentFrom_; }

    void OnEnter() override { currentFrom_ = fromType == KSFromType::CustomFrom ? from : this->GetCurrentValue(); }
    // Not clamped: overshooting eases carry the value past both ends.
    void OnUpdate(KSEvaluateState state, float, float, float normalizedClipTime, bool) override {
        if (state != KSEvaluateState::Running) return;
        this->SetValue(currentFrom_ + (to - currentFrom_) * ease.Lerp(normalizedClipTime));
    }

private:
    T currentFrom_{};
};

}  // namespace Kestro::KSTimeline
