// The clip state machine and the timeline player, driven by the engine's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineWorld.h"
#include "ui/timeline/KSAnimator.h"
#include "ui/timeline/KSSettings.h"
#include "ui/timeline/KSTimelineBuilder.h"

using namespace Kestro::KSTimeline;
using Kestro::KSEase::EaseType;
using State = KSEvaluateState;

namespace {

using Lines = std::vector<std::string>;
// One list is shared by all the trace clips and by the player listeners the tests add, so a test
// can compare the order of calls across them. It outlives a test, which is why SetUp empties it.
Lines g_trace;

const char* Name(State s) {
    switch (s) {
        case State::None: return "None";
        case State::Running: return "Running";
        case State::Finished: return "Finished";
        case State::Failed: return "Failed";
    }
    return "?";
}

// Writes down every call the timeline makes on it.
class TraceClip : public KSClip {
public:
    // The listeners log the events in lower case, the overrides below log in upper case, so a
    // trace shows which of the two ran and in what order. The listeners hold this, so a clip must
    // stay where it was built: on the stack or behind the player's unique_ptr.
    explicit TraceClip(std::string tag = "c") : tag_(std::move(tag)) {
        events.onEnter.AddListener([this] { Log("onEnter"); });
        events.onExit.AddListener([this] { Log("onExit"); });
    }
    bool valid = true;
    bool IsValid() const override { return valid; }
    void OnTimelineStarted() override { Log("started"); }
    void OnTimelineCompleted() override { Log("completed"); }
    void OnAnimatorStartPlaying() override { Log("playerStart"); }
    void OnAnimatorCompletePlaying() override { Log("playerComplete"); }

protected:
    void OnStateChanged(State now, State last) override { Log(std::string(Name(last)) + ">" + Name(now)); }
    void OnEnter() override { Log("OnEnter"); }
    // Logs progress as a whole percent, and only while running. The added half rounds to nearest:
    // a progress that floats store as 0.5999999 would otherwise be cut to 59 instead of 60.
    void OnUpdate(State state, float, float, float n, bool) override {
        if (state == State::Running) Log("update " + std::to_string(static_cast<int>(n * 100.0f + 0.5f)));
    }
    void OnExit() override { Log("OnExit"); }

private:
    void Log(const std::string& what) { g_trace.push_back(tag_ + " " + what); }
    std::string tag_;
};

class KSTimelineTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        g_trace.clear();
        player = engine::GameObject::Create("Timeline")->AddComponent<KSAnimatorPlayer>();
    }
    // The player takes the clip over, and the returned reference is good only as long as the clip
    // stays in the player's list. Start and duration are set after adding, so a test may change
    // them later as well.
    TraceClip& AddTrace(float start, float duration, std::string tag = "c") {
        auto& clip = player->AddClip(std::make_unique<TraceClip>(std::move(tag)));
        clip.startAt = start;
        clip.duration = duration;
        return clip;
    }
    // Each colour channel has its own value, so a clip that should write only alpha can be caught
    // touching another one.
    engine::Graphic* Graphic(float alpha) {
        auto* g = engine::GameObject::Create("Image")->AddComponent<engine::Image>();
        g->SetColor({0.2f, 0.4f, 0.6f, alpha});
        return g;
    }

    KSAnimatorPlayer* player = nullptr;
};


}  // namespace

// Drives a lone clip by hand, with no player. Every case gets a fresh clip because state carries
// over from one Evaluate to the next.
TEST_F(KSTimelineTest, AClipEntersWritesAndExitsByTheTimesItIsShown) {
    struct Case {
        const char* what;
        std::vector<float> times;
        Lines expected;
        State last;
    };
    // The clip covers 0.2 to 0.7, so time 0.3 is (0.3 - 0.2) / 0.5 = 20 percent and 0.5 is 60.
    // Leaving past the end first writes 100, so the end value lands even when no frame hits it. A
    // clip jumped over exits without entering or updating. Coming back into a finished clip raises
    // the onEnter event but not the OnEnter override, and going back before the start raises no
    // exit.
    const Case cases[] = {
        {"through",
         {0.1f, 0.3f, 0.8f},
         {"c None>Running", "c OnEnter", "c onEnter", "c update 20", "c update 100", "c Running>Finished", "c OnExit",
          "c onExit"},
         State::Finished},
        {"passed over", {0.1f, 0.8f}, {"c None>Finished", "c OnExit", "c onExit"}, State::Finished},
        {"back into a finished clip",
         {0.3f, 0.8f, 0.5f},
         {"c None>Running", "c OnEnter", "c onEnter", "c update 20", "c update 100", "c Running>Finished", "c OnExit",
          "c onExit", "c Finished>Running", "c onEnter", "c update 60"},
         State::Running},
        {"back before a finished clip",
         {0.8f, 0.1f},
         {"c None>Finished", "c OnExit", "c onExit", "c Finished>None"},
         State::None},
        {"back before a running clip",
         {0.3f, 0.1f},
         {"c None>Running", "c OnEnter", "c onEnter", "c update 20", "c Running>None"},
         State::None},
    };
    for (const Case& c : cases) {
        g_trace.clear();
        TraceClip clip;
        clip.startAt = 0.2f;
        clip.duration = 0.5f;
        State last = State::None;
        for (float t : c.times) last = clip.Evaluate(t, false);
        EXPECT_EQ(g_trace, c.expected) << c.what;
        EXPECT_EQ(last, c.last) << c.what;
        // The clip keeps the time it was given, not one held to its own span: 0.8 stays 0.8
        // although the clip ends at 0.7.
        EXPECT_EQ(clip.CurrentTime(), c.times.back()) << c.what;
    }

    TraceClip off;
    off.Evaluate(0.3f, false);
    off.enabled = false;
    // A disabled clip answers Failed but stores nothing: the time and state of the last real
    // evaluation stay until Reset clears them.
    EXPECT_EQ(off.Evaluate(0.6f, false), State::Failed);
    EXPECT_EQ(off.CurrentTime(), 0.3f);
    EXPECT_EQ(off.CurrentState(), State::Running);
    off.Reset();
    EXPECT_EQ(off.CurrentState(), State::None);
    EXPECT_EQ(off.CurrentTime(), 0.0f);
}

TEST_F(KSTimelineTest, PlayRunsTheClipsOverFramesAndCompletesOnce) {
    Lines& events = g_trace;
    player->Events().onPlay.AddListener([&] { events.push_back("onPlay"); });
    player->Events().onComplete.AddListener([&] { events.push_back("onComplete"); });
    player->SetFullDuration(1.0f);
    player->SetSpeed(30.0f);  // 0.6 a frame: the second frame is held at the end
    AddTrace(0.0f, 0.3f, "a");
    int callbacks = 0;
    player->Play([&] {
        ++callbacks;
        events.push_back("callback");
    });
    // Play evaluates time 0 itself, before any frame, and raises onPlay only after the clips have
    // entered.
    EXPECT_EQ(g_trace, (Lines{"a started", "a playerStart", "a None>Running", "a OnEnter", "a onEnter", "a update 0",
                              "onPlay"}));
    g_trace.clear();
    StepFrame();
    // A frame lasts 0.02 seconds, times speed 30. The clip ended at 0.3, so this one step takes it
    // from running to finished.
    EXPECT_FLOAT_EQ(player->TimelineTime(), 0.6f);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Playing);
    StepFrame();
    // Two steps would make 1.2; the time is held at exactly 1.0, hence the exact comparison.
    EXPECT_EQ(player->TimelineTime(), 1.0f);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Finished);
    // The clip's own exit comes from the first frame, the rest from the second: the callback, then
    // the event, then the clips are told.
    EXPECT_EQ(g_trace, (Lines{"a update 100", "a Running>Finished", "a OnExit", "a onExit", "callback", "onComplete",
                              "a completed", "a playerComplete"}));
    StepFrames(3);
    EXPECT_EQ(callbacks, 1);

    // Resumed after completion it completes again at once; the callback was used up.
    player->Resume();
    StepFrame();
    EXPECT_EQ(callbacks, 1);
    // The trace was last cleared before the first completion, so it holds one onComplete from
    // there and one from the resumed run.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "onComplete"), 2);
}

TEST_F(KSTimelineTest, PauseResumeStopAndTheTimeHeldWithinTheTimeline) {
    player->SetFullDuration(0.05f);
    // A full duration below 0.1 is raised to 0.1.
    EXPECT_FLOAT_EQ(player->FullDuration(), 0.1f);
    player->SetFullDuration(1.0f);
    player->SetSpeed(5.0f);  // 0.1 a frame
    int completed = 0;
    player->Play([&] { ++completed; });
    StepFrames(2);
    EXPECT_FLOAT_EQ(player->TimelineTime(), 0.2f);
    player->Pause();
    StepFrames(3);
    EXPECT_FLOAT_EQ(player->TimelineTime(), 0.2f);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Paused);
    player->Resume();
    StepFrame();
    // Only the one new frame counts: the three paused frames are not caught up.
    EXPECT_FLOAT_EQ(player->TimelineTime(), 0.3f);

    // A negative speed runs down to 0 and holds there, never completing.
    player->SetSpeed(-5.0f);
    StepFrames(6);
    EXPECT_EQ(player->TimelineTime(), 0.0f);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Playing);
    player->SetSpeed(0.0f);
    StepFrames(3);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Playing);

    player->SetSpeed(5.0f);
    StepFrames(3);
    // Stop rewinds to 0 and reports Finished, yet it is not a completion: the Play callback stays
    // uncalled even over frames enough for two whole passes.
    player->Stop();
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Finished);
    EXPECT_EQ(player->TimelineTime(), 0.0f);
    StepFrames(20);
    EXPECT_EQ(completed, 0);

    // Evaluate holds its time within the timeline too.
    player->Evaluate(7.0f, false);
    EXPECT_EQ(player->TimelineTime(), 1.0f);
    player->Evaluate(-2.0f, false);
    EXPECT_EQ(player->TimelineTime(), 0.0f);
}

TEST_F(KSTimelineTest, ALoopNeverFinishesAndStartsEachPassAfresh) {
    int loops = 0, completes = 0;
    player->Events().onOneLoopCompleted.AddListener([&] { ++loops; });
    player->Events().onComplete.AddListener([&] { ++completes; });
    player->SetFullDuration(0.5f);
    player->SetSpeed(12.5f);  // 0.25 a frame: a pass every second frame
    player->SetLoop(true);
    auto* image = Graphic(0.9f);
    // The initial value 0 differs from the start value 0.5, so the alpha tells a pass that was
    // only started from one already evaluated at time 0.
    KSTimelineBuilder(*player).Add<ClipGraphicAlpha>(image).At(0.0f, 0.5f).From(0.5f).To(1.0f).Initial(0.0f);
    AddTrace(0.0f, 0.5f, "t");
    player->Play();
    StepFrame();
    // Halfway through the clip: 0.5 + (1.0 - 0.5) * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.75f);
    g_trace.clear();
    StepFrame();
    EXPECT_EQ(loops, 1);
    // The pass ended: told completed, started again (the initial value put back), reset to None.
    EXPECT_EQ(g_trace,
              (Lines{"t update 100", "t Running>Finished", "t OnExit", "t onExit", "t completed", "t started"}));
    EXPECT_EQ(image->GetColor().a, 0.0f);
    EXPECT_EQ(player->TimelineTime(), 0.0f);
    StepFrames(10);
    // Ten more frames at two a pass add five loops to the first.
    EXPECT_EQ(loops, 6);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Playing);

    // Off again: the pass under way finishes and the player completes.
    player->SetLoop(false);
    StepFrames(2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Finished);

    // Restart by hand: same steps, nothing evaluated until the next frame.
    player->Play();
    StepFrame();
    g_trace.clear();
    player->Restart();
    // The clip was running, but a restart drops it without an exit or a logged state change.
    EXPECT_EQ(g_trace, (Lines{"t completed", "t started"}));
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Playing);
    EXPECT_EQ(image->GetColor().a, 0.0f);
}

TEST_F(KSTimelineTest, WaitForCompleteIsATaskThatEndsWithTheTimelineOrItsStop) {
    player->SetFullDuration(1.0f);
    player->SetSpeed(12.5f);  // four frames, then one more to see it
    auto before = player->WaitForComplete();
    EXPECT_FALSE(before.IsCompleted());  // never played: not finished
    player->Play();
    auto waiting = player->WaitForComplete();
    EXPECT_EQ(RunUntilDone(waiting), 5);
    EXPECT_TRUE(before.IsCompleted());
    // Asked of a player that has already finished, the task is done at once, with no frame
    // stepped.
    EXPECT_TRUE(player->WaitForComplete().IsCompleted());

    player->Play();
    auto stopped = player->WaitForComplete();
    StepFrame();
    player->Stop();
    // Stop sets the state to Finished, which the waiting task sees on the next frame.
    EXPECT_EQ(RunUntilDone(stopped), 1);

    auto played = player->PlayAsync();
    EXPECT_EQ(RunUntilDone(played), 5);

    player->Play();
    auto orphan = player->WaitForComplete();
    engine::Object::Destroy(player->gameObject());
    // Gone at the end of the next frame, seen at the head of the one after.
    EXPECT_EQ(RunUntilDone(orphan), 2);
}

// The second clip has no From, so it starts from whatever alpha it finds when it enters. That
// makes the result depend on the first clip having written earlier in the same frame.
TEST_F(KSTimelineTest, OverlappingClipsOnOnePropertyWriteInListOrder) {
    auto* image = Graphic(1.0f);
    player->SetFullDuration(1.0f);
    player->SetSpeed(12.5f);  // 0.25 a frame
    KSTimelineBuilder(*player)
        .Add<ClipGraphicAlpha>(image)
        .At(0.0f, 1.0f)
        .From(0.0f)
        .To(1.0f)
        .Add<ClipGraphicAlpha>(image)
        .At(0.25f, 0.5f)
        .To(0.0f);
    player->Play();
    EXPECT_EQ(image->GetColor().a, 0.0f);
    // At 0.5 the first clip writes 0.5, then the second overwrites it with halfway from 0.25 to 0,
    // which is 0.125. At 1.0 the second is finished and writes no more, so the first clip's value
    // stands.
    const float expected[] = {
        0.25f,   // the second enters from what the first has just written
        0.125f,  // both run: the later in the list wins
        0.0f,    // the second ends at its value
        1.0f,    // the first alone, to its end
    };
    for (float alpha : expected) {
        StepFrame();
        EXPECT_FLOAT_EQ(image->GetColor().a, alpha) << player->TimelineTime();
    }
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.2f);
}

TEST_F(KSTimelineTest, AClipWithoutLengthJumpsToItsEndValueAtItsStart) {
    auto* early = Graphic(1.0f);
    auto* late = Graphic(1.0f);
    player->SetFullDuration(1.0f);
    player->SetSpeed(12.5f);  // 0.25 a frame
    KSTimelineBuilder(*player)
        .Add<ClipGraphicAlpha>(early)
        .At(0.0f, 0.0f)
        .From(1.0f)
        .To(0.25f)
        .Add<ClipGraphicAlpha>(late)
        .At(0.3f, 0.0f)
        .To(0.5f);
    AddTrace(0.3f, 0.0f, "z");
    player->Play();
    // A zero-length clip at time 0 is already done by the evaluation inside Play.
    EXPECT_EQ(early->GetColor().a, 0.25f);
    EXPECT_EQ(late->GetColor().a, 1.0f);
    StepFrame();
    EXPECT_EQ(late->GetColor().a, 1.0f);
    StepFrame();  // 0.5: past its start
    EXPECT_EQ(late->GetColor().a, 0.5f);
    // Unlike a clip with length that is jumped over, one without length still enters and updates,
    // with its progress taken as 100, and finishes in the same evaluation. Otherwise its end value
    // would never be written.
    EXPECT_EQ(g_trace, (Lines{"z started", "z playerStart", "z None>Running", "z OnEnter", "z onEnter", "z update 100",
                              "z Running>Finished", "z OnExit", "z onExit"}));
    StepFrames(10);
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Finished);
}

TEST_F(KSTimelineTest, SkippedClipsLastClipAndEditorColours) {
    TraceClip& gone = AddTrace(0.0f, 0.5f, "g");
    gone.valid = false;
    // The last clip is chosen by end time alone; being invalid does not rule a clip out.
    EXPECT_EQ(player->GetTimelineLastClip(), &gone);
    TraceClip& a = AddTrace(0.2f, 0.6f, "a");
    TraceClip& b = AddTrace(0.5f, 0.3f, "b");
    // Both end at 0.8: 0.2 + 0.6 and 0.5 + 0.3. Lengthening a to 0.7 below moves its end to 0.9
    // and breaks the tie.
    EXPECT_EQ(player->GetTimelineLastClip(), &b);  // a tie goes to the later
    a.duration = 0.7f;
    EXPECT_EQ(player->GetTimelineLastClip(), &a);
    player->Evaluate(0.3f, false);
    // Time 0.3 lies inside this clip, so only its failed validity check keeps it at None.
    EXPECT_EQ(gone.CurrentState(), State::None);
    EXPECT_EQ(a.CurrentState(), State::Running);
    // Clearing the list destroys the clips; gone, a and b must not be used from here on.
    player->GetClips().clear();
    EXPECT_EQ(player->GetTimelineLastClip(), nullptr);

    // With no colours set the answer is a plain grey; with a single one the random pick can only
    // be that one.
    EXPECT_EQ(KSSettings{}.GetRandomColor(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    KSSettings one;
    one.colors = {engine::Color::red()};
    EXPECT_EQ(one.GetRandomColor(), engine::Color::red());
}
