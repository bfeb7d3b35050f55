/*
 * Moves a clip between None, Running and Finished by comparing the timeline time with its start
 * and end, so it also follows a clock that jumps or runs backward. Evaluate picks the transition,
 * Enter and Finish carry it out with their hooks and events, and a last OnUpdate passes on the
 * progress.
 */
#include "ui/timeline/KSClip.h"

#include <algorithm>

namespace Kestro::KSTimeline {

void KSClip::SetState(KSEvaluateState state) {
    const KSEvaluateState last = currentState_;
    // Stored before the hook runs, so code in OnStateChanged already reads the new state.
    currentState_ = state;
    OnStateChanged(state, last);
}

void KSClip::Reset() {
    currentTime_ = 0.0f;
    // Written directly, so OnStateChanged is not called for a reset.
    currentState_ = KSEvaluateState::None;
}

void KSClip::Enter(KSEvaluateState from) {
    SetState(KSEvaluateState::Running);
    if (from != KSEvaluateState::Finished) OnEnter();  // a re-entered tween keeps its first start value
    events.onEnter.Invoke();
}

void KSClip::Finish(KSEvaluateState from, float time, float clipTime, bool previewMode) {
    // Full progress goes out before the exit hooks, so a long frame still lands on the end value.
    OnUpdate(from, time, clipTime, 1.0f, previewMode);
    SetState(KSEvaluateState::Finished);
    OnExit();
    events.onExit.Invoke();
}

KSEvaluateState KSClip::Evaluate(float time, bool previewMode) {
    if (!enabled) return KSEvaluateState::Failed;
    const float s = startAt;
    const float d = duration;
    const float e = s + d;
    // Capped above only: with a start of 0.5, time 0.2 gives -0.3, which the clamp below turns
    // into progress 0.
    const float clipTime = std::min(time - s, d);
    currentTime_ = time;

    if (d <= 0.0f && time >= s && currentState_ != KSEvaluateState::Finished) {
        // A clip without length jumps to its end value at its start, entering first so that a
        // tween captures its start value.
        if (currentState_ == KSEvaluateState::None) Enter(KSEvaluateState::None);
        Finish(KSEvaluateState::Running, time, clipTime, previewMode);
    } else {
        switch (currentState_) {
            case KSEvaluateState::None:
                if (time >= s && time < e) {
                    Enter(KSEvaluateState::None);
                } else if (time >= e) {
                    // One step passed the whole clip, such as 0.1 to 0.4 over a clip from 0.2 to
                    // 0.3; OnEnter and onEnter are not run.
                    Finish(KSEvaluateState::None, time, clipTime, previewMode);
                }
                break;
            case KSEvaluateState::Running:
                if (time >= e) {
                    Finish(KSEvaluateState::Running, time, clipTime, previewMode);
                } else if (time < s) {
                    // Back before the start, so the next entry runs OnEnter again.
                    SetState(KSEvaluateState::None);
                }
                break;
            case KSEvaluateState::Finished:
                if (time < s) {
                    SetState(KSEvaluateState::None);
                } else if (time < e) {
                    Enter(KSEvaluateState::Finished);
                }
                break;
            case KSEvaluateState::Failed: break;
        }
    }

    float n = 0.0f;
    if (d > 0.0f) {
        n = std::clamp(clipTime / d, 0.0f, 1.0f);
    } else if (time >= s) {
        n = 1.0f;
    }
    // Runs in every state, so a finishing frame calls OnUpdate twice: from Finish with the earlier
    // state, then here.
    OnUpdate(currentState_, currentTime_, clipTime, n, previewMode);
    return currentState_;
}

}  // namespace Kestro::KSTimeline
