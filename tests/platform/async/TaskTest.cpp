/*
 * Follows coroutine tasks from their start to a value, a fault or a cancellation, with time
 * advanced by stepping frames of 0.02 s. A task runs inside the call that creates it until its
 * first real wait, and is then resumed by the runner at a chosen point of a later frame. The tests
 * therefore count frames, or compare a shared trace of resumptions and component updates. Faults
 * are also looked for in the console, where those that nobody observed must appear.
 */
#include "platform/async/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Object.h"
#include "platform/loop/Time.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
// At namespace scope so that Probe and the captureless coroutines can write to it. It outlives
// each test and is therefore cleared in SetUp.
std::vector<std::string> g_trace;

class TaskTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        g_trace.clear();
    }
};

// The parameters are copied into the coroutine, so the caller's token may go away during the wait.
// The default token can never be cancelled.
Task<int> DelayedValue(float seconds, int value, DelayType type = DelayType::DeltaTime, CancellationToken token = {}) {
    co_await Delay(seconds, type, LoopTiming::Frame, token);
    co_return value;
}

// The message is taken by value because a reference could dangle once the coroutine is suspended.
// With zero frames it throws before any wait, and the call returns a task that has already
// faulted.
Task<> Fails(std::string message, int frames = 0) {
    if (frames > 0) co_await DelayFrame(frames);
    throw std::runtime_error(message);
}

// Marks where Update falls in each frame, so a trace can show whether a wait resumed before or
// after it.
class Probe : public Behaviour {
public:
    void Update() override { g_trace.push_back("Update " + std::to_string(Time::FrameCount())); }
};
}  // namespace

TEST_F(TaskTest, ATaskRunsAtOnceUntilItsFirstWait) {
    auto body = []() -> Task<int> {
        g_trace.push_back("before");
        co_await NextFrame();
        g_trace.push_back("after");
        co_return 7;
    };
    Task<int> task = body();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"before"}));
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    // Asking a pending task for its result throws instead of blocking; blocking the main thread
    // would stop the frames the task waits for.
    EXPECT_THROW(task.Result(), InvalidOperationException);
    StepFrame();
    EXPECT_EQ(task.Result(), 7);
    auto immediate = []() -> Task<int> { co_return 3; };
    EXPECT_EQ(immediate().Result(), 3);
}

TEST_F(TaskTest, DelaysRunOnTheirOwnClock) {
    // 0.02 s frames; the frame the delay starts in does not count.
    struct Case {
        DelayType type;
        float scale;
        float stall;  // real seconds added to the second frame
        int frames;
    };
    // At 0.02 s a frame, 0.1 s takes 5 frames, or 10 at half scale if the clock is scaled. A 5 s
    // stall in the second frame ends the real and unscaled delays there, at 2. With scale 0 the
    // scaled delay never ends, written as -1.
    const std::vector<Case> cases = {
        {DelayType::DeltaTime, 1.0f, 0.0f, 5},         {DelayType::DeltaTime, 0.5f, 0.0f, 10},
        {DelayType::UnscaledDeltaTime, 0.5f, 0.0f, 5}, {DelayType::Realtime, 0.0f, 0.0f, 5},
        {DelayType::Realtime, 1.0f, 5.0f, 2},          {DelayType::UnscaledDeltaTime, 1.0f, 5.0f, 2},
        {DelayType::DeltaTime, 0.0f, 0.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " scale " << c.scale);
        Time::SetTimeScale(c.scale);
        Task<int> task = DelayedValue(0.1f, 1, c.type);
        int frames = 0;
        for (; frames < 40 && !task.IsCompleted(); ++frames) {
            // Index 1 is the second frame; the stall has to be added before the step that should
            // feel it.
            if (frames == 1 && c.stall > 0) Engine::AddStall(c.stall);
            StepFrame();
        }
        EXPECT_EQ(task.IsCompleted() ? frames : -1, c.frames);
        // Drops whatever is still waiting, such as the delay at scale 0, so the next case starts
        // with an empty runner.
        TaskRunner::Reset();
    }
}

TEST_F(TaskTest, FrameWaitsCountFramesAndYieldMayEndThisFrame) {
    GameObject::Create("probe")->AddComponent<Probe>();
    auto waitFrom = [](std::string name, LoopTiming first) -> Task<> {
        co_await Yield(first);
        g_trace.push_back(name + " yield " + std::to_string(Time::FrameCount()));
        co_await NextFrame();
        g_trace.push_back(name + " next " + std::to_string(Time::FrameCount()));
        co_await DelayFrame(2, LoopTiming::LateFrame);
        g_trace.push_back(name + " late+2 " + std::to_string(Time::FrameCount()));
    };
    Task<> task = waitFrom("t", LoopTiming::StartOfFrame);
    EXPECT_EQ(RunUntilDone(task), 4);
    // The start-of-frame yield resumes in the first stepped frame, ahead of its Update. NextFrame
    // resumes in frame 2, also before Update. Two frames counted from there give frame 4, and the
    // late timing puts that entry after Update 4.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t yield 1", "Update 1", "t next 2", "Update 2", "Update 3",
                                                 "Update 4", "t late+2 4"}));
}

TEST_F(TaskTest, AWaitAtTheFixedTimingResumesInsideAFixedStep) {
    auto body = []() -> Task<bool> {
        co_await NextFrame(LoopTiming::FixedFrame);
        co_return Time::InFixedTimeStep();
    };
    Task<bool> task = body();
    RunUntilDone(task);
    EXPECT_TRUE(task.Result());
}

TEST_F(TaskTest, WaitUntilChecksAtOnceThenEachFrameAndCarriesItsFault) {
    bool ready = true;
    int checks = 0;
    // The coroutine reaches ready and checks through this closure, so the closure must outlive the
    // tasks it starts.
    auto waiter = [&]() -> Task<> {
        co_await WaitUntil([&] {
            ++checks;
            return ready;
        });
    };
    EXPECT_TRUE(waiter().IsCompleted());
    ready = false;
    checks = 0;
    Task<> waiting = waiter();
    StepFrames(3);
    EXPECT_FALSE(waiting.IsCompleted());
    // One check inside the call itself and one in each of the three frames.
    EXPECT_EQ(checks, 4);
    ready = true;
    StepFrame();
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());

    // The condition throws at the immediate first check, so the task has faulted before any frame
    // is stepped.
    auto faulty = []() -> Task<> { co_await WaitWhile([]() -> bool { throw std::logic_error("bad condition"); }); };
    Task<> failed = faulty();
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::logic_error);
}

TEST_F(TaskTest, CancellationEndsAWaitAtItsNextStepAndQuietly) {
    CancellationTokenSource source;
    Task<int> task = DelayedValue(10.0f, 1, DelayType::DeltaTime, source.Token());
    // Forget would log an escaped fault. The empty console below shows that a cancellation is not
    // treated as one.
    task.Forget();
    StepFrames(2);
    source.Cancel();
    EXPECT_EQ(task.Status(), TaskStatus::Pending);  // looked at in the next step
    StepFrame();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_THROW(task.Result(), OperationCanceledException);
    EXPECT_EQ(console->Entries().size(), 0u);
    // A token cancelled before the wait ends it without a frame.
    EXPECT_TRUE(DelayedValue(1.0f, 1, DelayType::DeltaTime, source.Token()).IsCanceled());
}

TEST_F(TaskTest, ForgetLogsAnEscapedFaultAndAnUnseenFaultIsLoggedWhenDropped) {
    Task<> late = Fails("late fault", 1);
    // Forgotten while still pending, so the log entry can only come in the frame where the fault
    // happens.
    late.Forget();
    EXPECT_EQ(console->Count(ConsoleEntryType::Exception), 0u);
    StepFrame();
    EXPECT_EQ(console->Count(ConsoleEntryType::Exception), 1u);
    EXPECT_TRUE(console->Contains("late fault"));

    Fails("early fault").Forget();  // faulted already: logged at once
    EXPECT_TRUE(console->Contains("early fault"));
    { Task<> dropped = Fails("dropped fault"); }
    EXPECT_TRUE(console->Contains("dropped fault"));
    {
        Task<> seen = Fails("seen fault");
        // Reading the result counts as seeing the fault, so dropping the task afterwards logs
        // nothing, unlike the dropped task above.
        EXPECT_THROW(seen.Result(), std::runtime_error);
    }
    EXPECT_FALSE(console->Contains("seen fault"));
}

TEST_F(TaskTest, AwaitingATaskPassesOnItsValueOrItsFault) {
    auto outer = []() -> Task<std::string> {
        // The delay takes two frames and the failure one more. The fault is rethrown at the
        // co_await, where an ordinary catch can handle it.
        int v = co_await DelayedValue(0.04f, 5);
        try {
            co_await Fails("inner", 1);
        } catch (const std::runtime_error& e) {
            co_return std::to_string(v) + " " + e.what();
        }
        co_return "no fault";
    };
    Task<std::string> task = outer();
    RunUntilDone(task);
    EXPECT_EQ(task.Result(), "5 inner");
}

TEST_F(TaskTest, APendingTaskHasOneAwaiterAtATime) {
    Task<int> shared = DelayedValue(0.02f, 1);
    auto first = [](Task<int> t) -> Task<int> { co_return co_await t; };
    // Copies of a Task share one operation. The first copy takes the single awaiter place while
    // the operation is pending, so the second await fails at once and faults b alone, leaving a to
    // finish normally.
    Task<int> a = first(shared);
    Task<int> b = first(shared);
    EXPECT_TRUE(b.IsFaulted());
    EXPECT_THROW(b.Result(), InvalidOperationException);
    RunUntilDone(a);
    EXPECT_EQ(a.Result(), 1);
    EXPECT_EQ(first(shared).Result(), 1);  // a finished task can be awaited again
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndReportsTheFirstFaultInListOrder) {
    // The second delay ends first, yet the tuple follows the order of the arguments.
    auto values = WhenAll(DelayedValue(0.1f, 1), DelayedValue(0.02f, 2));
    RunUntilDone(values);
    EXPECT_EQ(values.Result(), std::make_tuple(1, 2));

    std::vector<Task<>> tasks;
    // The faults come in the opposite order to the list: this one in frame 3, the next in frame 1.
    // The result must report this one, and not before the slow task ends in frame 5.
    tasks.push_back(Fails("second to fail", 3));
    tasks.push_back(Fails("first to fail", 1));
    Task<> slow = ToTask(DelayFrame(5));
    tasks.push_back(slow);
    Task<> all = WhenAll(tasks);
    EXPECT_EQ(RunUntilDone(all), 5);
    try {
        all.Result();
        // FAIL throws nothing that the catch below would take; it records the failure and leaves
        // the test.
        FAIL() << "no fault";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "second to fail");
    }

    CancellationTokenSource source;
    source.Cancel();
    std::vector<Task<int>> withCancel;
    withCancel.push_back(DelayedValue(0.02f, 1));
    // The token is already cancelled, so this task ends before any frame. One cancelled task with
    // no fault beside it makes the whole cancelled, even though the other yields its value.
    withCancel.push_back(DelayedValue(0.02f, 2, DelayType::DeltaTime, source.Token()));
    auto cancelled = WhenAll(withCancel);
    RunUntilDone(cancelled);
    EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(TaskTest, ACompletionSourceResumesItsAwaiterAndADroppedOneCancelsIt) {
    auto source = std::make_unique<TaskCompletionSource<int>>();
    auto awaiting = [](Task<int> t) -> Task<int> { co_return 1 + co_await t; };
    Task<int> task = awaiting(source->GetTask());
    // The awaiter is resumed inside this call: no frame is stepped before the 42 is read. The
    // second attempt is refused and leaves the result alone.
    EXPECT_TRUE(source->TrySetResult(41));
    EXPECT_FALSE(source->TrySetResult(0));
    EXPECT_EQ(task.Result(), 42);

    auto dropped = std::make_unique<TaskCompletionSource<int>>();
    Task<int> orphan = awaiting(dropped->GetTask());
    // With the source gone nobody could ever complete the task, so its awaiter is cancelled
    // instead of left hanging.
    dropped.reset();
    EXPECT_TRUE(orphan.IsCanceled());
}

TEST_F(TaskTest, ADestroyTokenIsCancelledWhenItsObjectIsDestroyed) {
    GameObject* owner = GameObject::Create("owner");
    auto* probe = owner->AddComponent<Probe>();
    CancellationToken token = GetCancellationTokenOnDestroy(probe);
    // Asking twice for the same component gives the same token.
    EXPECT_EQ(token, GetCancellationTokenOnDestroy(probe));
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(token, CancellationToken::None());
    Task<int> task = DelayedValue(10.0f, 1, DelayType::DeltaTime, linked->Token());
    Object::Destroy(owner);
    EXPECT_FALSE(token.IsCancellationRequested());  // destruction waits for the end of the frame
    StepFrame();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_TRUE(linked->IsCancellationRequested());
    // The token was cancelled at the end of the previous frame, after the delay had been looked
    // at. One more step is needed before the wait notices.
    StepFrame();
    EXPECT_TRUE(task.IsCanceled());
    // A null object counts as already destroyed, so work bound to it is cancelled from the start.
    EXPECT_TRUE(GetCancellationTokenOnDestroy(nullptr).IsCancellationRequested());
}

TEST_F(TaskTest, EmptyingTheRunnerEndsEveryWaitAsCancelled) {
    Task<int> a = DelayedValue(10.0f, 1);
    Task<int> b = DelayedValue(10.0f, 1, DelayType::Realtime);
    EXPECT_EQ(TaskRunner::PendingCount(), 2u);
    TaskRunner::Reset();
    EXPECT_TRUE(a.IsCanceled());
    EXPECT_TRUE(b.IsCanceled());
    EXPECT_EQ(TaskRunner::PendingCount(), 0u);
}

TEST_F(TaskTest, WaitsAreNotResumedOnceTheRunnerLeavesTheLoop) {
    Task<int> a = DelayedValue(0.02f, 1);
    // Takes the runner out of the loop. The delay would have ended after one frame, but five pass
    // and it stays pending.
    PlayerLoop::RestoreDefault();
    StepFrames(5);
    EXPECT_EQ(a.Status(), TaskStatus::Pending);
}
