// Colouring a shipped level as it loads: the generator over every stage, the colour maps and the
// difficulty shuffle of each stage. Per level, the median and the worst colouring of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "gameplay/levels/LevelRandom.h"
#include "gameplay/levels/LevelResources.h"
#include "gameplay/levels/StageColoring.h"
#include "platform/loop/Console.h"

using namespace Main::Scripts::Structures::LevelMap;
using Main::Scripts::Gameplay::Utilities::LevelRandom;

namespace {

const LevelResources& Resources() {
    static const LevelResources resources;
    return resources;
}

void ColourLevel(const LevelAsset& level, const Game::Structures::HandleDifficult::ShuffleInformation& table,
                 int index) {
    auto copy = level.Clone();
    copy->RegenerateFlagsAllStages();
    for (size_t s = 0; s < copy->Stages.size(); ++s) {
        auto colours = StageColoring::CreateMatchingColorTuples(*copy, static_cast<int>(s));
        benchmark::DoNotOptimize(colours);
        auto& stage = copy->Stages[s];
        StageColoring::ShuffleData(table, index, static_cast<int>(s), stage.Width, stage.Height, stage.Data);
    }
    benchmark::DoNotOptimize(copy);
}

void BM_ColourLevel(benchmark::State& state) {
    engine::Console::RemoveAllSinks();  // the shuffle lists each grid it touches
    const int number = static_cast<int>(state.range(0));
    const auto level = Resources().LoadLevelNumber(number);
    const auto table = Resources().LoadShuffleInformation();
    if (!level || !table) {
        state.SkipWithError("the level set is missing");
        return;
    }
    std::vector<double> samples;
    std::uint32_t seed = 0;
    for (auto _ : state) {
        LevelRandom::SetSeed(seed++);
        const auto start = std::chrono::steady_clock::now();
        ColourLevel(*level, *table, number - 1);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["worst_us"] = samples.back();
    int cells = 0;
    for (const auto& stage : level->Stages) cells += stage.Width * stage.Height;
    state.counters["cells"] = cells;
    state.SetLabel(level->name);
}

void Levels(benchmark::internal::Benchmark* bench) {
    for (int n = 1;
         Resources().Exists(LevelResources::LevelPath(n)) || Resources().Exists(LevelResources::LevelPath(n, true));
         ++n)
        bench->Arg(n);
}

BENCHMARK(BM_ColourLevel)->Apply(Levels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
