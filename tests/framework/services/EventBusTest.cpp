/*
 * Checks the event bus: the order of delivery, stopping, failing handlers, the lifetime of owners,
 * and changes made while a fire is running. A subscription joins an owner link, an action and a
 * priority. A fire calls the matching actions in turn on the caller's stack, so handlers can fire
 * again, subscribe or unsubscribe in the middle of a delivery. Each test records calls in a shared
 * trace, and the expected traces show that a fire keeps to the list it began with.
 */
#include "framework/services/eventbus/EventBusService.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/logging/Log.h"
#include "framework/logging/LogEngineService.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "support/ServiceWorld.h"

using namespace Kestro::Services;

namespace {
struct Ping {
    int value = 0;
};
struct Pong {};
// Adds nothing to Ping; it shows that listeners of a base type do not hear a derived event.
struct DerivedPing : Ping {};

struct Listener : engine::Behaviour {};

// Always-alive owner for plain subscriptions.
struct Owner : IService {};

class EventBusTest : public testing_support::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        bus = &ServiceContainer::Get<IEventBusService>();
        owner = std::make_shared<Owner>();
    }
    // Subscribes on behalf of the fixture's owner, which lives for the whole test, so these
    // handlers do not drop out by themselves.
    void On(std::function<void(Ping)> f, int priority = 0) {
        bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(owner.get()), EventAction<Ping>(std::move(f)), priority);
    }

    IEventBusService* bus = nullptr;
    std::shared_ptr<Owner> owner;
    std::vector<std::string> trace;
};
}  // namespace

TEST_F(EventBusTest, DeliversByPriorityThenSubscriptionOrder) {
    // Lower numbers run first. The two handlers at 0 keep the order in which they subscribed.
    On([&](Ping) { trace.push_back("5"); }, 5);
    On([&](Ping) { trace.push_back("-1"); }, -1);
    On([&](Ping) { trace.push_back("0a"); }, 0);
    On([&](Ping) { trace.push_back("0b"); }, 0);
    bus->Fire(Ping{});
    EXPECT_EQ(trace, (std::vector<std::string>{"-1", "0a", "0b", "5"}));
}

TEST_F(EventBusTest, StopEndsOnlyTheFireWhoseHandlerAskedAndOnlyAfterItReturns) {
    bus->Subscribe<Pong>(ObjectLinkHandler<Owner>(owner.get()), EventAction<Pong>([&](Pong) {
                             trace.push_back("pong1");
                             // Marks the innermost running fire, here the Pong one. The handler
                             // still runs to its end, pong2 is skipped, and the Ping fire outside
                             // goes on to ping2.
                             bus->StopCurrentEventPropagation();
                             trace.push_back("pong1-after-stop");
                         }));
    bus->Subscribe<Pong>(ObjectLinkHandler<Owner>(owner.get()),
                         EventAction<Pong>([&](Pong) { trace.push_back("pong2"); }));
    On([&](Ping) {
        trace.push_back("ping1");
        bus->Fire(Pong{});
    });
    On([&](Ping) { trace.push_back("ping2"); });

    bus->StopCurrentEventPropagation();  // no handler running: changes nothing
    bus->Fire(Ping{});
    EXPECT_EQ(trace, (std::vector<std::string>{"ping1", "pong1", "pong1-after-stop", "ping2"}));
}

TEST_F(EventBusTest, AThrowingHandlerIsLoggedOnceAndDeliveryGoesOn) {
    // Registered here so that the bus has a log engine to report the exception through; the test
    // reads the report from the console.
    ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
    On([](Ping) { throw std::runtime_error("broken handler"); });
    On([&](Ping) { trace.push_back("next"); });
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"next"});
    auto errors = console->Messages(engine::ConsoleEntryType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Uncaught event exception (Event type: Ping)"), std::string::npos);
    EXPECT_TRUE(console->Contains("broken handler"));
}

TEST_F(EventBusTest, AnErrorInTheLogHandlerWhileReportingIsSwallowed) {
    // Reporting the Ping failure raises a LogEvent, and its handler throws as well. That second
    // error must not be reported in the same way, or it would raise another LogEvent without end.
    // The single "log" in the trace shows that it is not.
    bus->Subscribe<LogEvent>(ObjectLinkHandler<Owner>(owner.get()), EventAction<LogEvent>([&](LogEvent) {
                                 trace.push_back("log");
                                 throw std::runtime_error("log sink broken");
                             }));
    On([](Ping) { throw std::runtime_error("first"); });
    On([&](Ping) { trace.push_back("next"); });
    bus->Fire(Ping{});
    EXPECT_EQ(trace, (std::vector<std::string>{"log", "next"}));
}

TEST_F(EventBusTest, ComponentSubscriptionsSleepWhileDisabledAndDieWithTheirOwner) {
    auto* go = engine::GameObject::Create("listener");
    auto* normal = go->AddComponent<Listener>();
    auto* always = go->AddComponent<Listener>();
    BehaviourEventBusExtensions::EventSubscribe<Ping>(normal,
                                                      EventAction<Ping>([&](Ping) { trace.push_back("normal"); }));
    // The last argument keeps the subscription awake while its component is disabled; the 0 before
    // it is the priority.
    BehaviourEventBusExtensions::EventSubscribe<Ping>(
        always, EventAction<Ping>([&](Ping) { trace.push_back("always"); }), 0, true);
    normal->SetEnabled(false);
    always->SetEnabled(false);
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"always"});
    // Disabling only paused the subscription, so it is heard again, and in its old place ahead of
    // the other.
    normal->SetEnabled(true);
    trace.clear();
    bus->Fire(Ping{});
    EXPECT_EQ(trace, (std::vector<std::string>{"normal", "always"}));

    engine::Object::DestroyImmediate(go);
    trace.clear();
    // Fired twice: the first run comes across the dead owners, and the second walks what is left
    // after them.
    bus->Fire(Ping{});
    bus->Fire(Ping{});
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, ServiceSubscriptionsEndWithTheService) {
    auto service = std::make_shared<Owner>();
    IServiceEventBusExtensions::EventSubscribe<Ping>(service.get(), [&] { trace.push_back("service"); });
    bus->Fire(Ping{});
    // Drops the test's reference to the service; there is no unsubscribe call, so the bus has to
    // notice by itself that the owner is gone.
    service.reset();
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"service"});
}

TEST_F(EventBusTest, UnsubscribeRemovesEveryEqualHandlerButTheRunningFireStillCallsThem) {
    // Held in a variable because unsubscribing needs an equal action, and copies of this one
    // compare equal. The same action goes in two times, and one call removes both.
    EventAction<Ping> twice([&](Ping) { trace.push_back("twice"); });
    On([&](Ping) {
        trace.push_back("first");
        bus->Unsubscribe(twice);
    });
    bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(owner.get()), twice);
    bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(owner.get()), twice);
    bus->Fire(Ping{});
    // The removal happens before either copy has been reached, yet both still run, because the
    // fire keeps the list it started with.
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "twice", "twice"}));
    trace.clear();
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"first"});
}

TEST_F(EventBusTest, SubscriptionsAddedDuringAFireWaitForTheNext) {
    On([&](Ping) {
        trace.push_back("outer");
        // The size test lets just the first call subscribe. Without it each later fire would add
        // another "late" handler.
        if (trace.size() == 1) On([&](Ping) { trace.push_back("late"); });
    });
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"outer"});
    bus->Fire(Ping{});
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "outer", "late"}));
}

TEST_F(EventBusTest, ExactTypesOnlyAndEachHandlerGetsItsOwnCopy) {
    On([&](Ping p) {
        // Changes this handler's own copy; the next handler still reads 7.
        p.value = 99;
        trace.push_back(std::to_string(p.value));
    });
    On([&](Ping p) { trace.push_back(std::to_string(p.value)); });
    bus->Fire(DerivedPing{});
    EXPECT_TRUE(trace.empty());
    bus->Fire(Ping{7});
    EXPECT_EQ(trace, (std::vector<std::string>{"99", "7"}));
    bus->Fire(Pong{});  // nobody listens: nothing happens
}

TEST_F(EventBusTest, NestingStopsAt128WithAnErrorOnTheConsole) {
    int deepest = 0;
    int returned = 0;
    // Each call fires the next number, so the value equals the nesting depth. Depth 128 runs, its
    // attempt at 129 is refused, and all 128 calls then return normally.
    On([&](Ping p) {
        deepest = std::max(deepest, p.value);
        bus->Fire(Ping{p.value + 1});
        ++returned;
    });
    bus->Fire(Ping{1});
    EXPECT_EQ(deepest, 128);
    EXPECT_EQ(returned, 128);  // the handler that made the refused fire carried on
    auto errors = console->Messages(engine::ConsoleEntryType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Max eventbus stack reached, ignoring firing of an event of type Ping");
}

TEST_F(EventBusTest, FiresFromAnotherThreadDeliverNothing) {
    On([&](Ping) { trace.push_back("called"); });
    // Joined before the checks, so the trace and the console are read after the other thread has
    // ended. The fire is refused there, not queued for the main thread.
    std::thread([&] { bus->Fire(Ping{}); }).join();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(
        console->Messages(engine::ConsoleEntryType::Error),
        std::vector<std::string>{"Synchronous event Fire method can't be called from outside of the Main Thread"});
}

TEST_F(EventBusTest, ANullHandlerOrAChannelWithNoSlotIsRefusedWithALoggedError) {
    ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
    // An empty action is logged and not stored, so the fire below has nothing to call.
    bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(owner.get()), EventAction<Ping>());
    EXPECT_TRUE(console->Contains("Subscriber action of event type Ping can't be null"));
    EXPECT_TRUE(console->Contains("action"));
    bus->Fire(Ping{});

    // Refused in the same manner. Firing on that channel is then harmless and reaches nobody.
    bus->Subscribe<Ping>(255, ObjectLinkHandler<Owner>(owner.get()),
                         EventAction<Ping>([&](Ping) { trace.push_back("heard"); }));
    EXPECT_TRUE(console->Contains("Subscriber of event type Ping asked for channel 255, which has no slot"));
    bus->Fire<Ping>(255, Ping{});
    EXPECT_TRUE(trace.empty());
}

// A fire walks the subscribers in place; a handler that changes them and fires the same event
// again must leave each fire its own list, and dead owners found on the way are dropped.
TEST_F(EventBusTest, ChangesDuringANestedFireOfTheSameEventKeepEachFiresOwnList) {
    auto* go = engine::GameObject::Create("listener");
    auto* doomed = go->AddComponent<Listener>();
    EventAction<Ping> second([&](Ping p) { trace.push_back("second" + std::to_string(p.value)); });
    // The outer fire starts with first, doomed and second. Its first handler removes second, adds
    // late and destroys the owner of doomed, so the inner fire runs first1 and late1. Back
    // outside, doomed is passed over because its owner is dead, second0 still runs, and late is
    // not called.
    On([&](Ping p) {
        trace.push_back("first" + std::to_string(p.value));
        if (p.value != 0) return;
        bus->Unsubscribe(second);
        On([&](Ping q) { trace.push_back("late" + std::to_string(q.value)); });
        engine::Object::DestroyImmediate(go);
        bus->Fire(Ping{1});
    });
    // Subscribed between the two others, so the dead owner is met in the middle of the walk and
    // not at its end.
    BehaviourEventBusExtensions::EventSubscribe<Ping>(doomed,
                                                      EventAction<Ping>([&](Ping) { trace.push_back("doomed"); }));
    bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(owner.get()), second);
    bus->Fire(Ping{0});
    EXPECT_EQ(trace, (std::vector<std::string>{"first0", "first1", "late1", "second0"}));
    trace.clear();
    bus->Fire(Ping{2});
    EXPECT_EQ(trace, (std::vector<std::string>{"first2", "late2"}));
}

namespace {
// An owner link of a kind the bus has no shortcut for: it is asked through its own tests.
struct SwitchLink final : ILinkHandler {
    // Holds pointers, so a test can flip its flags after subscribing and the bus sees the change.
    // The flags must outlive the subscription.
    SwitchLink(const bool* active, const bool* destroyed) : active_(active), destroyed_(destroyed) {}
    // Destroyed overrides active, so a link can never report both.
    bool IsActive() const override { return *active_ && !*destroyed_; }
    bool IsDestroyed() const override { return *destroyed_; }

private:
    const bool* active_;
    const bool* destroyed_;
};
}  // namespace

TEST_F(EventBusTest, EveryKindOfOwnerIsHeardWhileItLivesAndNotOnceItIsGone) {
    auto* sceneObject = engine::GameObject::Create("object");
    auto* recycled = engine::GameObject::Create("pooled");
    auto* component = engine::GameObject::Create("component")->AddComponent<Listener>();
    auto service = std::make_shared<Owner>();
    bool active = true;
    bool destroyed = false;
    // One kind of owner: how to subscribe with it and how to make it go away. For a recycled copy,
    // being marked is enough to count as gone, although the object is not destroyed.
    struct Row {
        std::string name;
        std::function<void(EventAction<Ping>)> subscribe;
        std::function<void()> end;
    };
    const std::vector<Row> rows = {
        {"service", [&](EventAction<Ping> a) { bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(service.get()), a); },
         [&] { service.reset(); }},
        {"scene object",
         [&](EventAction<Ping> a) { bus->Subscribe<Ping>(ObjectLinkHandler<engine::GameObject>(sceneObject), a); },
         [&] { engine::Object::DestroyImmediate(sceneObject); }},
        {"recycled copy",
         [&](EventAction<Ping> a) { bus->Subscribe<Ping>(ObjectLinkHandler<engine::GameObject>(recycled), a); },
         [&] { engine::Object::MarkRecycled(recycled); }},
        {"component", [&](EventAction<Ping> a) { bus->Subscribe<Ping>(BehaviourLinkHandler(component), a); },
         [&] { engine::Object::DestroyImmediate(component->gameObject()); }},
        {"own link", [&](EventAction<Ping> a) { bus->Subscribe<Ping>(SwitchLink(&active, &destroyed), a); },
         [&] { destroyed = true; }},
    };
    for (const Row& row : rows) row.subscribe(EventAction<Ping>([&, name = row.name](Ping) { trace.push_back(name); }));
    std::vector<std::string> living;
    for (const Row& row : rows) living.push_back(row.name);
    // Owners end in the order they subscribed, so removing the first name from the expected list
    // matches the owner just ended. Firing before each end also shows that losing one owner leaves
    // the rest connected.
    for (const Row& row : rows) {
        trace.clear();
        bus->Fire(Ping{});
        EXPECT_EQ(trace, living) << "before the " << row.name << " goes";
        row.end();
        living.erase(living.begin());
    }
    trace.clear();
    bus->Fire(Ping{});
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, AnOwnLinkThatIsInactiveSleepsAndOneThatIsDestroyedIsDroppedForGood) {
    bool active = true;
    bool destroyed = false;
    bus->Subscribe<Ping>(SwitchLink(&active, &destroyed), EventAction<Ping>([&](Ping) { trace.push_back("heard"); }));
    // Inactive for one fire, which passes over the link but keeps it; the next fire is heard.
    active = false;
    bus->Fire(Ping{});
    active = true;
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"heard"});
    destroyed = true;
    bus->Fire(Ping{});
    destroyed = false;  // dropped when found destroyed, so not heard again
    bus->Fire(Ping{});
    EXPECT_EQ(trace, std::vector<std::string>{"heard"});
}

TEST_F(EventBusTest, AStopEndsItsOwnFireEvenWhenTheHandlerFiresTheSameEventAfterAsking) {
    On([&](Ping p) {
        trace.push_back("first" + std::to_string(p.value));
        if (p.value != 0) return;
        // The request belongs to the outer fire and has to survive the inner one, which starts
        // with no stop of its own. So second1 runs and second0 does not.
        bus->StopCurrentEventPropagation();
        bus->Fire(Ping{1});  // a fire of its own, not stopped
    });
    On([&](Ping p) { trace.push_back("second" + std::to_string(p.value)); });
    bus->Fire(Ping{0});
    EXPECT_EQ(trace, (std::vector<std::string>{"first0", "first1", "second1"}));
}

// Each level of a nested fire changes the list again: every level must go on walking the list it
// began with, and the buffers they walk must live until they are done.
TEST_F(EventBusTest, ChangesMadeAtEachLevelOfANestedFireKeepEveryLevelsList) {
    EventAction<Ping> second([&](Ping p) { trace.push_back("second" + std::to_string(p.value)); });
    On([&](Ping p) {
        trace.push_back("first" + std::to_string(p.value));
        if (p.value == 0) {
            // Changes the list for the first time. The outer fire stays on first and second, while
            // the fire of 1 sees first, second and late.
            On([&](Ping q) { trace.push_back("late" + std::to_string(q.value)); });
            bus->Fire(Ping{1});
        } else if (p.value == 1) {
            // Changes it again while two fires are still walking older lists. The fire of 2 sees
            // first, late and later; then the middle fire finishes with second1 and late1, and the
            // outer one with second0.
            bus->Unsubscribe(second);
            On([&](Ping q) { trace.push_back("later" + std::to_string(q.value)); });
            bus->Fire(Ping{2});
        }
    });
    bus->Subscribe<Ping>(ObjectLinkHandler<Owner>(owner.get()), second);
    bus->Fire(Ping{0});
    EXPECT_EQ(trace, (std::vector<std::string>{"first0", "first1", "first2", "late2", "later2", "second1", "late1",
                                               "second0"}));
    trace.clear();
    // The value 3 takes neither branch, so this shows the final list unchanged: second is gone and
    // both additions remain, in the order they were made.
    bus->Fire(Ping{3});
    EXPECT_EQ(trace, (std::vector<std::string>{"first3", "late3", "later3"}));
}
