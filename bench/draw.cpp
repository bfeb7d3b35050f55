// Drawing cost, each figure beside the copy of one frame of the same size (a memcpy of its
// pixels) measured in the same run, since the machine's speed varies from run to run:
// - one frame of the largest shipped level (level 40), settled, drawn again where it changed or
//   from scratch, at the phone's 1080 x 1920 and at a window's 540 x 960;
// - every frame of a seeded autoplay of that level, drawn as a running window draws it (mean,
//   p99 and worst).
// With PETALPAINT_BENCH_SLOWEST=N set, the N slowest frames of each autoplay are listed on
// stderr with where their time went, to find what a slow frame is doing, and
// PETALPAINT_BENCH_SHOTS=76,1353 writes those frames as PNGs to see them. With
// PETALPAINT_BENCH_NARROW=1 the pixel kernels keep to 16-byte lanes where the machine has wider.
//
// Target: a frame at most 4 frame copies, so a window keeps 60 Hz with room to spare.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/data/DataShortcut.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/core/Random.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Screen.h"
#include "platform/window/Raster.h"
#include "platform/window/Screenshot.h"
#include "startup/Autoplay.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"

namespace {

constexpr int LargestLevelIndex = 39;  // level 40

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The median of many copies of a frame's pixels, in seconds.
double FrameCopySeconds(int width, int height) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<std::uint32_t> from(n, 0xff123456u), to(n, 0);
    std::vector<double> times;
    for (int i = 0; i < 64; ++i) {
        from[static_cast<size_t>(i)] = static_cast<std::uint32_t>(i);
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), n * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        times.push_back(Seconds(start));
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The kernels' lanes as asked, shown beside the figures (wide_lanes 1: 32-byte).
void ChooseLanes(benchmark::State& state) {
    const char* narrow = std::getenv("PETALPAINT_BENCH_NARROW");
    engine::raster::UseWideLanes(narrow == nullptr || std::strcmp(narrow, "1") != 0);
    state.counters["wide_lanes"] = engine::raster::WideLanes() ? 1 : 0;
}

// PETALPAINT_BENCH_SHOTS=76,1353 writes those frames of the playthrough as PNGs (frame-76-540x960.png)
// into the current folder, to see what a slow frame shows.
std::set<int> ShotFrames() {
    std::set<int> frames;
    const char* list = std::getenv("PETALPAINT_BENCH_SHOTS");
    for (const char* p = list != nullptr ? list : ""; *p != '\0';) {
        char* end = nullptr;
        const long frame = std::strtol(p, &end, 10);
        if (end == p) break;
        frames.insert(static_cast<int>(std::clamp(frame, 0L, 1000000L)));
        p = *end == ',' ? end + 1 : end;
    }
    return frames;
}

void Shoot(int frame, int width, int height) {
    const std::string name =
        "frame-" + std::to_string(frame) + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    std::string error;
    if (!engine::Screenshot::Save(name, width, height, &error))
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
}

struct Game {
    std::filesystem::path dir;

    Game(int width, int height, const std::string& name) {
        Kestro::Services::ServiceContainer::Dispose();
        engine::Engine::Reset();
        engine::Console::RemoveAllSinks();
        dir = std::filesystem::temp_directory_path() /
              ("petalpaint-bench-draw-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::DataFolder::SetPath(dir);
        engine::Random::InitState(1);
        engine::Engine::UseFixedFrameStep(1.0f / 60.0f);
        // The screen is the window's size, as in a running window.
        engine::Screen::SetSize(width, height);
        startup::RegisterGameContent();
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        engine::SceneManager::LoadScene("Game");
        DataShortcut::Level().SetLevel(LargestLevelIndex);
        Bootstrap::AfterSceneLoaded();
    }
    ~Game() {
        engine::Application::Quit();
        for (int i = 0; i < 10 && !engine::Application::HasQuit(); ++i) engine::Engine::Step();
        Kestro::Services::ServiceContainer::Dispose();
        engine::Engine::Reset();
        engine::Screen::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
};

void BM_DrawAFrameOfTheLargestLevel(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Game game(width, height, "frame");
    engine::Engine::StepFrames(180);  // the board laid out and settled
    engine::Offscreen off(width, height);
    off.Draw();  // art and texts made once, as a running window has them
    const bool fromScratch = state.range(2) != 0;
    ChooseLanes(state);
    const double copy = FrameCopySeconds(width, height);
    double total = 0.0, tiles = 0.0, list = 0.0, world = 0.0, canvases = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        off.Draw(fromScratch);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
        tiles += off.LastCost().tilesMs;
        list += off.LastCost().listMs;
        world += off.LastCost().worldMs;
        canvases += off.LastCost().canvasesMs;
        ++frames;
    }
    const double n = static_cast<double>(std::max<std::int64_t>(frames, 1));
    const double mean = total / n;
    state.counters["tiles_ms"] = tiles / n;
    state.counters["list_ms"] = list / n;
    state.counters["world_ms"] = world / n;
    state.counters["canvases_ms"] = canvases / n;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["x_copy"] = mean / copy;
    state.counters["level"] = DataShortcut::Level().Current() + 1;
}

// Every frame of a seeded autoplay of the level drawn as the window draws it, until the level is
// won: the game's own step is left out of the figures.
void BM_DrawEveryFrameWhilePlayingTheLargestLevel(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<double> times;
    struct Slow {
        double ms;
        int frame;
        engine::FrameDrawer::Cost cost;
        int keptCanvases, keptObjects;
    };
    std::vector<Slow> frames;
    double copy = 0.0;
    int wins = 0, kept = 0;
    double keptCanvases = 0.0, keptObjects = 0.0;
    const std::set<int> shots = ShotFrames();
    ChooseLanes(state);
    for (auto _ : state) {
        Game game(width, height, "play");
        startup::AutoplayOptions options;
        options.levels = 1;
        options.seed = 1;
        startup::AutoplayBot bot(options);
        engine::Offscreen off(width, height);
        copy = FrameCopySeconds(width, height);
        double played = 0.0;
        kept = 0;
        keptCanvases = 0.0;
        keptObjects = 0.0;
        for (int frame = 0; frame < 20000 && !bot.Done() && !bot.Failed(); ++frame) {
            engine::Engine::Step();
            bot.Tick();
            const auto start = Clock::now();
            off.Draw();
            const double seconds = Seconds(start);
            // The first frames make every piece of art once, as a level's start does.
            if (frame >= 2) times.push_back(seconds);
            if (shots.count(frame) != 0) Shoot(frame, width, height);
            if (frame >= 2)
                frames.push_back({seconds * 1e3, frame, off.LastCost(), off.KeptCanvases(), off.KeptObjects()});
            if (frame >= 2 && off.KeptList()) ++kept;
            if (frame >= 2) keptCanvases += off.KeptCanvases();
            if (frame >= 2) keptObjects += off.KeptObjects();
            played += seconds;
        }
        wins = bot.Wins();
        state.SetIterationTime(played);
    }
    if (times.empty()) {
        state.SkipWithError("no frames drawn");
        return;
    }
    if (const char* slowest = std::getenv("PETALPAINT_BENCH_SLOWEST")) {
        const size_t n = std::min(frames.size(), static_cast<size_t>(std::strtoul(slowest, nullptr, 10)));
        std::partial_sort(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(n), frames.end(),
                          [](const Slow& a, const Slow& b) { return a.ms > b.ms; });
        std::fprintf(stderr,
                     "slowest frames at %dx%d (ms): frame total list (world canvases) turned tiles copies "
                     "tiles_drawn kept_canvases kept_objects\n",
                     width, height);
        for (size_t i = 0; i < n; ++i) {
            const Slow& f = frames[i];
            std::fprintf(stderr, "%d %.3f %.3f (%.3f %.3f) %.3f %.3f %zu %zu %d %d\n", f.frame, f.ms, f.cost.listMs,
                         f.cost.worldMs, f.cost.canvasesMs, f.cost.turnedMs, f.cost.tilesMs, f.cost.copies,
                         f.cost.tilesDrawn, f.keptCanvases, f.keptObjects);
        }
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double t : times) total += t;
    const double mean = total / static_cast<double>(times.size());
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["mean_ms"] = mean * 1e3;
    state.counters["p99_ms"] = p99 * 1e3;
    state.counters["worst_ms"] = sorted.back() * 1e3;
    state.counters["copy_ms"] = copy * 1e3;
    state.counters["mean_x_copy"] = mean / copy;
    state.counters["p99_x_copy"] = p99 / copy;
    state.counters["worst_x_copy"] = sorted.back() / copy;
    state.counters["wins"] = wins;
    state.counters["kept_lists"] = kept;  // frames in which nothing drawn changed
    // Root canvases a frame took as they were, on average.
    state.counters["kept_canvases"] = keptCanvases / static_cast<double>(times.size());
    // Objects of the world a frame drew as they were, on average.
    state.counters["kept_objects"] = keptObjects / static_cast<double>(times.size());
}

}  // namespace

// Third argument 0: a frame as a running window draws it, the settled board drawn again where it
// changed; 1: every pixel drawn again (a frame where everything moves).
BENCHMARK(BM_DrawAFrameOfTheLargestLevel)
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawEveryFrameWhilePlayingTheLargestLevel)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
