// Every content file damaged five ways, each start over a copy of the content: the start either
// fails with status 1 and a line naming the file, or plays on with what the game mends; it never
// crashes, and under the sanitizer build it reports nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One planned change to one file. The text is the whole new content rather than a patch, so a
// worker only has to overwrite the file with it.
struct Damage {
    std::string file;  // under the resources folder
    const char* how;
    std::string text;
};

// Binary mode keeps every byte, line ends included, because the same text is later written back to
// restore the file. A file that cannot be opened reads as an empty string, not as an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Damage> Damages(const fs::path& resources) {
    std::vector<std::string> files;
    // Paths are kept relative to the resources folder so that each worker can join them to its own
    // copy.
    for (const auto& entry : fs::recursive_directory_iterator(resources))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(fs::relative(entry.path(), resources).string());
    // Directory iteration has no fixed order. Sorting gives the same index to the same damage on
    // every run over the same content.
    std::sort(files.begin(), files.end());
    // The pattern looks at plain text, not at parsed values, so the first digits may sit inside a
    // key or a string. A file without a digit comes through this damage unchanged.
    static const std::regex number(R"(-?\d+(\.\d+)?)");
    std::vector<Damage> damages;
    for (const auto& file : files) {
        const std::string text = Read(resources / file);
        // The first character that is not white space decides which wrong type to use. A file
        // starting with '{' gets an array, and anything else, a blank file included, gets an
        // object.
        const bool object =
            text.find_first_not_of(" \t\r\n") != std::string::npos && text[text.find_first_not_of(" \t\r\n")] == '{';
        // Integer division rounds down, so a file of 101 bytes keeps its first 50.
        damages.push_back({file, "truncated", text.substr(0, text.size() / 2)});
        damages.push_back({file, "emptied", ""});
        damages.push_back({file, "of the wrong type", object ? "[]" : "{}"});
        // The brackets balance, so this is well-formed JSON of 200,000 characters. Only its depth
        // is unusual, which puts the load on the parser's nesting.
        damages.push_back({file, "nested deep", std::string(100000, '[') + std::string(100000, ']')});
        // A number past every integer field's range.
        damages.push_back(
            {file, "with a bad number",
             std::regex_replace(text, number, "99999999999999999999", std::regex_constants::format_first_only)});
    }
    return damages;
}

using Outcome = testing_support::LaunchResult;

// The resources folder is passed as an environment variable in front of the command, and the frame
// count makes a working start end by itself. The quotes keep a path with spaces in one piece.
Outcome Start(const fs::path& resources, const fs::path& data) {
    return testing_support::RunCommand("PETALPAINT_RESOURCES='" + resources.string() + "' " + PETALPAINT_BINARY_DIR +
                                       "/petalpaint --headless --scene Game --frames 90 --data-dir '" + data.string() +
                                       "'");
}

}  // namespace

TEST(DamagedContent, EveryStartFailsNamingTheFileOrPlaysOnAndNeverCrashes) {
    const fs::path shipped = fs::path(PETALPAINT_ASSETS_DIR) / "Resources";
    const std::vector<Damage> damages = Damages(shipped);
    // With an empty list the workers would have nothing to start and the test would pass without
    // checking a thing.
    ASSERT_FALSE(damages.empty());
    testing_support::TempDir dir;
    // The workers draw their indexes from this one counter. Each next++ is atomic, so no index is
    // handed out twice, and a slow start does not hold up the other workers.
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::string> faults;
    // Starts run side by side, each worker over its own copy, put back after every start.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u);
    auto work = [&](unsigned worker) {
        const fs::path resources = dir.Path() / ("Resources" + std::to_string(worker));
        fs::copy(shipped, resources, fs::copy_options::recursive);
        // Every worker overshoots the end once: with 50 damages, a worker that draws 50 or more
        // stops.
        for (size_t i = next++; i < damages.size(); i = next++) {
            const Damage& d = damages[i];
            const fs::path file = resources / d.file;
            // This comes from the worker's own copy, which matches the shipped file only because
            // the previous pass put its file back.
            const std::string original = Read(file);
            // The temporary stream is closed at the end of this statement, so the damaged text is
            // in the file before the launcher starts.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << d.text;
            // A data folder for each index keeps a save left by one start from reaching another.
            const fs::path data = dir.Path() / ("data" + std::to_string(i));
            const Outcome run = Start(resources, data);
            // Restoring comes before the verdict because a start without a fault leaves the pass
            // early through the continue below.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
            fs::remove_all(data);
            // This keeps the subfolder and drops the extension: a/b.json gives a/b. A failing
            // start may name the file in this form or by its bare file name, b.json.
            const std::string stem = fs::path(d.file).replace_extension().string();
            std::string fault;
            // The first match wins, so a sanitizer report that also ends with status 1 is listed
            // as a report and not as a missing file name.
            if (run.status != 0 && run.status != 1)
                fault = "status " + std::to_string(run.status);
            else if (run.output.find("Sanitizer") != std::string::npos ||
                     run.output.find("runtime error") != std::string::npos)
                fault = "a sanitizer report";
            else if (run.status == 1 && run.output.find(stem) == std::string::npos &&
                     run.output.find(fs::path(d.file).filename().string()) == std::string::npos)
                fault = "status 1 without a line naming the file";
            if (fault.empty()) continue;
            // Only the end of a long output is kept: 4000 characters are cut from position 2500,
            // while 900 are kept whole.
            const size_t tail = run.output.size() > 1500 ? run.output.size() - 1500 : 0;
            std::lock_guard<std::mutex> hold(lock);
            faults.push_back(d.file + " " + d.how + ": " + fault + "\n" + run.output.substr(tail));
        }
    };
    std::vector<std::thread> threads;
    // Half the hardware threads are used, held between one and six: 16 give 8 and so 6 workers,
    // and an unknown count, reported as 0, gives 1.
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work, w);
    // After the joins no worker touches the list any more, so it is read below without the lock.
    for (auto& t : threads) t.join();
    // ADD_FAILURE does not stop the test, so one run lists every damaged file that misbehaved.
    for (const auto& fault : faults) ADD_FAILURE() << fault;
}
