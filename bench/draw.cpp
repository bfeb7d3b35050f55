// Drawing cost: one frame of the largest shipped level (level 40) drawn into the offscreen
// pixels, at the phone's 1080 x 1920 and at a window's 540 x 960; nothing read back.
//
// Target: under 2 ms a frame at 1080 x 1920, so a window keeps 60 Hz with room to spare.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/data/DataShortcut.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/core/Random.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Screen.h"
#include "platform/window/Screenshot.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"

namespace {

constexpr int LargestLevelIndex = 39;  // level 40

void BM_DrawAFrameOfTheLargestLevel(benchmark::State& state) {
    Kestro::Services::ServiceContainer::Dispose();
    engine::Engine::Reset();
    engine::Console::RemoveAllSinks();
    const auto dir = std::filesystem::temp_directory_path() / ("petalpaint-bench-draw-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataFolder::SetPath(dir);
    engine::Random::InitState(1);
    engine::Engine::UseFixedFrameStep(1.0f / 60.0f);
    startup::RegisterGameContent();
    Bootstrap::InitTaskLoop();
    Bootstrap::Init();
    engine::SceneManager::LoadScene("Game");
    DataShortcut::Level().SetLevel(LargestLevelIndex);
    Bootstrap::AfterSceneLoaded();
    engine::Engine::StepFrames(180);  // the board laid out and settled

    // The screen is the window's size, as in a running window.
    engine::Screen::SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::Offscreen off(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    off.Draw();  // art and texts made once, as a running window has them
    const bool fromScratch = state.range(2) != 0;
    for (auto _ : state) off.Draw(fromScratch);
    state.counters["level"] = DataShortcut::Level().Current() + 1;

    engine::Application::Quit();
    for (int i = 0; i < 10 && !engine::Application::HasQuit(); ++i) engine::Engine::Step();
    Kestro::Services::ServiceContainer::Dispose();
    engine::Engine::Reset();
    engine::Screen::Reset();
    std::filesystem::remove_all(dir);
}

}  // namespace

// Third argument 0: a frame as a running window draws it, the settled board drawn again where it
// changed; 1: every pixel drawn again (a frame where everything moves).
BENCHMARK(BM_DrawAFrameOfTheLargestLevel)
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
