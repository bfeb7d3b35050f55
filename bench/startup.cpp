// Start-up cost: the registrations of Bootstrap.Init and the first frame, in process, and a whole
// launcher process that runs one frame and quits.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/services/container/ServiceContainer.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"

namespace {

// Repeated calls in one process give the same folder, and create_directories accepts one that
// already exists.
std::filesystem::path BenchDataDir() {
    auto dir = std::filesystem::temp_directory_path() / ("petalpaint-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Brings the process back to the state before start-up. The content is registered last, after the
// reset, and the sinks are removed so that log output is not timed.
void Fresh() {
    Kestro::Services::ServiceContainer::Dispose();
    engine::Engine::Reset();
    engine::Console::RemoveAllSinks();
    startup::RegisterGameContent();
}

void BM_BootstrapInit(benchmark::State& state) {
    engine::DataFolder::SetPath(BenchDataDir());
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
    }
    // The last iteration leaves a started game behind; this clears it for the next benchmark.
    Fresh();
}

// Does the work of BM_BootstrapInit and then loads the scene and runs one frame, so the difference
// between the two is the cost of those later steps.
void BM_BootstrapToFirstFrame(benchmark::State& state) {
    engine::DataFolder::SetPath(BenchDataDir());
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        engine::SceneManager::LoadScene("Bootstrap");
        Bootstrap::AfterSceneLoaded();
        engine::Engine::Step();
    }
    Fresh();
}

// The launcher sits beside this program in the build folder.
void BM_LauncherProcessOneFrame(benchmark::State& state) {
    // On Linux this link gives the running program's absolute path, so the launcher is found from
    // any working directory.
    std::string launcher = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "petalpaint").string();
    // Both strings are built before the fork, so the child allocates nothing before exec and uses
    // the folder named after the parent's id.
    std::string dir = BenchDataDir().string();
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            // Keeps the launcher's output out of the benchmark report.
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(launcher.c_str(), "petalpaint", "--headless", "--frames", "1", "--data-dir", dir.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and buffered output
            // copied from the parent, and 127 reaches the check below as a failure.
            _exit(127);
        }
        int status = 0;
        // Blocks until the child ends, so an iteration covers the launcher's whole life. A child
        // killed by a signal counts as failed too.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("launcher failed");
    }
}

}  // namespace

BENCHMARK(BM_BootstrapInit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootstrapToFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LauncherProcessOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
