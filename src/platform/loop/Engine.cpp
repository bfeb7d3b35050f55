/*
 * Steps the game one frame at a time: Step works out how long the frame lasted in nanoseconds,
 * passes that to Time and FrameStamp, then walks the current loop through PlayerLoop::Run. The
 * default loop built here turns its steps into calls on scripts, engine systems, tweens, scene
 * loads and pending destructions. Settings, the loop, the system lists and the running flags share
 * one EngineState. Script and system exceptions are caught and logged per callback, so the rest of
 * the frame goes on.
 */
#include "platform/loop/Engine.h"

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/async/MainThreadQueue.h"
#include "platform/async/TaskRunner.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/StaticResets.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/FrameStamp.h"
#include "platform/loop/PlayerLoop.h"
#include "platform/loop/Time.h"
#include "platform/loop/WallClock.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"

namespace engine {

namespace {
using SteadyClock = std::chrono::steady_clock;

struct System {
    SystemId id;
    std::function<void()> update;  // empty once removed
};

struct EngineState {
    bool fixedStep = true;
    float frameStep = 1.0f / 60.0f;
    // Extra real time waiting for the next frame; Step adds it once and clears it.
    std::int64_t stallNanos = 0;
    SteadyClock::time_point lastFrame = SteadyClock::now();
    bool running = false;
    std::shared_ptr<const LoopStep> loop;
    // Indexed by the numeric value of SystemTiming, so the size must match its enumerators.
    std::array<std::vector<System>, 3> systems;
    std::array<bool, 3> systemsRunning{};
    SystemId nextSystem = 1;
};
EngineState& State() {
    static EngineState state;
    return state;
}

// Rounds to whole microseconds first: the default 1/60 s becomes 16,667 µs, so 16,667,000 ns.
std::int64_t Nanos(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)) * 1000; }

template <class F>
void Guarded(Behaviour& b, F&& call) {
    // A script that throws is logged; the others still run, as they would in the engine.
    try {
        call(b);
    } catch (const std::exception& e) {
        Console::LogException(e);
    } catch (...) {
        Console::LogError("A script threw a non-standard exception");
    }
}

void RunStart(Behaviour& b) {
    Guarded(b, [](Behaviour& x) { x.RunStartIfNeeded(); });
}

// Walks the behaviours that exist when the step starts; ones made meanwhile wait for the next frame.
// Only behaviours whose class defines the hook are walked for it.
template <ScriptHook Hook>
void RunScripts(bool runStart) {
    const std::uint64_t before = Behaviour::NextCreationOrder();
    if (runStart) Behaviour::WalkStarts(before, &RunStart);
    Behaviour::WalkHook(Hook, before, [](Behaviour& b) {
        Guarded(b, [](Behaviour& x) {
            if constexpr (Hook == ScriptHook::FixedUpdate)
                x.FixedUpdate();
            else if constexpr (Hook == ScriptHook::Update)
                x.Update();
            else
                x.LateUpdate();
        });
    });
}

void RunSystems(SystemTiming timing) {
    auto slot = static_cast<size_t>(timing);
    EngineState& s = State();
    auto& list = s.systems[slot];
    // A callback that gets back here for the same timing returns at once; a nested sweep would
    // erase entries and shift the indices the outer loop still uses.
    if (s.systemsRunning[slot]) return;
    s.systemsRunning[slot] = true;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied: the callback may add systems, which moves the list.
        std::function<void()> update = list[i].update;
        if (!update) continue;
        try {
            update();
        } catch (const std::exception& e) {
            Console::LogException(e);
        } catch (...) {
            Console::LogError("An engine system threw a non-standard exception");
        }
    }
    // Entries emptied by RemoveSystem during the loop are swept only now, when no index into the
    // list is in use.
    std::erase_if(list, [](const System& x) { return !x.update; });
    s.systemsRunning[slot] = false;
}

std::shared_ptr<const LoopStep>& CurrentLoop() {
    auto& loop = State().loop;
    if (!loop) loop = std::make_shared<const LoopStep>(PlayerLoop::Default());
    return loop;
}
}  // namespace

// ---- PlayerLoop: the parts that know the engine ----

LoopStep PlayerLoop::Current() { return *CurrentLoop(); }

// Publishes a new object instead of editing the old one, which a running frame may still be
// walking.
void PlayerLoop::SetCurrent(LoopStep loop) { State().loop = std::make_shared<const LoopStep>(std::move(loop)); }

LoopStep PlayerLoop::Default() {
    LoopStep root;
    root.type = typeid(PlayerLoop);

    LoopStep start = LoopStep::Of<Loop::StartOfFrame>();
    start.subSteps.push_back(LoopStep::Of<Loop::DrainMainThread>([] { MainThreadQueue::Drain(); }));

    LoopStep early = LoopStep::Of<Loop::EarlyFrame>();
    early.subSteps.push_back(LoopStep::Of<Loop::SceneLoading>([] { SceneManager::ProcessLoads(); }));

    LoopStep fixed = LoopStep::Of<Loop::FixedFrame>({}, &Engine::FixedStepDue);
    fixed.subSteps.push_back(LoopStep::Of<Loop::ScriptsFixedUpdate>([] { RunScripts<ScriptHook::FixedUpdate>(true); }));
    fixed.subSteps.push_back(LoopStep::Of<Loop::FixedSystems>([] { RunSystems(SystemTiming::FixedStep); }));
    fixed.subSteps.push_back(LoopStep::Of<Loop::PhysicsSimulation>());
    fixed.subSteps.push_back(LoopStep::Of<Loop::CollisionCallbacks>());
    fixed.subSteps.push_back(LoopStep::Of<Loop::EndOfFixedStep>());

    LoopStep before = LoopStep::Of<Loop::BeforeFrame>();

    LoopStep frame = LoopStep::Of<Loop::Frame>();
    frame.subSteps.push_back(LoopStep::Of<Loop::ScriptsUpdate>([] { RunScripts<ScriptHook::Update>(true); }));
    frame.subSteps.push_back(LoopStep::Of<Loop::FrameSystems>([] {
        // Tweens move after the scripts' Update, on the frame's own deltas.
        TweenRunner::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
        RunSystems(SystemTiming::Frame);
    }));

    LoopStep late = LoopStep::Of<Loop::LateFrame>();
    // False leaves out the Start walk, which runs only ahead of FixedUpdate and Update.
    late.subSteps.push_back(LoopStep::Of<Loop::ScriptsLateUpdate>([] { RunScripts<ScriptHook::LateUpdate>(false); }));
    late.subSteps.push_back(LoopStep::Of<Loop::LateFrameSystems>([] { RunSystems(SystemTiming::LateFrame); }));

    LoopStep end = LoopStep::Of<Loop::EndOfFrame>();
    // Quitting comes before destroying, so destructions asked for while the quit is processed are
    // still pending for the next step; once HasQuit is true, Step runs no further frame.
    end.subSteps.push_back(LoopStep::Of<Loop::ApplicationQuit>([] { Application::ProcessQuitRequest(); }));
    end.subSteps.push_back(LoopStep::Of<Loop::DestroyObjects>([] { Object::ProcessPendingDestroys(); }));

    // Run goes through subSteps front to back, so this order is the order of the frame.
    root.subSteps = {std::move(start), std::move(early), std::move(fixed), std::move(before),
                     std::move(frame), std::move(late),  std::move(end)};
    return root;
}

// ---- Engine ----

void Engine::UseFixedFrameStep(float seconds) {
    State().fixedStep = true;
    State().frameStep = seconds > 0.0f ? seconds : 1.0f / 60.0f;
}

void Engine::UseRealClock() {
    State().fixedStep = false;
    // Restarts the measurement, so the first real-clock frame does not include the time spent
    // before this call.
    State().lastFrame = SteadyClock::now();
}

bool Engine::UsesFixedFrameStep() { return State().fixedStep; }
float Engine::FrameStep() { return State().frameStep; }

// Stalls add up until the next frame. With the default step, 0.5 s makes that frame 516,667,000 ns
// of real time, while the game clocks advance by at most the maximum delta.
void Engine::AddStall(float seconds) {
    if (seconds > 0.0f) State().stallNanos += Nanos(seconds);
}

bool Engine::Step() {
    EngineState& s = State();
    if (Application::HasQuit()) return false;
    if (s.running) throw InvalidOperationException("A frame cannot be run from inside a frame");
    s.running = true;

    std::int64_t real = 0;
    if (s.fixedStep) {
        real = Nanos(s.frameStep);
    } else {
        auto now = SteadyClock::now();
        real = std::chrono::duration_cast<std::chrono::nanoseconds>(now - s.lastFrame).count();
        s.lastFrame = now;
    }
    real += s.stallNanos;
    s.stallNanos = 0;
    // Time must move first, because the stamp below copies the new frame's number and deltas from
    // it.
    Time::BeginFrame(real);
    FrameStamp::Set(Time::FrameCount(), Time::DeltaTime(), Time::UnscaledDeltaTime());
    // A fixed wall clock (--clock) moves on with the frames, in a window as headless.
    if (WallClock::IsFixed()) WallClock::Advance(TimeSpan(real / 100));

    // Held for the whole frame: a step may replace the loop while it runs.
    std::shared_ptr<const LoopStep> loop = CurrentLoop();
    PlayerLoop::Run(*loop);

    s.running = false;
    return !Application::HasQuit();
}

// The frame in which the application quits is counted: a quit during the third of ten frames
// returns 3. Zero or negative n runs nothing.
int Engine::StepFrames(int n) {
    int ran = 0;
    for (; ran < n; ++ran) {
        if (Application::HasQuit()) break;
        Step();
    }
    return ran;
}

bool Engine::IsRunningFrame() { return State().running; }

SystemId Engine::AddSystem(SystemTiming timing, std::function<void()> update) {
    // Ids start at 1, so 0 tells the caller that nothing was added and matches no system in
    // RemoveSystem.
    if (!update) return 0;
    SystemId id = State().nextSystem++;
    State().systems[static_cast<size_t>(timing)].push_back({id, std::move(update)});
    return id;
}

// Searches every timing, since the id does not say which list holds it. Clearing the callback
// stops later calls at once; the entry itself is erased here only if its list is not being run,
// otherwise RunSystems erases it after its loop. An unknown id changes nothing.
void Engine::RemoveSystem(SystemId id) {
    for (size_t slot = 0; slot < State().systems.size(); ++slot) {
        auto& list = State().systems[slot];
        for (auto& system : list)
            if (system.id == id) system.update = nullptr;
        if (!State().systemsRunning[slot]) std::erase_if(list, [](const System& x) { return !x.update; });
    }
}

// Gives the loop a plain function to use as its condition, as NextFixedStep is private to Time and
// open to Engine as a friend. Each true answer uses up one step, so calling it just to look would
// lose that step.
bool Engine::FixedStepDue() { return Time::NextFixedStep(); }

void Engine::Reset() { StaticResets::ResetThrough(ResetStage::Run); }

namespace {
// The system lists and nextSystem are left alone, so ids already handed out stay valid and are not
// reused.
const StaticReset EngineReset("Engine", ResetStage::Run, [] {
    EngineState& s = State();
    s.loop.reset();
    s.fixedStep = true;
    s.frameStep = 1.0f / 60.0f;
    s.stallNanos = 0;
    s.running = false;
});
}  // namespace

}  // namespace engine
