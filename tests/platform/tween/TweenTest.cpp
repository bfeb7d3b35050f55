/*
 * Drives the tween engine with hand-fed frames and checks values, callbacks and handle states
 * after each. A test builds tweens or sequences, advances time with Frame or Frames, and reads
 * what the setters or transforms received; with two arguments, Frame sets game time and real time
 * apart. Nothing plays between those calls, so the expected numbers follow from the durations and
 * eases alone. Active tweens are held by the static TweenRunner, which is why tests that reuse a
 * target or a value kill the earlier tweens first. The last tests compare the steps a sequence
 * plays by itself with equivalent separate tweens.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <coroutine>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TweenWorld.h"

using namespace engine;

namespace {
// Gives tests one float to animate. The tweens from ValueTo reach it through callbacks that
// capture the fixture and name no target object, so calls that pick tweens by target pass them by.
class TweenFixture : public testing_support::TweenTest {
protected:
    float value = 0.0f;
    Tween ValueTo(float to, float duration) {
        return Tweens::To<float>([this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
};
}  // namespace

TEST_F(TweenFixture, TheDefaultEaseIsOutQuadAndTheEndIsExact) {
    Tween t = ValueTo(10.0f, 1.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);  // out-quad: 1 - (1 - 0.5)^2
    // This goes 0.2 s past the end: the value must stop at 10 rather than overshoot, and the
    // handle must still answer after the tween has ended.
    Frame(0.7f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenFixture, TheStartValueIsReadWhenTheDelayEnds) {
    value = 0.0f;
    int starts = 0;
    ValueTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Frame(0.25f);
    value = 4.0f;  // moved by someone else during the delay
    // The two frames use up the 0.5 s delay exactly. The tween starts in this frame with no time
    // left to play, so OnStart has run but the value is still the 4 it starts from.
    Frame(0.25f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(value, 4.0f);
    // Half way from 4 to 10 is 7; a start value taken at creation would have given 5.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(TweenFixture, DelayLeftoverCarriesIntoTheFirstStep) {
    ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.3f);
    // 0.3 s go to the delay and the other 0.2 s to the tween, which gives 0.2 of its one-second
    // way. Dropping the leftover would make timing depend on the frame rate.
    Frame(0.5f);
    EXPECT_NEAR(value, 0.2f, 1e-6f);
}

// All cases run 0 to 10 in one-second cycles. Yoyo at 1.75 is three quarters through its way back,
// 10 * (1 - 0.75) = 2.5; Incremental at 1.5 adds the finished cycle to half of the next, 10 + 5 =
// 15.
TEST_F(TweenFixture, LoopKindsGiveTheirValues) {
    struct Case {
        LoopType type;
        float at, expected;
    } cases[] = {
        {LoopType::Restart, 1.5f, 5.0f},      {LoopType::Restart, 3.0f, 10.0f}, {LoopType::Yoyo, 1.5f, 5.0f},
        {LoopType::Yoyo, 1.75f, 2.5f},        {LoopType::Yoyo, 2.5f, 5.0f},     {LoopType::Incremental, 1.5f, 15.0f},
        {LoopType::Incremental, 3.0f, 30.0f},
    };
    for (const auto& c : cases) {
        value = 0.0f;
        int steps = 0;
        Tween t = ValueTo(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        Frame(c.at);
        EXPECT_NEAR(value, c.expected, 1e-4f) << static_cast<int>(c.type) << " at " << c.at;
        // A single frame may cross several cycle ends, and each one is reported: a jump to 3.0
        // gives three steps, one to 1.75 gives one.
        EXPECT_EQ(steps, static_cast<int>(c.at));
        // A case that stops before 3 s leaves its tween running, and it would go on writing
        // `value` during the next case.
        t.Kill();
    }
}

TEST_F(TweenFixture, EndlessLoopsNeverCompleteAndIgnoreComplete) {
    bool completed = false;
    bool killed = false;
    Tween t = ValueTo(1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; }).OnKill([&] {
        killed = true;
    });
    // These 3.3 s cover about 33 cycles of 0.1 s. With no last cycle there is no end to jump to,
    // so the Complete that follows changes nothing and only Kill can stop the tween.
    Frames(100, 0.033f);
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(completed);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
}

TEST_F(TweenFixture, CompleteJumpsToTheEndWithItsCallbacksAndKillWithCompleteToo) {
    std::vector<std::string> trace;
    Tween t = ValueTo(5.0f, 2.0f).SetDelay(1.0f).OnComplete([&] { trace.push_back("complete"); }).OnKill([&] {
        trace.push_back("kill");
    });
    // Complete is called while the one-second delay has not begun to run down; it skips both delay
    // and duration. OnKill follows OnComplete because a completed tween is also let go of.
    t.Complete();
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"complete", "kill"}));
    value = 0.0f;
    Tween u = ValueTo(3.0f, 2.0f);
    u.Kill(true);
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(TweenFixture, ScaledAndUnscaledTimeAreKeptApart) {
    float a = 0.0f, b = 0.0f;
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { a = v; }).SetEase(Ease::Linear);
    Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { b = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
    // The first argument is the scaled step and the second the real one, so only the tween that
    // ignores the time scale moves.
    Frame(0.0f, 0.5f);  // the game is paused, real time goes on
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenFixture, ADestroyedTargetTakesItsTweensSilently) {
    GameObject* go = GameObject::Create("flower");
    bool completed = false, killed = false;
    Tween t = Tweens::Move(go->transform(), {10, 0, 0}, 1.0f).OnComplete([&] { completed = true; }).OnKill([&] {
        killed = true;
    });
    Frame(0.5f);
    // The tween is at its middle here. The next frame would bring it to its end, so a tween that
    // failed to notice the loss would report completion, not just a kill.
    Object::DestroyImmediate(go);
    Frame(0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_EQ(TweenRunner::ActiveCount(), 0);
}

TEST_F(TweenFixture, TransformTweensWorkTheirOwnTargetAndLetGoOfItWhenItIsRecycled) {
    // A rectangle's local position is its own (the anchored one): the tween goes through it.
    auto* rt = GameObject::Create("label")->AddComponent<RectTransform>();
    rt->SetAnchoredPosition({4, 0});
    Tweens::LocalMove(rt, {8, 2, 0}, 1.0f).SetEase(Ease::Linear);
    // Half way from (4, 0) to (8, 2) is (6, 1).
    Frame(0.5f);
    EXPECT_EQ(rt->AnchoredPosition(), (Vector2{6, 1}));

    Transform* tr = GameObject::Create("pot")->transform();
    tr->SetPosition({1, 2, 3});
    Tweens::MoveY(tr, 6.0f, 1.0f).SetEase(Ease::Linear);
    // From replaces the start value that would otherwise be read from the target, so half way is
    // (2, 2, 2).
    Tweens::Scale(tr, {3, 3, 3}, 1.0f).SetEase(Ease::Linear).From(Vector3{1, 1, 1});
    Frame(0.5f);
    EXPECT_EQ(tr->Position(), (Vector3{1, 4, 3})) << "the other axes kept";
    EXPECT_EQ(tr->LocalScale(), (Vector3{2, 2, 2}));

    // A spawn's tweens leave the copy alone once a pool has taken it back.
    Tween late = Tweens::Move(tr, {9, 9, 9}, 1.0f).SetDelay(0.25f);
    // The MoveY and Scale tweens above are only half done, so recycling has to stop running tweens
    // as well as the delayed one.
    Object::MarkRecycled(tr->gameObject());
    tr->SetPosition({0, 0, 0});
    // Two half-second frames outlast the 0.25 s delay; any tween still working would have moved
    // the pot off the zero set above.
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_EQ(tr->Position(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(late.IsActive());
    EXPECT_THROW(Tweens::Move(nullptr, {}, 1.0f), ArgumentNullException);
}

TEST_F(TweenFixture, KillAndCompleteByTargetReachTopLevelTweensOnly) {
    Transform* tr = GameObject::Create("pot")->transform();
    Tween own = Tweens::LocalMove(tr, {1, 0, 0}, 1.0f);
    Tween nested = Tweens::Scale(tr, 2.0f, 1.0f);
    // Appending hands `nested` over to the sequence, and from here on the runner counts it no
    // longer as a tween of its own, though its target is still `tr`.
    Sequence seq = Sequence::Create().Append(nested);
    Tween other = ValueTo(1.0f, 1.0f);
    EXPECT_TRUE(TweenRunner::IsTweening(tr));
    // The count of 1 is `own` alone. Completing `nested` from outside would pull it out of step
    // with its sequence's time line.
    EXPECT_EQ(TweenRunner::Complete(tr), 1);
    EXPECT_EQ(tr->LocalPosition(), (Vector3{1, 0, 0}));
    Tween again = Tweens::LocalMove(tr, {2, 0, 0}, 1.0f);
    EXPECT_EQ(TweenRunner::Kill(tr), 1);
    EXPECT_FALSE(again.IsActive());
    EXPECT_TRUE(seq.IsActive());
    EXPECT_TRUE(nested.IsActive());
    EXPECT_TRUE(other.IsActive());
    // `nested` is still active on this target, but lookups by target don't see inside sequences.
    EXPECT_FALSE(TweenRunner::IsTweening(tr));
}

TEST_F(TweenFixture, RotationsTakeTheShortWayUnlessToldOtherwise) {
    Transform* tr = GameObject::Create("r")->transform();
    tr->SetLocalEulerAngles({0, 300, 0});
    Tweens::LocalRotate(tr, {0, -60, 0}, 1.0f).SetEase(Ease::Linear);  // the same angle: no turn
    Frame(0.5f);
    EXPECT_NEAR(tr->LocalEulerAngles().y, 300.0f, 1e-2f);
    // The half-finished rotation would otherwise keep writing to the transform set up again below.
    TweenRunner::KillAll();
    tr->SetLocalEulerAngles({0, 0, 0});
    // Going the short way, 360 degrees is no turn at all; this mode keeps the full turn, so a
    // quarter of the time gives 90.
    Tweens::LocalRotate(tr, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_NEAR(tr->LocalEulerAngles().y, 90.0f, 1e-2f);
    TweenRunner::KillAll();
    tr->SetLocalEulerAngles({0, 0, 0});
    // Relative means added to the start: 0 - 60 = -60, which reads back as 300.
    Tweens::LocalRotate(tr, {0, -60, 0}, 1.0f).SetEase(Ease::Linear).SetRelative();
    Frame(1.0f);
    EXPECT_NEAR(tr->LocalEulerAngles().y, 300.0f, 1e-2f);
}

TEST_F(TweenFixture, UIValuesTween) {
    GameObject* go = GameObject::Create("row");
    auto* rt = go->AddComponent<RectTransform>();
    auto* group = go->AddComponent<CanvasGroup>();
    // The two anchor tweens share one rectangle and run together, so each may write only its own
    // axis and must leave the other's progress alone.
    Tweens::AnchorPosY(rt, 200.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::AnchorPosX(rt, -50.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear).From(1.0f);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 100.0f);
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().x, -25.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    // The fade works on a float, so a start value of another type is refused when it is given, not
    // when the tween plays.
    EXPECT_THROW(Tweens::Fade(group, 0.0f, 1.0f).From(Vector2{}), InvalidOperationException);
}

TEST_F(TweenFixture, SequencesPlaceTweensAndCallbacksOnOneTimeLine) {
    std::vector<std::string> trace;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // Makes a setter bound to one of the floats; the returned lambda refers to that float, not to
    // a copy.
    auto track = [&](float& slot) { return [&slot](float v) { slot = v; }; };
    Sequence s = Sequence::Create()
                     .Append(Tweens::Float(0, 1, 1.0f, track(a)).SetEase(Ease::Linear))  // 0 .. 1
                     .Join(Tweens::Float(0, 1, 0.5f, track(b)).SetEase(Ease::Linear))    // 0 .. 0.5
                     .AppendInterval(0.5f)                                               // 1 .. 1.5
                     .AppendCallback([&] { trace.push_back("at 1.5"); })
                     .Insert(0.25f, Tweens::Float(0, 1, 1.0f, track(c)).SetEase(Ease::Linear).SetDelay(0.25f))
                     .InsertCallback(0.0f, [&] { trace.push_back("at 0"); })
                     .OnComplete([&] { trace.push_back("done"); });
    // The inserted tween starts at 0.25, waits 0.25 and plays for 1 s, so it ends at 1.5 as well
    // and does not lengthen the sequence.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Frame(0.25f);
    // This callback was added last but one and runs first: position on the time line decides, not
    // the order of the calls.
    EXPECT_EQ(trace, (std::vector<std::string>{"at 0"}));
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.0f);  // its delay puts it at 0.5
    Frame(0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.25f);
    // The time line is at 0.75 and this frame takes it past 1.5, so the waiting callback and the
    // sequence's own completion fall into one frame and must still come in that order.
    Frame(1.0f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"at 0", "at 1.5", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, RestartingSequencesRewindAndRunTheirStartCallbacksEachCycle) {
    int starts = 0;
    float v = -1.0f;
    Sequence s = Sequence::Create()
                     .InsertCallback(0.0f, [&] { ++starts; })
                     .Join(Tweens::Float(0, 1, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear))
                     .SetLoops(3);
    // With nothing appended before it, the joined tween starts at 0, so one cycle lasts 1 s.
    Frame(0.5f);
    EXPECT_EQ(starts, 1);
    // 0.5 + 0.75 = 1.25: the first cycle is finished, the callback at 0 runs again and the tween
    // is rewound to 0.25 of its way.
    Frame(0.75f);  // into the second cycle
    EXPECT_EQ(starts, 2);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    // This passes the end at 3 s with time to spare. The third start is counted once and no fourth
    // cycle begins.
    Frame(2.0f);
    EXPECT_EQ(starts, 3);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenFixture, CompletingASequenceRunsWhatIsLeftInOrder) {
    std::vector<int> order;
    Sequence s = Sequence::Create()
                     .AppendCallback([&] { order.push_back(1); })
                     .AppendInterval(1.0f)
                     .AppendCallback([&] { order.push_back(2); })
                     .Append(Tweens::Float(0, 1, 1.0f, nullptr).OnComplete([&] { order.push_back(3); }))
                     .OnComplete([&] { order.push_back(4); });
    Frame(0.1f);
    // The first callback ran in the frame before and must not run again. The interval is skipped,
    // then the second callback, the nested tween's completion and the sequence's own follow.
    s.Complete();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TweenFixture, ASequenceRefusesChangesOnceStartedAndStrangersTweens) {
    Sequence s = Sequence::Create().AppendInterval(1.0f);
    Tween started = ValueTo(1.0f, 1.0f);
    // One frame is enough to start both the sequence and the loose tween, which closes the first
    // to additions and bars the second from being nested.
    Frame(0.1f);
    EXPECT_THROW(s.AppendInterval(1.0f), InvalidOperationException);
    Sequence other = Sequence::Create();
    EXPECT_THROW(other.Append(started), InvalidOperationException);
    Tween fresh = ValueTo(1.0f, 1.0f);
    other.Append(fresh);
    // A tween has one owner at most: with two sequences driving it, each would set its time.
    EXPECT_THROW(Sequence::Create().Append(fresh), InvalidOperationException);
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweensWhileTheyStep) {
    Tween second;
    // The callback adds a tween to the runner while the runner is going through its tweens, and
    // the next one ends a tween from within its own update; neither may disturb that pass.
    Tween first = ValueTo(1.0f, 0.1f).OnComplete([&] { second = ValueTo(2.0f, 1.0f).SetEase(Ease::Linear); });
    Tween selfKill;
    // The handle is declared first and captured by reference, so the callback sees the tween
    // assigned here and not the empty handle.
    selfKill = Tweens::Float(0, 1, 1.0f, nullptr).OnUpdate([&] { selfKill.Kill(); });
    Frame(0.2f);
    EXPECT_FALSE(selfKill.IsActive());
    ASSERT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(second.Elapsed(), 0.0f);  // made during the step: starts on the next frame
    // `first` left `value` at 1, and half of the one-second way from 1 to 2 gives 1.5. The 0.1 s
    // that `first` had left over was not passed on.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, 1.5f);
}

TEST_F(TweenFixture, DelayedCallsAreTimersThatCanBeKilled) {
    int fired = 0;
    Tween t = Tweens::DelayedCall(0.5f, [&] { ++fired; });
    Tween killed = Tweens::DelayedCall(0.5f, [&] { fired += 10; });
    Frame(0.25f);
    killed.Kill();
    Frame(0.25f);
    // The killed call would have added 10, so a result of 11 would show that it still fired.
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenFixture, ShakesReturnToWhereTheyStarted) {
    Transform* tr = GameObject::Create("body")->transform();
    tr->SetLocalEulerAngles({0, 10, 0});
    float maxDev = 0.0f;
    // Each update samples how far y is from its resting 10 degrees. DeltaAngle measures across the
    // 0/360 seam, so a swing to 355 counts as 15 and not 345.
    Tweens::ShakeRotation(tr, 0.3f, {0, 30, 10}, 10).OnUpdate([&] {
        maxDev = std::max(maxDev, std::fabs(Mathf::DeltaAngle(10.0f, tr->LocalEulerAngles().y)));
    });
    // Half a second outlasts the 0.3 s shake, so the last check sees the resting angle. The limits
    // before it ask for a real movement that stays within the strength of 30 given for y.
    Frames(10, 0.05f);
    EXPECT_GT(maxDev, 1.0f);
    EXPECT_LE(maxDev, 30.0f + 1e-3f);
    EXPECT_NEAR(tr->LocalEulerAngles().y, 10.0f, 1e-3f);
}

namespace {
// The smallest coroutine that can await a tween.
struct Fire {
    struct promise_type {
        Fire get_return_object() { return Fire{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body runs at once, up to its first co_await, so the caller needs no resume to get it
        // waiting.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the coroutine frame alive for the destructor to
        // destroy. Without it the frame would free itself and `handle` would be left dangling.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
    ~Fire() {
        if (handle) handle.destroy();
    }
};

// The tween handle is taken by value, so the coroutine frame keeps its own copy across the wait.
// `trace` is a reference and has to outlive the coroutine.
Fire AwaitTween(Tween t, std::vector<std::string>& trace) {
    trace.push_back("waiting");
    bool reached = co_await t.WaitForCompletion();
    trace.push_back(reached ? "completed" : "killed");
}
}  // namespace

TEST_F(TweenFixture, AwaitingResumesOnCompletionOrKill) {
    std::vector<std::string> trace;
    Tween t = ValueTo(1.0f, 0.5f);
    Fire f = AwaitTween(t, trace);
    Frame(0.25f);
    EXPECT_EQ(trace, (std::vector<std::string>{"waiting"}));
    Frame(0.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"waiting", "completed"}));

    Tween k = ValueTo(1.0f, 0.5f);
    Fire g = AwaitTween(k, trace);
    k.Kill();
    // No frame lies between the kill and this check: Kill resumes the waiting coroutine before it
    // returns, and the await gives false.
    EXPECT_EQ(trace.back(), "killed");

    // A coroutine destroyed while it waits is forgotten by the tween.
    Tween late = ValueTo(1.0f, 0.5f);
    { Fire h = AwaitTween(late, trace); }
    EXPECT_TRUE(late.Core()->waiters.empty());
    // The tween ends in this frame; a waiter left on its list would now resume a destroyed
    // coroutine.
    Frame(1.0f);
}

TEST_F(TweenFixture, ASequencesOwnTimeScaleSpeedsAllItHoldsAndMayChangeMidway) {
    float a = 0.0f, b = 0.0f;
    bool done = false;
    Sequence seq = Sequence::Create();
    seq.Append(Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { a = v; }).SetEase(Ease::Linear));
    seq.Append(Tweens::Float(0.0f, 1.0f, 1.0f, [&](float v) { b = v; }).SetEase(Ease::Linear));
    seq.OnComplete([&] { done = true; });
    Frame(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    seq.SetTimeScale(5.0f);
    EXPECT_FLOAT_EQ(seq.TimeScale(), 5.0f);
    // 0.2 s at scale 5 is one second, from 0.5 to 1.5 on the time line: the first tween ends and
    // the second gets half way.
    Frame(0.2f);  // one more second of the sequence's own time
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // A game step of 0 stays 0 when multiplied by 5, and the real second beside it is ignored.
    Frame(0.0f, 1.0f);  // the game's scale still applies on top
    EXPECT_FALSE(done);
    // 0.1 * 5 = 0.5 brings the time line from 1.5 to its end at 2.
    Frame(0.1f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(TweenFixture, ACancelledTokenKillsItsTweensAndSequencesAtOnceWithoutCompleting) {
    CancellationTokenSource attempt;
    std::vector<std::string> trace;
    Tween single =
        ValueTo(1.0f, 1.0f).OnComplete([&] { trace.push_back("complete"); }).OnKill([&] { trace.push_back("kill"); });
    single.SetCancellation(attempt.Token());
    Sequence sequence = Sequence::Create();
    sequence.AppendInterval(0.5f).AppendCallback([&] { trace.push_back("callback"); }).SetCancellation(attempt.Token());
    Tween other = ValueTo(2.0f, 1.0f);
    Frame(0.25f);

    // The checks follow without a frame between, so cancelling has to kill at once and not at the
    // next step.
    attempt.Cancel();
    EXPECT_FALSE(single.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_TRUE(other.IsActive()) << "a tween without the token plays on";
    EXPECT_EQ(trace, std::vector<std::string>{"kill"});
    // One more second passes the sequence's callback at 0.5 and the end of `single`, so anything
    // still alive would add to the trace.
    Frames(60, 1.0f / 60.0f);
    EXPECT_EQ(trace, std::vector<std::string>{"kill"});

    CancellationTokenSource ended;
    ended.Cancel();
    // A token that is already cancelled kills the tween as soon as it is attached.
    EXPECT_FALSE(ValueTo(3.0f, 1.0f).SetCancellation(ended.Token()).IsActive()) << "an ended attempt starts nothing";
}

namespace {
// Two like trees of parts, one flown by a sequence's own steps and one by a tween each, as a
// pot's petals fly: moves and growths one after another, a turn of each from the start.
struct Flight {
    Transform* holder = nullptr;
    std::vector<Transform*> parts;
    std::vector<std::string> log;
    Sequence sequence;
};

// What is done to both flights, in the same way and before the same frame, to see whether they
// still agree.
enum class Upset { None, Kill, Complete, Destroy, Recycle, GoBack, Nudge };

// The holder is moved, turned and stretched unevenly, so world and local positions of a part
// differ and moves have to convert between them. Parts differ too: part 2 sits at (2, 1, -0.25)
// with a yaw of 120.
void Rig(Flight& f, const char* name) {
    f.holder = GameObject::Create(name)->transform();
    f.holder->SetPosition({1.0f, 2.0f, 3.0f});
    f.holder->SetRotation(Quaternion::Euler(10.0f, 20.0f, 30.0f));
    f.holder->SetLocalScale({1.0f, 2.0f, 1.0f});
    for (int k = 0; k < 4; ++k) {
        Transform* part = GameObject::Create("part")->transform();
        part->SetParent(f.holder, false);
        part->SetLocalPosition({static_cast<float>(k), 0.5f * static_cast<float>(k), -0.25f});
        part->SetLocalEulerAngles({0.0f, 60.0f * static_cast<float>(k), 0.0f});
        f.parts.push_back(part);
    }
}

// Part k leaves at k/12 s, the last at 0.25, while all turns run from 0 to 1 s. The turns end
// last, so the interval reaches from 1.0 to 1.2, where "landed" is logged and a cycle ends: 72
// frames at 60 a second.
void Fly(Flight& f, bool steps, int loops, LoopType loopType) {
    constexpr float twelfth = 1.0f / 12.0f;
    f.sequence = Sequence::Create();
    Sequence& s = f.sequence;
    for (int k = 0; k < 4; ++k) {
        Transform* part = f.parts[static_cast<size_t>(k)];
        const float at = static_cast<float>(k) * twelfth;
        // The last part's move takes no time: it lands the moment it starts.
        const float moveFor = k == 3 ? 0.0f : 0.5f;
        const Vector3 to{5.0f, 1.0f, -2.0f};
        if (steps) {
            s.InsertMove(at, part, to, moveFor, Ease::OutCubic);
            s.InsertScale(at, part, {1.2f, 1.2f, 1.2f}, 0.5f, Ease::OutBack);
            s.InsertTurnY(0.0f, part, 0.0f, -360.0f, 1.0f, Ease::Linear);
        } else {
            s.Insert(at, Tweens::Move(part, to, moveFor).SetEase(Ease::OutCubic));
            s.Insert(at, Tweens::Scale(part, 1.2f, 0.5f).SetEase(Ease::OutBack));
            // This tween has no target, so nothing stops it when its part is destroyed. The Ref
            // turns false then and the setter skips the write, where a plain pointer would dangle.
            Ref<Transform> ref(part);
            // Taken once, before anything moves: each write is this base plus the angle, so turns
            // don't pile up over frames or loops.
            const Vector3 base = part->LocalEulerAngles();
            s.Insert(0.0f, Tweens::Float(0.0f, -360.0f, 1.0f, [ref, base](float a) {
                               if (ref) ref->SetLocalEulerAngles({base.x, base.y + a, base.z});
                           }).SetEase(Ease::Linear));
        }
        s.InsertCallback(at, [&f, k] { f.log.push_back("leave " + std::to_string(k)); });
    }
    s.AppendInterval(0.2f).AppendCallback([&f] { f.log.push_back("landed"); });
    s.OnComplete([&f] { f.log.push_back("complete"); }).OnKill([&f] { f.log.push_back("kill"); });
    if (loops != 1) s.SetLoops(loops, loopType);
}
}  // namespace

TEST_F(TweenFixture, ASequencesOwnStepsPlayAsATweenEachWouldToTheLastBit) {
    // Frames are 1/60 s: a kill at 20 comes 0.33 s into the flight, the destroyed part 1 left at
    // 0.083 and goes at 0.2, and part 3 is recycled or moved well before it leaves at 0.25.
    // Completing at frame 80 falls 8 frames into the second cycle.
    struct Case {
        const char* name;
        Upset upset;
        int atFrame;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
    } cases[] = {
        {"played through", Upset::None, 0},
        {"killed mid-flight", Upset::Kill, 20},
        {"killed before any step started", Upset::Kill, 0},
        {"completed mid-flight", Upset::Complete, 9},
        {"a part destroyed mid-flight", Upset::Destroy, 12},
        {"a part taken back by its pool before it left", Upset::Recycle, 2},
        {"sent back in time", Upset::GoBack, 40},
        {"a waiting part moved by someone else", Upset::Nudge, 3},
        {"restarting loops", Upset::None, 0, 2, LoopType::Restart},
        {"back and forth", Upset::None, 0, 3, LoopType::Yoyo},
        {"completed while looping", Upset::Complete, 80, 2, LoopType::Restart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flight stepped, tweened;
        Rig(stepped, "stepped");
        Rig(tweened, "tweened");
        Fly(stepped, true, c.loops, c.loopType);
        Fly(tweened, false, c.loops, c.loopType);
        std::vector<bool> gone(4, false);
        // The longest case, three cycles of 1.2 s, needs 216 frames, so 260 carry each one past
        // its end and also compare the time after it.
        for (int frame = 0; frame < 260; ++frame) {
            if (frame == c.atFrame) {
                for (Flight* f : {&stepped, &tweened}) {
                    switch (c.upset) {
                        case Upset::None: break;
                        case Upset::Kill: f->sequence.Kill(); break;
                        case Upset::Complete: f->sequence.Complete(); break;
                        case Upset::Destroy: Object::DestroyImmediate(f->parts[1]->gameObject()); break;
                        case Upset::Recycle: Object::MarkRecycled(f->parts[3]->gameObject()); break;
                        case Upset::GoBack: f->sequence.Goto(0.3f); break;
                        case Upset::Nudge: f->parts[3]->SetPosition({-4.0f, 0.0f, 7.0f}); break;
                    }
                }
                // The destroyed part's pointer in `parts` no longer leads to an object, so it must
                // not be read again.
                if (c.upset == Upset::Destroy) gone[1] = true;
            }
            Frame(1.0f / 60.0f);
            for (size_t k = 0; k < 4; ++k) {
                if (gone[k]) continue;
                const Transform& a = *stepped.parts[k];
                const Transform& b = *tweened.parts[k];
                ASSERT_EQ(a.LocalPosition(), b.LocalPosition()) << "part " << k << " frame " << frame;
                ASSERT_EQ(a.LocalRotation(), b.LocalRotation()) << "part " << k << " frame " << frame;
                ASSERT_EQ(a.LocalScale(), b.LocalScale()) << "part " << k << " frame " << frame;
            }
            ASSERT_EQ(stepped.log, tweened.log) << "frame " << frame;
            ASSERT_EQ(stepped.sequence.IsActive(), tweened.sequence.IsActive()) << "frame " << frame;
            ASSERT_EQ(stepped.sequence.IsComplete(), tweened.sequence.IsComplete()) << "frame " << frame;
        }
        // Two flights that never did anything would agree as well; a filled log shows that
        // something played.
        EXPECT_FALSE(stepped.log.empty());
        EXPECT_EQ(TweenRunner::ActiveCount(), 0);
        Object::DestroyImmediate(stepped.holder->gameObject());
        Object::DestroyImmediate(tweened.holder->gameObject());
        TweenRunner::Reset();
    }
    Sequence s = Sequence::Create();
    // A missing target is refused when the step is added, not later when its time comes.
    EXPECT_THROW(s.InsertMove(0.0f, nullptr, {}, 1.0f, Ease::Linear), ArgumentNullException);
    EXPECT_THROW(s.InsertTurnY(0.0f, nullptr, 0.0f, 1.0f, 1.0f, Ease::Linear), ArgumentNullException);
    Frame(0.1f);
    EXPECT_THROW(s.InsertScale(0.0f, GameObject::Create("late")->transform(), {}, 1.0f, Ease::Linear),
                 InvalidOperationException)
        << "a started sequence takes no more steps";
}

// A turn's starting angles are those of its target's own rotation, however many rotations alike
// or not were turned before it.
TEST_F(TweenFixture, ATurnStepStartsFromItsOwnTargetsAnglesAfterManyOthers) {
    std::vector<Vector3> angles;
    // The remainder runs through 0, 60 .. 300 twice, so each rotation comes back after five
    // others.
    for (int k = 0; k < 12; ++k) angles.push_back({0.0f, 60.0f * static_cast<float>(k % 6), 0.0f});
    // The next float above 60 is a different rotation by the smallest possible step and must not
    // pass for 60. The negative zeros after it compare equal to zero but have other bits.
    angles.push_back({0.0f, std::nextafter(60.0f, 61.0f), 0.0f});
    angles.push_back({-0.0f, 120.0f, -0.0f});
    angles.push_back({10.0f, 20.0f, 30.0f});
    angles.push_back({30.0f, 0.0f, 0.0f});
    angles.push_back({0.0f, 0.0f, 30.0f});
    for (int k = 0; k < 10; ++k) angles.push_back({static_cast<float>(k), 33.0f, 0.0f});
    // A yaw of 60 once more, after the ten different rotations added above.
    angles.push_back({0.0f, 60.0f, 0.0f});
    for (const Vector3& a : angles) {
        Transform* stepped = GameObject::Create("stepped")->transform();
        Transform* tweened = GameObject::Create("tweened")->transform();
        stepped->SetLocalEulerAngles(a);
        tweened->SetLocalEulerAngles(a);
        // Turning from 5 to 5 adds the same yaw at any moment, so elapsed time plays no part and
        // only the starting angles can make the two results differ.
        Sequence::Create().InsertTurnY(0.0f, stepped, 5.0f, 5.0f, 1.0f, Ease::Linear);
        const Vector3 base = tweened->LocalEulerAngles();
        Tweens::Float(5.0f, 5.0f, 1.0f, [tweened, base](float yaw) {
            tweened->SetLocalEulerAngles({base.x, base.y + yaw, base.z});
        }).SetEase(Ease::Linear);
        Frame(0.1f);
        EXPECT_EQ(stepped->LocalRotation(), tweened->LocalRotation()) << a.x << " " << a.y << " " << a.z;
    }
}
