// The cost of the frame loop: one empty frame with the engine bridge installed (alone, and with
// the services that tick every frame), and 1,000 tasks each waiting one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "framework/services/container/ServiceContainer.h"
#include "framework/services/coroutine/CoroutineService.h"
#include "framework/services/engine/EngineService.h"
#include "framework/services/task/TaskService.h"
#include "framework/services/time/EngineTimeService.h"
#include "framework/services/timeevent/TimeEventService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/TaskRunner.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"

using namespace engine;
using namespace Kestro::Services;

namespace {
// Services are disposed before the engine they run on is reset. The task runner goes in last, so
// that it lands in the loop left by the reset, which is the one the benchmarks step.
void FreshEngine() {
    ServiceContainer::Dispose();
    Engine::Reset();
    Engine::UseFixedFrameStep(1.0f / 60.0f);
    TaskRunner::InstallIntoCurrentLoop();
}

// The bridge is a component, so it is made on a game object and handed to the container as a
// finished instance instead of being built by it.
void InstallBridge() {
    GameObject* object = GameObject::Create("EngineService");
    auto* bridge = object->AddComponent<EngineService>();
    SceneManager::DontDestroyOnLoad(object);
    ServiceContainer::RegisterServiceInstance<IEngineService, EngineService>(bridge);
}

void Teardown() {
    ServiceContainer::Dispose();
    Engine::Reset();
}

void BM_EmptyFrameWithBridge(benchmark::State& state) {
    FreshEngine();
    InstallBridge();
    for (auto _ : state) Engine::Step();
    Teardown();
}
BENCHMARK(BM_EmptyFrameWithBridge);

// The time above that of BM_EmptyFrameWithBridge is what the four extra services add to a frame.
void BM_EmptyFrameWithBridgeAndTickingServices(benchmark::State& state) {
    FreshEngine();
    ServiceContainer::RegisterService<ITaskService, TaskService>();
    ServiceContainer::RegisterService<ICoroutineService, CoroutineService>();
    ServiceContainer::RegisterService<ITimeService, EngineTimeService>();
    InstallBridge();
    ServiceContainer::RegisterService<ITimeEventService, TimeEventService>();
    for (auto _ : state) Engine::Step();
    Teardown();
}
BENCHMARK(BM_EmptyFrameWithBridgeAndTickingServices);

Task<> WaitOneFrame() { co_await NextFrame(); }

// Start 1,000 tasks, then run the frame that resumes them all.
void BM_ThousandTasksWaitingOneFrame(benchmark::State& state) {
    FreshEngine();
    InstallBridge();
    std::vector<Task<>> tasks;
    // Room for one full batch is taken before timing, so push_back never reallocates inside the
    // loop.
    tasks.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) tasks.push_back(WaitOneFrame());
        Engine::Step();
        // Destroying the finished tasks is part of the measured cost. The vector keeps its
        // capacity, and without the clear it would outgrow the reserved 1,000 in the second
        // iteration.
        tasks.clear();
    }
    // Counts tasks, not iterations, so the reported rate is per task.
    state.SetItemsProcessed(state.iterations() * 1000);
    Teardown();
}
BENCHMARK(BM_ThousandTasksWaitingOneFrame);
}  // namespace

BENCHMARK_MAIN();
