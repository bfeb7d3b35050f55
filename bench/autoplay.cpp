// Autoplay cost: the game logic of one frame (the engine's frame, the bot's own thinking left out)
// while the bot plays the largest shipped level over and over, mean and worst; and the frames per
// second of a whole headless autoplay run from level 1, bot included.
//
// Target: one frame of game logic under 1% of a 60 Hz frame (167 microseconds) on average.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/services/container/ServiceContainer.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/levels/LevelResources.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Camera.h"
#include "platform/ui/PointerEvents.h"
#include "startup/Autoplay.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"

namespace {

using Clock = std::chrono::steady_clock;

// This thread's CPU time: a frame's worst by wall time on a loaded machine is mostly waiting.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::filesystem::path FreshDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("petalpaint-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void StartGame(const std::string& name, std::uint32_t seed) {
    Kestro::Services::ServiceContainer::Dispose();
    engine::Engine::Reset();
    engine::Console::RemoveAllSinks();
    engine::DataFolder::SetPath(FreshDataDir(name));
    engine::Random::InitState(static_cast<int>(seed));
    engine::Engine::UseFixedFrameStep(1.0f / 60.0f);
    startup::RegisterGameContent();
    Bootstrap::InitTaskLoop();
    Bootstrap::Init();
    engine::SceneManager::LoadScene("Game");
}

void EndGame() {
    engine::Application::Quit();
    for (int i = 0; i < 10 && !engine::Application::HasQuit(); ++i) engine::Engine::Step();
    Kestro::Services::ServiceContainer::Dispose();
    engine::Engine::Reset();
}

// The level index with the most flowers and tube entries over all its stages.
int LargestLevelIndex() {
    const Main::Scripts::Structures::LevelMap::LevelResources resources;
    int best = 0;
    size_t most = 0;
    for (int n = 1;; ++n) {
        auto level = resources.LoadLevelNumber(n);
        if (!level) break;
        size_t pieces = 0;
        for (const auto& stage : level->Stages)
            for (const auto& cell : stage.Data)
                if (cell.Type == Main::Scripts::Structures::LevelMap::StageData::CellType::Coil ||
                    cell.Type == Main::Scripts::Structures::LevelMap::StageData::CellType::CoilLocked)
                    ++pieces;
                else if (cell.Type == Main::Scripts::Structures::LevelMap::StageData::CellType::Tube)
                    pieces += static_cast<size_t>(std::max(cell.Value, 0));
        if (pieces > most) {
            most = pieces;
            best = n - 1;
        }
    }
    return best;
}

void BM_AutoplayFrameOfTheLargestLevel(benchmark::State& state) {
    const int largest = LargestLevelIndex();
    StartGame("frame", 1);
    DataShortcut::Level().SetLevel(largest);
    Bootstrap::AfterSceneLoaded();
    startup::AutoplayBot bot({});
    // Later: once the first level is won, every copy a build needs is in the pool; the worst
    // frame before it is the scene's first build, which makes them all.
    double worst = 0.0, worstCpu = 0.0, worstLaterCpu = 0.0, total = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Won: the next level is the same one again.
        if (Core::State().CurrentState() != Kestro::Services::GameState::PLAYING &&
            DataShortcut::Level().Current() != largest)
            DataShortcut::Level().SetLevel(largest);
        const double startCpu = ThreadSeconds();
        const auto start = Clock::now();
        engine::Engine::Step();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = ThreadSeconds() - startCpu;
        worstCpu = std::max(worstCpu, cpu);
        if (bot.Wins() > 0) worstLaterCpu = std::max(worstLaterCpu, cpu);
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        total += seconds;
        ++frames;
        bot.Tick();
    }
    state.counters["mean_us"] = total / static_cast<double>(std::max<std::int64_t>(frames, 1)) * 1e6;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["worst_cpu_us"] = worstCpu * 1e6;
    state.counters["worst_later_cpu_us"] = worstLaterCpu * 1e6;
    state.counters["wins"] = bot.Wins();
    state.counters["level"] = largest + 1;
    EndGame();
}

// The pointer path's work for one tap on the largest level, the frame's game logic left out: the
// two raycasts a tap makes (down and up) at a flower, and at a point with nothing under it.
void BM_TapRaycastsOnTheLargestLevel(benchmark::State& state) {
    StartGame("tap", 1);
    DataShortcut::Level().SetLevel(LargestLevelIndex());
    Bootstrap::AfterSceneLoaded();
    for (int i = 0; i < 120; ++i) engine::Engine::Step();  // the board is built and shown
    // A flower the board camera sees: the first active collider.
    auto casters = engine::SceneManager::FindObjectsOfType<engine::PhysicsRaycaster>();
    engine::Camera* camera = casters.empty() ? nullptr : casters.front()->GetComponent<engine::Camera>();
    std::vector<engine::Collider*> colliders = engine::SceneManager::FindObjectsOfType<engine::Collider>();
    if (camera == nullptr || colliders.empty()) {
        state.SkipWithError("no board");
        EndGame();
        return;
    }
    const engine::Vector3 at = camera->WorldToScreenPoint(colliders.front()->transform()->Position());
    const engine::Vector2 flower{at.x, at.y};
    const engine::Vector2 nothing{1.0f, 1.0f};
    const engine::Vector2 point = state.range(0) == 0 ? flower : nothing;
    bool hit = false;
    for (auto _ : state) {
        hit = engine::PointerEvents::Raycast(point).has_value();
        benchmark::DoNotOptimize(engine::PointerEvents::Raycast(point));
    }
    state.counters["hit"] = hit;
    state.counters["colliders"] = static_cast<double>(colliders.size());
    state.SetLabel(state.range(0) == 0 ? "at a flower" : "at a corner");
    EndGame();
}

// The whole tap as the player meets it: from the touch through the pointer path (both raycasts,
// the handlers) to the flower taken and its flight started, over the bot's seeded play of level 40
// replayed; one iteration is one tap on a flower. Median and p99 of the thread's CPU time.
void BM_WholeTapOnLevel40(benchmark::State& state) {
    constexpr int level40 = 39;
    StartGame("whole-tap", 1);
    DataShortcut::Level().SetLevel(level40);
    Bootstrap::AfterSceneLoaded();
    std::vector<double> taps;
    bool tapped = false;
    startup::AutoplayOptions options;
    options.seed = 1;
    options.touch = [&](engine::Vector2 screen) {
        const double startCpu = ThreadSeconds();
        const auto start = Clock::now();
        engine::GameObject* taken = engine::PointerEvents::Tap(screen);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = ThreadSeconds() - startCpu;
        // Button touches (boosters, the win screen) are not taps on the board.
        if (engine::PointerEvents::HandlerFor<Main::Scripts::Gameplay::GridItem>(taken) == nullptr) return;
        taps.push_back(cpu);
        benchmark::DoNotOptimize(seconds);
        tapped = true;
    };
    startup::AutoplayBot bot(options);
    std::int64_t frames = 0;
    for (auto _ : state) {
        tapped = false;
        while (!tapped && frames < 2'000'000) {
            if (Core::State().CurrentState() != Kestro::Services::GameState::PLAYING &&
                DataShortcut::Level().Current() != level40)
                DataShortcut::Level().SetLevel(level40);
            engine::Engine::Step();
            bot.Tick();
            ++frames;
        }
        state.SetIterationTime(taps.empty() ? 0.0 : taps.back());
    }
    std::sort(taps.begin(), taps.end());
    auto at = [&](double q) {
        return taps.empty()
                   ? 0.0
                   : taps[std::min(taps.size() - 1, static_cast<size_t>(q * static_cast<double>(taps.size())))];
    };
    state.counters["median_cpu_us"] = at(0.5) * 1e6;
    state.counters["p99_cpu_us"] = at(0.99) * 1e6;
    state.counters["taps"] = static_cast<double>(taps.size());
    state.counters["wins"] = bot.Wins();
    EndGame();
}

void BM_AutoplayWholeRunFramesPerSecond(benchmark::State& state) {
    const auto levels = state.range(0);
    for (auto _ : state) {
        StartGame("run", 1);
        Bootstrap::AfterSceneLoaded();
        startup::AutoplayOptions options;
        options.levels = levels;
        startup::AutoplayBot bot(options);
        std::int64_t frames = 0;
        const auto start = Clock::now();
        while (!bot.Done() && frames < 2'000'000) {
            engine::Engine::Step();
            bot.Tick();
            ++frames;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["fps"] = static_cast<double>(frames) / seconds;
        state.counters["wins"] = bot.Wins();
        EndGame();
    }
}

}  // namespace

BENCHMARK(BM_AutoplayFrameOfTheLargestLevel)->UseManualTime()->Iterations(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapRaycastsOnTheLargestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeTapOnLevel40)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoplayWholeRunFramesPerSecond)->Arg(44)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
