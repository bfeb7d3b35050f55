/*
 * Uses tweens as clocks for animator states: a state is posed once, then each tween update
 * advances the animator by a scaled share of the frame. The plain form first stops the animator's
 * running tweens and returns a single tween. The nested form stops nothing and returns a sequence
 * that poses the state from a callback at its start. Both share the same stepping and posing
 * closures, which hold the animator by a handle and do nothing once it is gone.
 */
#include "framework/extensions/AnimatorExtension.h"

#include "platform/core/Exceptions.h"
#include "platform/loop/FrameStamp.h"

namespace Kestro::Extensions {

using engine::Animator;
using engine::Ref;

// Inside a tween update the runner's own delta is used, so the clip advances by the same time as
// the tween that drives it.
float AnimatorExtension::FrameDelta() {
    return engine::TweenRunner::IsUpdating() ? engine::TweenRunner::CurrentDelta() : engine::FrameStamp::DeltaTime();
}

void AnimatorExtension::SetState(Animator* animator, int stateNameHash, bool isReversed) {
    if (animator == nullptr) throw engine::ArgumentNullException("animator");
    // Play only selects the state and time; the Update below evaluates it so that the pose appears
    // without waiting for a frame.
    animator->Play(stateNameHash, 0, isReversed ? 1.0f : 0.0f);
    float dt = FrameDelta();
    animator->Update(isReversed ? -dt : dt);
}

float AnimatorExtension::GetClipLength(const Animator* animator, int stateNameHash) {
    const auto& controller = animator ? animator->Controller() : nullptr;
    if (!controller) return 0.0f;
    if (auto* over = dynamic_cast<const engine::AnimatorOverrideController*>(controller.get())) {
        for (const auto& [base, replacement] : over->GetOverrides()) {
            // Matching goes by the base clip's name even when a replacement exists; the
            // replacement supplies only the length.
            if (base && Animator::StringToHash(base->name) == stateNameHash)
                return replacement ? replacement->length : base->length;
        }
        // The search ends here for an override controller, without trying the plain clip list
        // below.
        return 0.0f;
    }
    for (const auto& clip : controller->AnimationClips())
        if (clip && Animator::StringToHash(clip->name) == stateNameHash) return clip->length;
    return 0.0f;
}

namespace {
void ActivateObject(Animator* animator) {
    if (animator->gameObject() && !animator->gameObject()->ActiveSelf()) animator->gameObject()->SetActive(true);
}

// Each tween frame moves the clip by its share of the frame: the whole clip takes `duration`.
std::function<void()> Stepper(Ref<Animator> ref, float length, float duration, bool reversed) {
    return [ref, length, duration, reversed] {
        Animator* a = ref.Get();
        // The duration can still be 0 after falling back to a clip length of 0, and the step below
        // divides by it.
        if (a == nullptr || duration <= 0.0f) return;
        // A 2 second clip played over 0.5 seconds moves 0.4 seconds of clip time in a 0.1 second
        // frame, so it covers its whole length in the given duration.
        float step = AnimatorExtension::FrameDelta() * length / duration;
        a->Update(reversed ? -step : step);
    };
}

std::function<void()> Poser(Ref<Animator> ref, int hash, bool reversed) {
    return [ref, hash, reversed] {
        if (Animator* a = ref.Get()) AnimatorExtension::SetState(a, hash, reversed);
    };
}
}  // namespace

engine::Tween AnimatorExtension::Manual(Animator* animator, int stateNameHash, float duration, float delay, int cycles,
                                        bool reversed) {
    if (animator == nullptr) throw engine::ArgumentNullException("animator");
    // Works together with SetTarget below: the target is what links a tween to this animator, so a
    // new play stops the earlier one instead of both stepping it.
    engine::TweenRunner::Kill(animator);
    ActivateObject(animator);
    SetState(animator, stateNameHash, reversed);
    // Read after SetState because it describes the state the animator is currently in.
    float length = animator->CurrentLength();
    if (duration <= 0.0f) duration = length;
    Ref<Animator> ref(animator);
    // The value from 0 to 1 goes nowhere, as there is no setter; the tween serves for its timing
    // and update calls.
    engine::Tween t = engine::Tweens::Float(0.0f, 1.0f, duration, nullptr);
    t.SetLoops(cycles, engine::LoopType::Restart)
        .SetDelay(delay)
        .SetTarget(animator)
        .OnUpdate(Stepper(ref, length, duration, reversed));
    // Repeated plays finish back on the starting pose, which is the clip's end when reversed. A
    // single cycle is left where its last step put it.
    if (cycles >= 2 || cycles < 0) t.OnComplete(Poser(ref, stateNameHash, reversed));
    return t;
}

engine::Tween AnimatorExtension::PlayManual(Animator* animator, int stateNameHash, float duration, float delay,
                                            int cycles) {
    return Manual(animator, stateNameHash, duration, delay, cycles, false);
}

engine::Tween AnimatorExtension::PlayReverse(Animator* animator, int stateNameHash, float duration, float delay,
                                             int cycles) {
    return Manual(animator, stateNameHash, duration, delay, cycles, true);
}

engine::Sequence AnimatorExtension::Nested(Animator* animator, int stateNameHash, float duration, bool isFirstUpdate,
                                           float delay, int cycles, bool reversed) {
    if (animator == nullptr) throw engine::ArgumentNullException("animator");
    ActivateObject(animator);
    // Poses the state immediately, at the time of this call; otherwise the pose waits for the
    // sequence's own callback.
    if (isFirstUpdate) SetState(animator, stateNameHash, reversed);
    // Looked up by name rather than read from the animator, which may still be in another state
    // until the callback below poses it.
    float length = GetClipLength(animator, stateNameHash);
    if (duration <= 0.0f) duration = length;
    Ref<Animator> ref(animator);
    engine::Sequence seq = engine::Sequence::Create();
    seq.SetLoops(cycles, engine::LoopType::Restart).SetEase(engine::Ease::Linear);
    // Restarting a cycle does not rewind the animator by itself, so this puts the state back at
    // its start before the steps resume.
    seq.InsertCallback(0.0f, Poser(ref, stateNameHash, reversed));
    engine::Tween step = engine::Tweens::Float(0.0f, 1.0f, duration, nullptr);
    // The delay sits on the stepping tween, not on the sequence, so it does not hold back the pose
    // callback at time 0.
    step.SetDelay(delay).SetTarget(animator).OnUpdate(Stepper(ref, length, duration, reversed));
    seq.Join(step);
    if (cycles >= 2 || cycles < 0) seq.OnComplete(Poser(ref, stateNameHash, reversed));
    return seq;
}

engine::Sequence AnimatorExtension::PlayNested(Animator* animator, int stateNameHash, float duration,
                                               bool isFirstUpdate, float delay, int cycles) {
    return Nested(animator, stateNameHash, duration, isFirstUpdate, delay, cycles, false);
}

engine::Sequence AnimatorExtension::PlayNestedReverse(Animator* animator, int stateNameHash, float duration,
                                                      bool isFirstUpdate, float delay, int cycles) {
    return Nested(animator, stateNameHash, duration, isFirstUpdate, delay, cycles, true);
}

}  // namespace Kestro::Extensions
