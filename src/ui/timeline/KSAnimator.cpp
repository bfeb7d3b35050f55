/*
 * Runs a list of clips from one clock. While the state is Playing, Update has Simulate move the
 * time and Evaluate pass it to the valid clips; once the full duration is reached, a looping
 * player restarts and any other completes. The coroutines poll the play state once a frame, so
 * Stop ends a wait just as completion does, while a pause prolongs it.
 */
#include "ui/timeline/KSAnimator.h"

#include "platform/async/Awaitables.h"
#include "platform/loop/Time.h"

namespace Kestro::KSTimeline {

void KSAnimator::Simulate(bool previewMode) {
    const float dt = timeIndependent_ ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    float t = timelineTime_ + dt * speed_;
    // An overshoot is cut to the end: 0.98 s plus a 0.05 s step on a 1 s timeline gives 1.0, not
    // 1.03.
    if (t > fullDuration_) t = fullDuration_;
    if (t < 0.0f) t = 0.0f;
    timelineTime_ = t;
    Evaluate(t, previewMode);
}

void KSAnimator::Evaluate(float time, bool previewMode) {
    timelineTime_ = time < 0.0f ? 0.0f : (time > fullDuration_ ? fullDuration_ : time);
    // By index: a clip's event may add clips to the list.
    for (size_t i = 0; i < clips_.size(); ++i) {
        KSClip& clip = *clips_[i];
        if (clip.IsValid()) clip.Evaluate(timelineTime_, previewMode);
    }
}

KSClip* KSAnimator::GetTimelineLastClip() const {
    KSClip* last = nullptr;
    for (const auto& clip : clips_)
        if (last == nullptr || clip->GetEndTime() >= last->GetEndTime()) last = clip.get();
    return last;
}

void KSAnimatorPlayer::Play(std::function<void()> completeCallback) {
    SetTimelineTime(0.0f);
    completeCallback_ = std::move(completeCallback);
    // Set before the clips run, so a clip event that stops or pauses the player during the first
    // Evaluate is not overwritten.
    playState_ = KSAnimatorPlayState::Playing;
    ForEachClip([](KSClip& clip) {
        clip.OnTimelineStarted();
        clip.OnAnimatorStartPlaying();
    });
    // Applies time 0 at once rather than leaving it to the next Update.
    Evaluate(0.0f, false);
    events_.onPlay.Invoke();
}

engine::Task<void> KSAnimatorPlayer::PlayAsync() {
    Play(nullptr);
    engine::Ref<KSAnimatorPlayer> self(this);
    while (self && self->playState_ != KSAnimatorPlayState::Finished) {
        auto frame = engine::NextFrame();
        co_await frame;
    }
}

void KSAnimatorPlayer::Stop() {
    playState_ = KSAnimatorPlayState::Finished;
    // Only the clock moves; nothing is evaluated at 0. The stored callback is kept, so a later
    // Resume that runs to the end still calls it.
    SetTimelineTime(0.0f);
    events_.onStop.Invoke();
}

void KSAnimatorPlayer::Pause() {
    playState_ = KSAnimatorPlayState::Paused;
    events_.onPause.Invoke();
}

void KSAnimatorPlayer::Resume() {
    playState_ = KSAnimatorPlayState::Playing;
    events_.onResume.Invoke();
}

void KSAnimatorPlayer::Restart() {
    ForEachClip([](KSClip& clip) { clip.OnTimelineCompleted(); });
    SetTimelineTime(0.0f);
    playState_ = KSAnimatorPlayState::Playing;
    ForEachClip([](KSClip& clip) {
        clip.OnTimelineStarted();
        // Without the return to None, a clip starting at 0 would re-enter from Finished and skip
        // OnEnter.
        clip.Reset();
    });
}

void KSAnimatorPlayer::Reset() {
    SetTimelineTime(0.0f);
    ForEachClip([](KSClip& clip) {
        clip.OnTimelineStarted();
        clip.Reset();
    });
}

engine::Task<void> KSAnimatorPlayer::WaitForComplete() {
    engine::Ref<KSAnimatorPlayer> self(this);
    // A player that has not played yet is in None, so this waits through a later Play as well.
    while (self && self->playState_ != KSAnimatorPlayState::Finished) {
        auto frame = engine::NextFrame();
        co_await frame;
    }
}

void KSAnimatorPlayer::OnEnable() {
    if (PlayOnEnable()) Play(nullptr);
}

void KSAnimatorPlayer::Update() {
    if (playState_ != KSAnimatorPlayState::Playing) return;
    Simulate(false);
    // A clip event that calls Stop during the step has put the time back to 0, so this returns
    // without completing.
    if (TimelineTime() < FullDuration()) return;
    if (loop_) {
        events_.onOneLoopCompleted.Invoke();
        Restart();
    } else {
        OnComplete();
    }
}

void KSAnimatorPlayer::OnComplete() {
    // Comes before the callback, so a Play made inside it leaves the state at Playing.
    playState_ = KSAnimatorPlayState::Finished;
    if (completeCallback_) {
        // Moved out first: the callback may play again and store a new one.
        auto callback = std::move(completeCallback_);
        completeCallback_ = nullptr;
        callback();
    }
    events_.onComplete.Invoke();
    ForEachClip([](KSClip& clip) {
        clip.OnTimelineCompleted();
        clip.OnAnimatorCompletePlaying();
    });
}

}  // namespace Kestro::KSTimeline
