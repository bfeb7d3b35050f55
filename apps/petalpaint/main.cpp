// The game's launcher: starts the engine, runs the start-up hooks and then the frame loop.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/async/TaskRunner.h"
#include "platform/core/Random.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/loop/WallClock.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "startup/Autoplay.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"
#include "startup/LaunchOptions.h"
#include "startup/ScriptDriver.h"

namespace {

std::atomic<bool> g_stopSignal{false};

extern "C" void OnStopSignal(int) { g_stopSignal = true; }

int Fail(const std::string& message) {
    std::fprintf(stderr, "petalpaint: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    startup::ParseResult parsed = startup::ParseLaunchOptions(args);
    if (!parsed.ok()) return Fail(parsed.error);
    const startup::LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(startup::LaunchUsage().c_str(), stdout);
        return 0;
    }

    engine::Console::AddSink(std::make_shared<engine::StdoutSink>());
    if (!options.logFile.empty()) {
        auto file = std::make_shared<engine::FileSink>(options.logFile);
        if (!file->IsOpen()) return Fail("--log cannot open " + options.logFile);
        engine::Console::AddSink(file);
    }

    if (!options.dataDir.empty()) engine::DataFolder::SetPath(std::filesystem::path(options.dataDir));
    const std::filesystem::path dataDir = engine::DataFolder::Path();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) return Fail("--data-dir cannot use " + dataDir.string());

    if (!options.picturesDir.empty()) {
        std::filesystem::create_directories(options.picturesDir, ec);
        if (ec || !std::filesystem::is_directory(options.picturesDir))
            return Fail("--pictures cannot use " + options.picturesDir);
    }

    // A script is read whole before the game starts, so a bad line costs no run.
    std::unique_ptr<startup::ScriptDriver> script;
    if (!options.script.empty()) {
        try {
            script = std::make_unique<startup::ScriptDriver>(startup::ScriptDriver::FromFile(options.script));
        } catch (const startup::ScriptError& e) {
            std::fprintf(stderr, "petalpaint: %s\n", e.what());
            return 3;
        }
    }
    if (options.clock) {
        // Headless frames move a fixed clock on by their game time, so a run repeats exactly.
        engine::WallClock::SetFixed(*options.clock);
        engine::WallClock::SetFixedUtcOffset(engine::TimeSpan(0));
    }

    engine::Application::SetDevelopment(options.dev);
    const std::uint32_t seed = options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr) & 0x7fffffff);
    engine::Random::InitState(static_cast<int>(seed));
    engine::sdk::CrashReporter::Initialize((dataDir / "crash_report.log").string());
    engine::sdk::RemoteConfig::SetSourceFile((dataDir / "remote_config.json").string());

    // There is no window yet, so every run is headless: frames run as fast as they can, each a
    // fixed 1/60 s of game time.
    engine::Engine::UseFixedFrameStep(1.0f / 60.0f);

    startup::RegisterGameContent();
    if (engine::SceneManager::BuildIndexOf(options.scene) < 0) return Fail("--scene has no scene named " + options.scene);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    try {
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        engine::SceneManager::LoadScene(options.scene);
        Bootstrap::AfterSceneLoaded();
    } catch (const std::exception& e) {
        engine::Console::LogError("Start-up failed");
        engine::Console::LogException(e);
        return 1;
    }

    std::int64_t limit = -1;
    if (options.frames) limit = *options.frames;
    else if (options.seconds) limit = static_cast<std::int64_t>(std::ceil(*options.seconds * 60.0));

    std::unique_ptr<startup::AutoplayBot> bot;
    if (options.autoplay) {
        startup::AutoplayOptions play;
        play.levels = options.levels;
        play.picturesDir = options.picturesDir;
        play.seed = seed;
        play.report = [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
        };
        bot = std::make_unique<startup::AutoplayBot>(play);
    }

    std::int64_t frames = 0;
    while (!engine::Application::HasQuit()) {
        if (!engine::Engine::Step()) break;
        ++frames;
        if (bot) {
            bot->Tick();
            if (bot->Done()) engine::Application::Quit();
        }
        if (script) {
            script->Tick();
            if (script->Done()) engine::Application::Quit();
        }
        // A refused quit is asked again on the next frame.
        if (g_stopSignal || (limit >= 0 && frames >= limit)) engine::Application::Quit();
    }
    // Waits still parked when the run ends (a lives countdown, a screen still loading) end as
    // cancelled, so their tasks unwind before the program does.
    engine::TaskRunner::Reset();
    if (script && script->Failed()) {
        std::fprintf(stderr, "petalpaint: %s\n", script->Error().c_str());
        return 3;
    }
    return 0;
}
