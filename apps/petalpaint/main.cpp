// The game's launcher: starts the engine, runs the start-up hooks and then the frame loop.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "framework/data/DataService.h"
#include "platform/core/LogSafe.h"
#include "platform/core/Random.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/loop/WallClock.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/AdNetworkSimulation.h"
#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/sdk/SdkEventLog.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWrite.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/Screen.h"
#include "platform/window/GameWindow.h"
#include "platform/window/Screenshot.h"
#include "platform/window/SoundOutput.h"
#include "startup/Autoplay.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"
#include "startup/LaunchOptions.h"
#include "startup/ScriptDriver.h"

namespace {

std::atomic<bool> g_stopSignal{false};

extern "C" void OnStopSignal(int) { g_stopSignal = true; }

// A bad command line: one line, pointing to the help.
int BadOption(const std::string& message) {
    std::fprintf(stderr, "petalpaint: %s; see --help\n", message.c_str());
    return 2;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "petalpaint: %s\n", message.c_str());
    return 2;
}

// The launcher's own lines (start, quit, the bot's lines): always on the console, and in the log.
std::shared_ptr<engine::FileSink> g_logFile;
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
    if (g_logFile) g_logFile->Write({engine::ConsoleEntryType::Log, line, false});
}

// Every end after the content is registered, failed or not, goes through here: the scenes' objects
// must go while the registries they were made from still stand, not in the exit's static teardown.
void TearDown() {
    engine::Screenshot::Release();
    // Tasks still waiting (an ad still loading, a picture half painted) end as cancelled and free
    // their frames.
    engine::Engine::Reset();
}

// A bot's line waits for the saves handed over before it: a line saying a level was won stands
// for a win that is on the disk (a kill after it keeps the win). Only the bot's runs wait so.
void SayWhenSaved(const std::string& line) {
    engine::SaveWriter::WaitForAll();
    Say(line);
}

int StartUpFailed(const std::exception& e) {
    engine::Console::LogError("Start-up failed");
    engine::Console::LogException(e);
    TearDown();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // First, so a stop that comes during the start still ends in the normal quit, with a save.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::vector<std::string> args(argv + 1, argv + argc);
    startup::ParseResult parsed = startup::ParseLaunchOptions(args);
    if (!parsed.ok()) return BadOption(parsed.error);
    const startup::LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(startup::LaunchUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(startup::LaunchVersion().c_str(), stdout);
        return 0;
    }

    engine::StdoutSink::Options console;
    console.verbose = options.verbose;
    console.debug = options.debug;
    // Whoever sets NO_COLOR asks for no terminal colours (https://no-color.org).
    if (const char* noColour = std::getenv("NO_COLOR"); noColour != nullptr && *noColour != '\0')
        console.colour = false;
    engine::Console::AddSink(std::make_shared<engine::StdoutSink>(console));
    if (!options.logFile.empty()) {
        g_logFile = std::make_shared<engine::FileSink>(options.logFile);
        if (!g_logFile->IsOpen()) return Fail("--log cannot open " + options.logFile);
        engine::Console::AddSink(g_logFile);
    }

    if (!options.dataDir.empty()) engine::DataFolder::SetPath(std::filesystem::path(options.dataDir));
    const std::filesystem::path dataDir = engine::DataFolder::Path();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) return Fail("--data-dir cannot use " + dataDir.string());
    if (std::string reason; !engine::DataFolder::Lock(dataDir, reason))
        return Fail("the data folder " + dataDir.string() + " is in use: " + reason);

    if (!options.picturesDir.empty()) {
        std::filesystem::create_directories(options.picturesDir, ec);
        if (ec || !std::filesystem::is_directory(options.picturesDir))
            return Fail("--pictures cannot use " + options.picturesDir);
        // Found now rather than at the first won level.
        const auto probe = std::filesystem::path(options.picturesDir) / ".petalpaint-write-check";
        std::FILE* f = std::fopen(probe.c_str(), "wb");
        const bool writable = f != nullptr;
        if (f) std::fclose(f);
        std::filesystem::remove(probe, ec);
        if (!writable) return Fail("--pictures cannot write into " + options.picturesDir);
    }

    // Found now rather than after a long run.
    if (std::string why; !options.screenshot.empty() && !engine::CheckFileWritable(options.screenshot, &why))
        return Fail("--screenshot " + why);

    // "screenshot FILE" draws the frame offscreen at the screenshot size, headless too.
    const int shotWidth = options.size ? options.size->first : engine::Screenshot::DefaultWidth;
    const int shotHeight = options.size ? options.size->second : engine::Screenshot::DefaultHeight;
    startup::ScriptDriver::RegisterCommand("screenshot", [shotWidth, shotHeight](const std::string& file) {
        if (file.empty()) throw startup::ScriptError("screenshot needs a file");
        return startup::ScriptDriver::Step([file, shotWidth, shotHeight](startup::ScriptDriver&) {
            std::string error;
            if (!engine::Screenshot::Save(file, shotWidth, shotHeight, &error))
                throw startup::ScriptError("screenshot " + error);
        });
    });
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
    const std::uint32_t seed =
        options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr) & 0x7fffffff);
    engine::Random::InitState(static_cast<int>(seed));
    engine::sdk::CrashReporter::Initialize((dataDir / "crash_report.log").string());
    engine::sdk::RemoteConfig::SetSourceFile((dataDir / "remote_config.json").string());
    engine::sdk::RemoteConfig::SetFailFetches(options.remoteFail);
    engine::sdk::SdkEventLog::SetFile((dataDir / engine::sdk::SdkEventLog::FileName).string());
    engine::sdk::AdNetworkSimulation::SetFill(!options.noAdsFill);

    // The content's own tables (effects) are read here: a missing one fails like any asset.
    try {
        startup::RegisterGameContent();
    } catch (const std::exception& e) {
        return StartUpFailed(e);
    }
    if (engine::SceneManager::BuildIndexOf(options.scene) < 0) {
        TearDown();
        return Fail("--scene has no scene named " + engine::LogSafe(options.scene));
    }

    // A window when there is a display; headless, frames run as fast as they can, each a fixed
    // 1/60 s of game time.
    std::unique_ptr<engine::GameWindow> window;
    std::unique_ptr<engine::SoundOutput> sound;
    if (!options.headless) {
        std::string why;
        window = engine::GameWindow::Open(options.size ? options.size->first : 0,
                                          options.size ? options.size->second : 0, &why);
        if (!window) std::fprintf(stderr, "petalpaint: no window (%s), running headless\n", why.c_str());
    }
    // Headless, the screen is the stage of the --size frame, so layout, taps and dumps are at that size.
    if (!window && options.size) {
        const engine::StageRect stage = engine::StageIn(options.size->first, options.size->second);
        engine::Screen::SetSize(stage.width, stage.height);
    }
    if (window) {
        engine::Engine::UseRealClock();
        std::string why;
        sound = engine::SoundOutput::Open(&why);
        if (!sound) std::fprintf(stderr, "petalpaint: no audio device (%s), playing without sound\n", why.c_str());
    } else {
        engine::Engine::UseFixedFrameStep(1.0f / 60.0f);
    }
    // The last frame is drawn as the quit goes ahead, while the world is whole.
    bool shotFailed = false;
    if (!options.screenshot.empty()) {
        engine::Application::AddWantsToQuit(engine::Delegate<bool()>([&] {
            std::string error;
            shotFailed = !engine::Screenshot::Save(options.screenshot, shotWidth, shotHeight, &error);
            if (shotFailed) std::fprintf(stderr, "petalpaint: --screenshot %s\n", error.c_str());
            return true;
        }));
    }

    Say("petalpaint: starting scene " + options.scene + " with seed " + std::to_string(seed) + ", data in " +
        dataDir.string());
    try {
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        engine::SceneManager::LoadScene(options.scene);
        Bootstrap::AfterSceneLoaded();
    } catch (const std::exception& e) {
        return StartUpFailed(e);
    }

    std::int64_t limit = -1;
    if (options.frames)
        limit = *options.frames;
    else if (options.seconds)
        limit = static_cast<std::int64_t>(std::ceil(*options.seconds * 60.0));

    std::unique_ptr<startup::AutoplayBot> bot;
    if (options.autoplay) {
        startup::AutoplayOptions play;
        play.levels = options.levels;
        play.picturesDir = options.picturesDir;
        play.seed = seed;
        play.report = SayWhenSaved;
        bot = std::make_unique<startup::AutoplayBot>(play);
    }

    // Headless with nothing to end the run, it keeps to real time: flat out it would only burn a
    // core and hurry the ad service's retries.
    const bool realTime = !window && limit < 0 && !bot && !script;
    if (realTime) Say("petalpaint: headless with no end given: 60 frames a second until Ctrl-C");
    auto nextFrame = std::chrono::steady_clock::now();

    std::int64_t frames = 0;
    double frameMillis = 0.0;  // a running mean, for --fps
    auto lastFrame = std::chrono::steady_clock::now();
    while (!engine::Application::HasQuit()) {
        if (window) window->PumpEvents();
        if (!engine::Engine::Step()) break;
        ++frames;
        if (window && !engine::Application::HasQuit()) {
            if (sound) sound->Update();
            const auto now = std::chrono::steady_clock::now();
            const double spent = std::chrono::duration<double, std::milli>(now - lastFrame).count();
            lastFrame = now;
            frameMillis = frames == 1 ? spent : frameMillis * 0.95 + spent * 0.05;
            char overlay[64] = "";
            if (options.fps)
                std::snprintf(overlay, sizeof overlay, "%.1f ms  %.0f fps", frameMillis, 1000.0 / frameMillis);
            window->Present(overlay);
        }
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
        if (realTime && !engine::Application::HasQuit()) {
            const auto now = std::chrono::steady_clock::now();
            nextFrame += std::chrono::microseconds(16'667);
            // Behind by more than a few frames (a stall): start counting again from now.
            if (now - nextFrame > std::chrono::milliseconds(100)) nextFrame = now;
            std::this_thread::sleep_until(nextFrame);
        }
    }
    TearDown();
    if (script && script->Failed()) {
        std::fprintf(stderr, "petalpaint: %s\n", script->Error().c_str());
        return 3;
    }
    Say("petalpaint: quit after " + std::to_string(frames) + " frames");
    if (const std::string& fault = DataService::LastSaveFault(); !fault.empty()) {
        std::fprintf(stderr, "petalpaint: the last save failed (%s); progress since the save before it is lost\n",
                     fault.c_str());
        return 1;
    }
    if (shotFailed) return 1;
    return bot && bot->Failed() ? 1 : 0;
}
