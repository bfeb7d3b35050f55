// Event fire cost against a plain vector of std::function, and a container resolution.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/IEventBusService.h"

using namespace Kestro::Services;

namespace {
struct Tick {
    float dt;
};
struct Owner : IService {};
struct Sink {
    float total = 0;
    void On(Tick t) { total += t.dt; }
};

// One sink per handler on both sides, so neither side's handlers queue on one shared counter. Each bus
// handler has its own owner, as each service subscribing in the game does, so the owner checks do not
// all read one shared count.
void BM_BusFire(benchmark::State& state) {
    ServiceContainer::Dispose();
    auto& bus = ServiceContainer::Get<IEventBusService>();
    const auto n = state.range(0);
    std::vector<Sink> sinks(static_cast<size_t>(n));
    std::vector<std::shared_ptr<Owner>> owners;
    for (auto& sink : sinks) {
        owners.push_back(std::make_shared<Owner>());
        bus.Subscribe<Tick>(ObjectLinkHandler<Owner>(owners.back().get()), EventAction<Tick>::Bind<&Sink::On>(&sink));
    }
    for (auto _ : state) {
        bus.Fire(Tick{0.016f});
        benchmark::ClobberMemory();
    }
    for (auto& sink : sinks) benchmark::DoNotOptimize(sink.total);
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ServiceContainer::Dispose();
}

void BM_PlainFunctionVector(benchmark::State& state) {
    const auto n = state.range(0);
    std::vector<Sink> sinks(static_cast<size_t>(n));
    std::vector<std::function<void(Tick)>> handlers;
    for (auto& sink : sinks) handlers.emplace_back([&sink](Tick t) { sink.On(t); });
    for (auto _ : state) {
        Tick t{0.016f};
        for (auto& h : handlers) h(t);
        benchmark::ClobberMemory();
    }
    for (auto& sink : sinks) benchmark::DoNotOptimize(sink.total);
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class IThing : public virtual IService {};
class Thing : public IThing {};

void BM_ContainerGet(benchmark::State& state) {
    ServiceContainer::Dispose();
    ServiceContainer::RegisterService<IThing, Thing>();
    for (auto _ : state) benchmark::DoNotOptimize(&ServiceContainer::Get<IThing>());
    ServiceContainer::Dispose();
}
}  // namespace

BENCHMARK(BM_BusFire)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_PlainFunctionVector)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_ContainerGet);
BENCHMARK_MAIN();
