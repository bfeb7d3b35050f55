#pragma once
// A UI timeline: an ordered list of clips evaluated at one timeline time, and the player that
// advances it each frame with play, pause, resume, restart, looping and completion.
//
//   auto* show = panel->AddComponent<KSAnimatorPlayer>();
//   KSTimelineBuilder(*show).FullDuration(0.5f).Add<ClipCanvasGroup>(group, {.duration = 0.3f, .from = 0, .to = 1});
//   show->Play();
//   co_await show->WaitForComplete();
#include <functional>
#include <memory>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "ui/timeline/KSClip.h"

namespace Kestro::KSTimeline {

// Owns its clips; a clip's target may go first (the clip is then skipped).
class KSAnimator : public engine::Behaviour {
public:
    float FullDuration() const { return fullDuration_; }
    // Never shorter than 0.1 s.
    void SetFullDuration(float seconds) { fullDuration_ = seconds > 0.1f ? seconds : 0.1f; }
    // A negative speed runs the time back to 0, where it stays: a player never finishes then.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // True: runs on unscaled time, untouched by the game's time scale.
    bool TimeIndependent() const { return timeIndependent_; }
    void SetTimeIndependent(bool v) { timeIndependent_ = v; }
    // A player with it plays from 0 each time it is enabled.
    bool PlayOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool v) { playOnEnable_ = v; }
    float TimelineTime() const { return timelineTime_; }
    // Moves the time without evaluating the clips; not held within the timeline.
    void SetTimelineTime(float t) { timelineTime_ = t; }

    // One frame: the time moves by the frame time times the speed, held within 0 .. full duration.
    void Simulate(bool previewMode);
    // Every valid clip, in list order, at the time held within the timeline. A clip added by a
    // clip's event during the pass is evaluated in the same pass.
    void Evaluate(float time, bool previewMode);
    std::vector<std::unique_ptr<KSClip>>& GetClips() { return clips_; }
    // The clip ending last (the later in the list on a tie); null without clips.
    KSClip* GetTimelineLastClip() const;

    // Takes the clip; the reference stays good while the animator lives and the list is not
    // cleared.
    template <class Clip>
    Clip& AddClip(std::unique_ptr<Clip> clip) {
        Clip& ref = *clip;
        clips_.push_back(std::move(clip));
        return ref;
    }

protected:
    template <class F>
    void ForEachClip(F&& f) {
        for (auto& clip : clips_) f(*clip);
    }

private:
    float fullDuration_ = 1.0f;
    float speed_ = 1.0f;
    bool timeIndependent_ = false;
    bool playOnEnable_ = false;
    std::vector<std::unique_ptr<KSClip>> clips_;
    float timelineTime_ = 0.0f;
};

// Raised on the player's own calls, and onComplete / onOneLoopCompleted at the end of a pass.
struct KSAnimatorEvents {
    engine::UIEvent<> onPlay;
    engine::UIEvent<> onPause;
    engine::UIEvent<> onResume;
    engine::UIEvent<> onStop;
    engine::UIEvent<> onComplete;
    engine::UIEvent<> onOneLoopCompleted;
};

class KSAnimatorPlayer : public KSAnimator {
public:
    bool Loop() const { return loop_; }
    void SetLoop(bool v) { loop_ = v; }
    KSAnimatorEvents& Events() { return events_; }
    KSAnimatorPlayState PlayState() const { return playState_; }

    void Play() { Play(nullptr); }
    // From time 0; the callback (replacing an earlier one) runs when a pass completes, before
    // onComplete. A looping player never completes, so its callback never runs.
    void Play(std::function<void()> completeCallback);
    // Plays, and ends once the player has finished (or is gone).
    engine::Task<void> PlayAsync();
    // Finished at time 0; the clips are not told and the callback is not called.
    void Stop();
    // Holds the time where it is; Resume plays on from there. Either works in any state: Resume
    // on a finished player plays it from where it stopped.
    void Pause();
    void Resume();
    // From 0 again: clips are told the pass completed, take their initial values and return to None.
    void Restart();
    // Time 0, initial values, clips back to None; the play state stays.
    void Reset();
    // Ends at once when finished, else on the first frame that sees the player finished (or gone).
    engine::Task<void> WaitForComplete();

    void OnEnable() override;
    // One step while playing; at the end a looping player restarts, another completes.
    void Update() override;
    using engine::Behaviour::Update;

protected:
    void SetPlayState(KSAnimatorPlayState state) { playState_ = state; }

private:
    void OnComplete();

    bool loop_ = false;
    KSAnimatorEvents events_;
    KSAnimatorPlayState playState_ = KSAnimatorPlayState::None;
    std::function<void()> completeCallback_;
};

}  // namespace Kestro::KSTimeline
