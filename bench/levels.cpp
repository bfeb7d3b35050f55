// Colouring a shipped level as it loads: the generator over every stage, the colour maps and the
// difficulty shuffle of each stage. Per level, the median and the worst colouring of the run; then
// square stages of growing side.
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

// A square stage of flowers `side` cells wide, with scattered walls, holes and an upward tube, larger
// than any shipped one, so that the colouring's growth with the cells shows.
StageData SquareStage(int side) {
    using CellType = StageData::CellType;
    StageData stage;
    stage.Width = stage.Height = side;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            StageData::CellData cell;
            cell.Type = (r * 7 + c * 3) % 11 == 0 ? CellType::Wall
                        : (r + c) % 13 == 0       ? CellType::Empty
                                                  : CellType::Coil;
            if (r == 0 && c == side / 2) {
                cell.Type = CellType::Tube;
                cell.Direction = StageData::Direction::Up;
                cell.Value = 3;
            }
            stage.Data.push_back(cell);
        }
    return stage;
}

// Colouring one stage (the fill over every cell, then the difficulty shuffle of level 40's first
// stage) against its side; the counter per_cell_us is flat when the work grows with the cells.
void BM_ColourStageOfSide(benchmark::State& state) {
    engine::Console::RemoveAllSinks();
    const int side = static_cast<int>(state.range(0));
    const auto table = Resources().LoadShuffleInformation();
    if (!table) {
        state.SkipWithError("the difficulty table is missing");
        return;
    }
    const StageData layout = SquareStage(side);
    std::vector<double> samples;
    std::uint32_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StageData stage = layout;
        LevelRandom::SetSeed(seed++);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        stage.RegenerateFlags();
        StageColoring::ShuffleData(*table, 39, 0, stage.Width, stage.Height, stage.Data);
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(stage);
    }
    std::sort(samples.begin(), samples.end());
    const double cells = side * side;
    state.counters["cells"] = cells;
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["worst_us"] = samples.back();
    state.counters["per_cell_us"] = samples[samples.size() / 2] / cells;
}

BENCHMARK(BM_ColourStageOfSide)->DenseRange(8, 20, 2)->Unit(benchmark::kMicrosecond);

// The draws alone that colouring the same stage makes: each fill step shuffles every candidate
// left with the shared generator, so this part grows with the square of the cells whatever the
// fill decides.
void BM_ShuffleDrawsOfSide(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    StageData stage = SquareStage(side);
    size_t count = 0;
    for (const auto& cell : stage.Data)
        count += cell.Type == StageData::CellType::Tube ? static_cast<size_t>(cell.Value)
                 : cell.Type == StageData::CellType::Wall || cell.Type == StageData::CellType::Empty ? 0
                                                                                                     : 1;
    std::vector<Main::Scripts::Gameplay::Utilities::Position> candidates;
    std::vector<double> samples;
    std::uint32_t seed = 0;
    for (auto _ : state) {
        candidates.assign(count, {0, 0});
        for (size_t i = 0; i < count; ++i) candidates[i] = {static_cast<int>(i), 0};
        LevelRandom::SetSeed(seed++);
        const auto start = std::chrono::steady_clock::now();
        while (!candidates.empty()) {
            LevelRandom::Shuffle(candidates);
            candidates.pop_back();
        }
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(candidates);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["candidates"] = static_cast<double>(count);
    state.counters["median_us"] = samples[samples.size() / 2];
}

BENCHMARK(BM_ShuffleDrawsOfSide)->DenseRange(8, 20, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
