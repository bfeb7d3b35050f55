/*
 * Steps the engine frame by frame and checks what the engine bridge makes of it: time events
 * around the script callbacks, hooks in the player loop, application notifications passed on as
 * bus events, and the teardown on quit. Handlers, script callbacks and unloading services append
 * to one shared trace, so order is checked by comparing whole lists of strings. The fixture sets
 * up a log service and a listener but no bridge; each test that needs one installs it at the point
 * that suits it, because the bridge hooks into the loop that is current at that moment.
 */
#include "framework/services/engine/EngineService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/logging/LogEngineService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/task/TaskExtensions.h"
#include "platform/async/TaskRunner.h"
#include "platform/loop/Application.h"
#include "platform/loop/PlayerLoop.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "support/ServiceEngineWorld.h"

using namespace engine;
using namespace Kestro::Services;
using namespace Kestro::TimeHandler;

namespace {
// Lives for the whole test program, so SetUp clears it; a test that rebuilds the engine clears it
// again itself.
std::vector<std::string> g_trace;

// Records the time events and its own script callbacks, in the order they come.
class Recorder : public Behaviour {
public:
    void Awake() override {
        On<TimePreUpdateEvent>("PreUpdate");
        On<TimeUpdateEvent>("Update");
        On<TimePostUpdateEvent>("PostUpdate");
        On<TimePreFixedUpdateEvent>("PreFixed");
        On<TimeFixedUpdateEvent>("Fixed");
        On<TimePreCollisionsUpdateEvent>("PreCollisions");
        On<TimePostCollisionsUpdateEvent>("PostCollisions");
        On<TimePostFixedUpdateEvent>("PostFixed");
    }
    void FixedUpdate() override { g_trace.push_back("script Fixed"); }
    void Update() override { g_trace.push_back("script Update"); }
    void LateUpdate() override { g_trace.push_back("script Late"); }

    // One entry for each time event in delivery order; the script callbacks add none. A frame with
    // n fixed steps therefore leaves 5n + 3 entries.
    std::vector<float> deltas;

private:
    template <class E>
    void On(std::string name) {
        // The handler keeps its own copy of the name, since it runs long after On has returned,
        // and a pointer to the recorder, which must still exist whenever an event is delivered.
        BehaviourEventBusExtensions::EventSubscribe<E>(this, EventAction<E>([this, name](E e) {
                                                           g_trace.push_back(name);
                                                           deltas.push_back(e.DeltaTime);
                                                       }),
                                                       0, true);
    }
};

// Writes its name to the trace when the container unloads it. The container registers services by
// type, so two derived types are needed to see the order of two unloads.
class Unloading : public IServiceUnload {
public:
    explicit Unloading(std::string name) : name_(std::move(name)) {}
    void Unload() override { g_trace.push_back("unload " + name_); }

private:
    std::string name_;
};
class FirstService : public Unloading {
public:
    FirstService() : Unloading("first") {}
};
class SecondService : public Unloading {
public:
    SecondService() : Unloading("second") {}
};

// Owns subscriptions that tests make on the bus.
class Listener : public Behaviour {};

class EngineServiceTest : public testing_support::ServiceEngineTest {
protected:
    void SetUp() override {
        testing_support::ServiceEngineTest::SetUp();
        g_trace.clear();
        ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
        listener = GameObject::Create("listener")->AddComponent<Listener>();
    }
    template <class E>
    void Listen(std::function<void(E)> handler) {
        BehaviourEventBusExtensions::EventSubscribe<E>(listener, EventAction<E>(std::move(handler)), 0, true);
    }
    template <class E>
    void Trace(const std::string& name) {
        Listen<E>([name](E) { g_trace.push_back(name); });
    }
    // Takes the types of the direct children only, in loop order, so that a phase can be compared
    // as a whole and an extra, lost or moved step shows up.
    static std::vector<std::type_index> Steps(const LoopStep& phase) {
        std::vector<std::type_index> out;
        for (const auto& s : phase.subSteps) out.push_back(s.type);
        return out;
    }

    Listener* listener = nullptr;
};

using Hooks = EngineService;
}  // namespace

// The fixed steps that fit into the frame run first, each as a full group of six entries, and the
// frame's five entries follow once. With a step of 0.02 s, a frame of 0.06 s gives 3 x 6 + 5 = 23
// entries, and one of 0.01 s gives only the last five. Each case starts from a reset engine, so no
// time left over from the case before can add a fixed step.
TEST_F(EngineServiceTest, EachFrameAnnouncesItsFixedStepsThenItsFrameAroundTheScripts) {
    struct Case {
        float frame;
        int fixedSteps;
    };
    // Fixed step 0.02 s; the first frame of each case.
    for (Case c : {Case{0.01f, 0}, Case{0.02f, 1}, Case{0.06f, 3}}) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        // The container refers to the bridge without owning it: it goes before the scenes do.
        ServiceContainer::Dispose();
        Engine::Reset();
        Engine::UseFixedFrameStep(c.frame);
        TaskRunner::InstallIntoCurrentLoop();
        Recorder* recorder = GameObject::Create("recorder")->AddComponent<Recorder>();
        testing_support::InstallEngineBridge();
        // Drops whatever the set-up may have traced, so that only the one frame below is compared.
        g_trace.clear();
        StepFrame();

        std::vector<std::string> expected;
        for (int i = 0; i < c.fixedSteps; ++i)
            for (const char* e : {"PreFixed", "Fixed", "script Fixed", "PreCollisions", "PostCollisions", "PostFixed"})
                expected.push_back(e);
        for (const char* e : {"PreUpdate", "Update", "script Update", "PostUpdate", "script Late"})
            expected.push_back(e);
        EXPECT_EQ(g_trace, expected);
        // Fixed events carry the fixed step, frame events the frame's delta.
        std::vector<float> deltas(static_cast<size_t>(c.fixedSteps) * 5, 0.02f);
        // Fixed events come first in the trace, so the three frame events go at the end: for 0.06
        // s that is fifteen times 0.02 and then three times 0.06.
        deltas.insert(deltas.end(), 3, c.frame);
        // Has to stop the test on a mismatch, because the loop below indexes the recorded list by
        // the expected size.
        ASSERT_EQ(recorder->deltas.size(), deltas.size());
        for (size_t i = 0; i < deltas.size(); ++i) EXPECT_FLOAT_EQ(recorder->deltas[i], deltas[i]);
    }
}

// The runner's own steps stay outermost in the fixed and frame phases. The hooks sit inside them,
// directly before or after the engine step they announce: fixed update before the scripts,
// pre-collisions after them, and both post hooks after the end of the fixed step.
TEST_F(EngineServiceTest, TheHooksStandNextToTheEngineStepsAmongTheRunnersSteps) {
    testing_support::InstallEngineBridge();
    LoopStep loop = PlayerLoop::Current();
    using Head = TaskLoopStep<LoopTiming::FixedFrame>;
    using Tail = TaskLoopStep<LoopTiming::LastFixedFrame>;
    EXPECT_EQ(Steps(*PlayerLoop::FindPhase<Loop::FixedFrame>(loop)),
              (std::vector<std::type_index>{
                  typeid(Head), typeid(Hooks::EngineServiceLoopFixedUpdateHook), typeid(Loop::ScriptsFixedUpdate),
                  typeid(Hooks::EngineServiceLoopPreCollisionsUpdateHook), typeid(Loop::FixedSystems),
                  typeid(Loop::PhysicsSimulation), typeid(Loop::CollisionCallbacks), typeid(Loop::EndOfFixedStep),
                  typeid(Hooks::EngineServiceLoopPostCollisionsUpdateHook),
                  typeid(Hooks::EngineServiceLoopPostFixedUpdateHook), typeid(Tail)}));
    EXPECT_EQ(Steps(*PlayerLoop::FindPhase<Loop::Frame>(loop)),
              (std::vector<std::type_index>{typeid(TaskLoopStep<LoopTiming::Frame>),
                                            typeid(Hooks::EngineServiceLoopUpdateHook), typeid(Loop::ScriptsUpdate),
                                            typeid(Loop::FrameSystems), typeid(TaskLoopStep<LoopTiming::LastFrame>)}));
    // Index 1 means directly behind the first step of the late phase.
    EXPECT_EQ(
        PlayerLoop::IndexOf<Hooks::EngineServiceLoopPostUpdateHook>(*PlayerLoop::FindPhase<Loop::LateFrame>(loop)), 1);
    EXPECT_EQ(PlayerLoop::FindPhase<Loop::EndOfFrame>(loop)->subSteps.size(), 4u);  // untouched
}

// Calls the insertion directly on a hand-made phase of two steps. The conditions are compared as
// function pointers and are not run; one returns false and the other true, so they are two
// distinct functions.
TEST_F(EngineServiceTest, AnInsertedStepTakesTheLoopConditionOfItsLeftNeighbour) {
    struct Marker {};
    LoopStep phase;
    phase.subSteps.push_back(LoopStep::Of<Loop::ScriptsUpdate>({}, [] { return false; }));
    phase.subSteps.push_back(LoopStep::Of<Loop::FrameSystems>({}, [] { return true; }));
    // Index 0 has no left neighbour and so gets no condition, index 1 takes that of ScriptsUpdate,
    // and index 2, one past the last step, appends and takes that of FrameSystems.
    for (int index : {0, 1, 2}) {
        // The result is a new phase and the one passed in keeps its two steps, which is why each
        // pass ends with three.
        LoopStep out = EngineService::InsertLoopSubSystem([] {}, typeid(Marker), phase, index);
        ASSERT_EQ(out.subSteps.size(), 3u);
        const LoopStep& hook = out.subSteps[static_cast<size_t>(index)];
        EXPECT_TRUE(hook.Is<Marker>());
        EXPECT_TRUE(hook.subSteps.empty());
        EXPECT_EQ(hook.loopCondition,
                  index == 0 ? nullptr : phase.subSteps[static_cast<size_t>(index) - 1].loopCondition);
    }
}

// A hook needs its engine step as an anchor. With ScriptsUpdate taken out, the update hook is left
// out without a log entry, while the hook in the late phase still goes in.
TEST_F(EngineServiceTest, APhaseWithoutItsEngineStepGetsNoHook) {
    LoopStep loop = PlayerLoop::Current();
    auto& frame = PlayerLoop::FindPhase<Loop::Frame>(loop)->subSteps;
    frame.erase(frame.begin() + PlayerLoop::IndexOf<Loop::ScriptsUpdate>(*PlayerLoop::FindPhase<Loop::Frame>(loop)));
    // The edited loop is a local copy, so it must be made current before the bridge is installed,
    // or the bridge would still find the anchor.
    PlayerLoop::SetCurrent(loop);
    testing_support::InstallEngineBridge();
    LoopStep after = PlayerLoop::Current();
    EXPECT_EQ(PlayerLoop::IndexOf<Hooks::EngineServiceLoopUpdateHook>(*PlayerLoop::FindPhase<Loop::Frame>(after)), -1);
    EXPECT_GE(
        PlayerLoop::IndexOf<Hooks::EngineServiceLoopPostUpdateHook>(*PlayerLoop::FindPhase<Loop::LateFrame>(after)), 0);
    EXPECT_EQ(console->Entries().size(), 0u);
}

TEST_F(EngineServiceTest, TheApplicationsNotificationsComeBackAsEvents) {
    testing_support::InstallEngineBridge();
    SceneManager::RegisterScene("Bootstrap", nullptr);
    // Second to be registered, hence the scene index 1 in the expected trace.
    SceneManager::RegisterScene("Home", nullptr);
    Listen<EngineAppFocusEvent>(
        [](EngineAppFocusEvent e) { g_trace.push_back(std::string("focus ") + (e.hasFocus ? "1" : "0")); });
    Listen<EngineAppPauseEvent>(
        [](EngineAppPauseEvent e) { g_trace.push_back(std::string("pause ") + (e.hasPaused ? "1" : "0")); });
    Listen<EngineSceneLoadedEvent>([](EngineSceneLoadedEvent e) {
        g_trace.push_back("loaded " + e.sceneName + " " + std::to_string(e.sceneIndex) +
                          (e.loadMode == LoadSceneMode::Additive ? " additive" : " single"));
    });
    // Looks at the console while the event is being delivered; a check after the call could not
    // tell whether the warning came before the event or after it.
    Listen<EngineAppLowMemoryEvent>([this](EngineAppLowMemoryEvent) {
        g_trace.push_back(std::string("low memory, warned before: ") +
                          (console->Contains("Low memory detected") ? "yes" : "no"));
    });
    Application::SetFocus(false);
    Application::SetPaused(true);
    SceneManager::LoadScene("Home", LoadSceneMode::Additive);
    Application::NotifyLowMemory();
    // No frame is stepped between the calls and this check, so the events have to be delivered
    // within the notifications themselves.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"focus 0", "pause 1", "loaded Home 1 additive",
                                                 "low memory, warned before: yes"}));
    EXPECT_EQ(Resources::UnloadUnusedAssetsRequests(), 1);
    EXPECT_EQ(console->Count(ConsoleEntryType::Warning), 1u);
}

// The request is made in the middle of a frame but acted on at its end. Then the order is: the
// request event, the quit event with the objects still alive, the services unloaded last
// registered first, and the objects destroyed. Step answers false once the application has quit.
TEST_F(EngineServiceTest, QuittingAnnouncesDisposesAndDestroysEverythingAtTheEndOfTheFrame) {
    EngineService* bridge = testing_support::InstallEngineBridge();
    ServiceContainer::RegisterService<FirstService>();
    ServiceContainer::RegisterService<SecondService>();
    CancellationToken token = IServiceTaskExtensions::GetDestroyCancellationToken();
    EXPECT_EQ(token, bridge->GetDestroyCancellationToken());
    Scene& level = SceneManager::CreateScene("Level", 1);
    // A Ref turns false when its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> inLevel = GameObject::Create("in level", &level);
    Ref<GameObject> kept = bridge->gameObject();
    GameObject* hidden = GameObject::Create("hidden", &level);
    hidden->SetActive(false);
    Ref<GameObject> hiddenRef = hidden;
    Trace<AppQuitRequestedEvent>("requested");
    Listen<AppQuitEvent>([&](AppQuitEvent) {
        g_trace.push_back(std::string("quit, objects still there: ") + (inLevel && kept ? "yes" : "no"));
    });
    // Asked for from inside an event delivery: nothing is torn down under it.
    Listen<TimeUpdateEvent>([](TimeUpdateEvent) { Application::Quit(); });
    // Subscribed after the handler that calls Quit, so its entry proves that the delivery ran on
    // to the end.
    Trace<TimeUpdateEvent>("later handler still delivered");

    EXPECT_FALSE(Engine::Step());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"later handler still delivered", "requested",
                                                 "quit, objects still there: yes", "unload second", "unload first"}));
    EXPECT_FALSE(kept);
    EXPECT_FALSE(inLevel);
    EXPECT_TRUE(hiddenRef);  // only active objects are destroyed
    // The token was copied out before the quit and can still be asked after the bridge is gone.
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_FALSE(ServiceContainer::HasInstance());
    EXPECT_TRUE(Application::HasQuit());
    // Read again after the quit: neither the runner's steps nor the update hook may remain in the
    // loop.
    LoopStep loop = PlayerLoop::Current();
    EXPECT_FALSE(TaskRunner::IsInstalledIn(loop));
    EXPECT_EQ(PlayerLoop::IndexOf<Hooks::EngineServiceLoopUpdateHook>(*PlayerLoop::FindPhase<Loop::Frame>(loop)), -1);
}

TEST_F(EngineServiceTest, ACancelledQuitKeepsEverythingAndTheNextRequestIsAskedAgain) {
    EngineService* bridge = testing_support::InstallEngineBridge();
    int requests = 0;
    bool cancel = true;
    Listen<AppQuitRequestedEvent>([&](AppQuitRequestedEvent) {
        ++requests;
        // The veto has to come from inside the request event, while the bridge is still waiting
        // for the answer.
        if (cancel) bridge->CancelAppQuit();
    });
    Trace<AppQuitEvent>("quit");
    Application::Quit();
    EXPECT_TRUE(Engine::Step());
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_FALSE(bridge->Quitting());
    EXPECT_TRUE(ServiceContainer::IsLoaded<IEngineService>());
    // An ordinary frame must not bring the cancelled request back; the count of 2 at the end would
    // be 3 if it did.
    StepFrame();
    cancel = false;
    Application::Quit();
    EXPECT_FALSE(Engine::Step());
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"quit"}));
}

TEST_F(EngineServiceTest, ARequestAfterTheQuitHasStartedIsRefusedSilently) {
    EngineService* bridge = testing_support::InstallEngineBridge();
    Application::Quit();
    // Handles the request at once, without running a frame.
    Application::ProcessQuitRequest();
    ASSERT_TRUE(bridge->Quitting());
    // Quitting has disposed the container, so a service is registered again to have one for the
    // subscription below.
    ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
    Trace<AppQuitRequestedEvent>("requested");
    // Asked directly, as the application would ask; false refuses, and the empty trace shows that
    // no second request event went out.
    EXPECT_FALSE(bridge->OnEngineApplicationWantsToQuit());
    EXPECT_TRUE(g_trace.empty());
}
