// The task, coroutine, cache and timed-event services and the cancellation helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/logging/LogEngineService.h"
#include "framework/services/cache/CacheService.h"
#include "framework/services/coroutine/CoroutineService.h"
#include "framework/services/task/TaskExtensions.h"
#include "framework/services/task/TaskService.h"
#include "framework/services/time/EngineTimeService.h"
#include "framework/services/timeevent/TimeEventService.h"
#include "platform/loop/WallClock.h"
#include "support/ServiceEngineWorld.h"

using namespace engine;
using namespace Kestro::Services;
using Kestro::Extensions::TaskExtensions;

namespace {
// Shared by promises and routines, and cleared in SetUp, so its order is the order in which the
// services ran them.
std::vector<std::string> g_trace;

class Owner : public Behaviour {};

struct Named : IPromise {
    explicit Named(std::string n, bool throws_ = false) : name(std::move(n)), throws(throws_) {}
    void Resolve() override {
        // Traced before the throw, so a failing promise still shows that it was resolved and at
        // which place.
        g_trace.push_back(name);
        if (throws) throw std::runtime_error("resolve failed");
    }
    std::string name;
    bool throws;
};

// A routine of a few steps, each logged; it may throw at one of them.
class Steps final : public IEnumerator {
public:
    // Steps are counted from 1, so the default of -1 never matches and the routine does not throw.
    Steps(std::string name, int count, int throwAt = -1) : name_(std::move(name)), count_(count), throwAt_(throwAt) {}
    bool MoveNext() override {
        // Counted before the throw, so the call after a fault goes on with the next step. With
        // count 3 and throwAt 2 the calls log 1, throw, log 3 and then return false.
        ++done_;
        if (done_ == throwAt_) throw std::runtime_error("routine failed");
        if (done_ > count_) return false;
        g_trace.push_back(name_ + " " + std::to_string(done_));
        return true;
    }
    std::shared_ptr<IEnumerator> Current() const override { return current; }
    // What the routine yields. Left null, there is nothing to wait for; a test sets it to make the
    // routine wait for another.
    std::shared_ptr<IEnumerator> current;

private:
    std::string name_;
    int count_, throwAt_, done_ = 0;
};

class SmallServicesTest : public testing_support::ServiceEngineTest {
protected:
    void SetUp() override {
        testing_support::ServiceEngineTest::SetUp();
        g_trace.clear();
        ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
        ServiceContainer::RegisterService<ITimeService, EngineTimeService>();
        testing_support::InstallEngineBridge();
        owner = GameObject::Create("owner")->AddComponent<Owner>();
    }
    // Makes a new link on each call, because Add takes ownership of the one it gets. They all
    // point at the same owner, so disabling it holds back everything added through here.
    std::unique_ptr<ILinkHandler> Link() { return std::make_unique<BehaviourLinkHandler>(owner); }

    Owner* owner = nullptr;
};
}  // namespace

// A throws when resolved, yet C and D still follow in the order they were added, and the exception
// is logged. B is not due and stays. The promise of the destroyed owner is due but is dropped
// unresolved, which leaves a pending count of 1.
TEST_F(SmallServicesTest, DuePromisesResolveOldestFirstAndTheRestWait) {
    auto& tasks = dynamic_cast<TaskService&>(ServiceContainer::RegisterService<ITaskService, TaskService>());
    bool bReady = false;
    tasks.Add(
        Link(), [] { return true; }, std::make_shared<Named>("A", true));
    tasks.Add(
        Link(), [&] { return bReady; }, std::make_shared<Named>("B"));
    tasks.Add(
        Link(), [] { return true; }, std::make_shared<Named>("C"));
    tasks.Add(
        Link(), [] { return true; }, std::make_shared<Named>("D"));
    Owner* gone = GameObject::Create("gone")->AddComponent<Owner>();
    tasks.Add(
        std::make_unique<BehaviourLinkHandler>(gone), [] { return true; }, std::make_shared<Named>("dropped"));
    // Destroyed after the task was added and before the first frame, so the service meets the dead
    // owner in its tick.
    Object::DestroyImmediate(gone->gameObject());
    StepFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_TRUE(console->Contains("Uncaught task exception"));
    EXPECT_EQ(tasks.PendingCount(), 1u);

    owner->SetEnabled(false);  // an inactive owner's promise waits even when due
    bReady = true;
    StepFrame();
    EXPECT_EQ(tasks.PendingCount(), 1u);
    owner->SetEnabled(true);
    StepFrame();
    EXPECT_EQ(g_trace.back(), "B");
    EXPECT_EQ(tasks.PendingCount(), 0u);
}

// Routines run in the opposite order to promises: the one added last goes first. A disabled owner
// pauses its routine without losing it, and a routine that throws is kept and advanced again in
// the next frame.
TEST_F(SmallServicesTest, RoutinesAdvanceNewestFirstWaitForTheirOwnerAndSurviveTheirFaults) {
    auto& routines =
        dynamic_cast<CoroutineService&>(ServiceContainer::RegisterService<ICoroutineService, CoroutineService>());
    routines.Add(Link(), std::make_shared<Steps>("old", 1));
    routines.Add(Link(), std::make_shared<Steps>("new", 1));
    StepFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"new 1", "old 1"}));
    StepFrame();  // both answer that they have no further step
    EXPECT_EQ(routines.PendingCount(), 0u);

    g_trace.clear();
    routines.Add(Link(), std::make_shared<Steps>("faulty", 3, 2));
    owner->SetEnabled(false);
    StepFrames(3);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(routines.PendingCount(), 1u);
    owner->SetEnabled(true);
    // The first frame logs step 1, the second throws and the third logs step 3.
    StepFrames(3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"faulty 1", "faulty 3"}));
    EXPECT_TRUE(console->Contains("Uncaught coroutine exception"));
}

// A missing part of a task or routine is a caller's mistake: said once, and a task without an
// owner link is refused rather than met by the next tick.
TEST_F(SmallServicesTest, ATaskOrRoutineMissingAPartIsLogged) {
    auto& tasks = dynamic_cast<TaskService&>(ServiceContainer::RegisterService<ITaskService, TaskService>());
    auto& routines =
        dynamic_cast<CoroutineService&>(ServiceContainer::RegisterService<ICoroutineService, CoroutineService>());
    struct Case {
        const char* error;
        // How many tasks the faulty call leaves pending after two frames: only the one without a
        // condition stays, since it never comes due.
        size_t tasksKept;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"TaskService.Add: no owner link given; the task is refused", 0,
         [&] {
             tasks.Add(
                 nullptr, [] { return true; }, std::make_shared<Named>("A"));
         }},
        {"TaskService.Add: no condition given; the task never comes due", 1,
         [&] { tasks.Add(Link(), nullptr, std::make_shared<Named>("B")); }},
        {"TaskService.Add: no promise given; nothing is resolved when it comes due", 0,
         [&] {
             tasks.Add(
                 Link(), [] { return true; }, nullptr);
         }},
        {"CoroutineService.Add: no owner link given; nothing is run", 0,
         [&] { routines.Add(nullptr, std::make_shared<Steps>("C", 1)); }},
        {"CoroutineService.Add: no routine given; nothing is run", 0, [&] { routines.Add(Link(), nullptr); }},
    };
    for (const auto& c : cases) {
        // The task without a condition stays pending through the remaining cases, so the count is
        // compared with the one before the call. The third case, for example, starts at 1 and must
        // end at 1.
        const size_t tasksBefore = tasks.PendingCount();
        console->Clear();
        c.add();
        // Comparing the whole list also rules out a second error from the same call.
        EXPECT_EQ(console->Messages(ConsoleEntryType::Error), std::vector<std::string>{c.error});
        // Gives the services two ticks in which they could run something they should have refused.
        StepFrames(2);
        EXPECT_EQ(tasks.PendingCount(), tasksBefore + c.tasksKept) << c.error;
        EXPECT_EQ(routines.PendingCount(), 0u) << c.error;
        EXPECT_TRUE(g_trace.empty()) << c.error;
    }
}

// Advance only looks at whether the yielded routine has finished and does not move it on, so the
// trace is still empty after the first call. False means that the outer routine is not over yet.
TEST_F(SmallServicesTest, ARoutineThatYieldsAnotherWaitsUntilThatOneHasFinished) {
    auto inner = std::make_shared<Steps>("inner", 2);
    auto wrapper = std::make_shared<Coroutine>(inner);
    auto outer = std::make_shared<Steps>("outer", 2);
    outer->current = wrapper;
    EXPECT_FALSE(CoroutineService::Advance(*outer));  // the wrapper has not finished
    EXPECT_TRUE(g_trace.empty());
    // Runs the inner routine through its wrapper, so that the wrapper learns of the end: two
    // steps, then a third call that returns false.
    while (wrapper->MoveNext()) {
    }
    EXPECT_FALSE(CoroutineService::Advance(*outer));
    EXPECT_EQ(g_trace, (std::vector<std::string>{"inner 1", "inner 2", "outer 1"}));
}

// Entries are found by type and name together. Overwriting is the default; passing false keeps the
// stored object and logs a message instead.
TEST_F(SmallServicesTest, TheCacheKeepsTheFirstObjectUnlessToldToOverwrite) {
    auto& cache = dynamic_cast<CacheService&>(ServiceContainer::RegisterService<ICacheService, CacheService>());
    Owner* other = GameObject::Create("other")->AddComponent<Owner>();
    EXPECT_EQ(cache.Get<Owner*>("BaseController"), nullptr);
    EXPECT_EQ(cache.StoredTypeCount(), 0u);  // a miss makes no inner map
    cache.Set<Owner*>(owner, "BaseController");
    cache.Set<Owner*>(other, "BaseController", false);
    EXPECT_EQ(cache.Get<Owner*>("BaseController"), owner);
    EXPECT_TRUE(console->Contains("A shared object of type Owner was already stored"));
    cache.Set<Owner*>(other, "BaseController");
    EXPECT_EQ(cache.Get<Owner*>("BaseController"), other);
    cache.Set<Owner*>(nullptr, "BaseController");
    EXPECT_EQ(cache.Get<Owner*>("BaseController"), nullptr);
    // A miss on a type that is not a pointer gives its zero value.
    EXPECT_EQ(cache.Get<int>("missing"), 0);
}

// End times are only looked at when a full second of unscaled time has gone by, so an event may
// outlive its end by almost a second. With frames of 0.02 s the checks fall on frames 50 and 100:
// "soon" goes at 1.00 s, and "later", due at 1.5 s, goes at 2.00 s.
TEST_F(SmallServicesTest, PassedEndTimesGoAtMostOnceASecondOfUnscaledTime) {
    auto& events =
        dynamic_cast<TimeEventService&>(ServiceContainer::RegisterService<ITimeEventService, TimeEventService>());
    // Read once, so that all three end times count from the same moment.
    const DateTime start = WallClock::Now();
    events.SetEvent("soon", start.AddSeconds(0.1));
    events.SetEvent("later", start.AddSeconds(1.5));
    events.SetEvent("tomorrow", start.AddDays(1));
    Time::SetTimeScale(0.0f);  // unscaled time is what counts
    StepFrames(49);            // 0.98 s: no check yet
    EXPECT_EQ(events.Count(), 3u);
    StepFrame();  // 1.00 s
    EXPECT_FALSE(events.HasEvent("soon"));
    EXPECT_TRUE(events.HasEvent("later"));
    StepFrames(40);  // 1.8 s: past "later", but the next check is at 2 s
    EXPECT_TRUE(events.HasEvent("later"));
    StepFrames(10);
    EXPECT_FALSE(events.HasEvent("later"));
    EXPECT_TRUE(events.HasEvent("tomorrow"));
}

TEST_F(SmallServicesTest, RefreshTokenCancelsTheOldSourceAndNeverThrows) {
    auto fresh = TaskExtensions::RefreshToken(nullptr);
    ASSERT_NE(fresh, nullptr);
    // Taken before the refresh, because the source is disposed by it while the token can still be
    // asked.
    CancellationToken oldToken = fresh->Token();
    auto next = TaskExtensions::RefreshToken(fresh);
    EXPECT_TRUE(oldToken.IsCancellationRequested());
    EXPECT_TRUE(fresh->IsDisposed());
    EXPECT_FALSE(next->IsCancellationRequested());

    // A source that is already disposed must not make the refresh fail, though it can no longer be
    // cancelled.
    auto disposed = std::make_shared<CancellationTokenSource>();
    disposed->Dispose();
    EXPECT_NO_THROW(TaskExtensions::RefreshToken(disposed));

    // A source that was cancelled beforehand is not disposed by the refresh, unlike the live one
    // above.
    auto cancelled = std::make_shared<CancellationTokenSource>();
    cancelled->Cancel();
    TaskExtensions::RefreshToken(cancelled);
    EXPECT_FALSE(cancelled->IsDisposed());  // left alone
}

TEST_F(SmallServicesTest, TheDestroyTokenOfAnyServiceIsTheBridges) {
    CancellationToken token = IServiceTaskExtensions::GetDestroyCancellationToken();
    EXPECT_EQ(token, ServiceContainer::Get<IEngineService>().GetDestroyCancellationToken());
    EXPECT_FALSE(token.IsCancellationRequested());
}
