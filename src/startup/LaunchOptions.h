#pragma once
// The launcher's own options: how the platform runs, never what the game does.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/DateTime.h"

namespace startup {

struct LaunchOptions {
    std::string scene = "Bootstrap";
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::string dataDir;  // empty: the default folder (engine::DataFolder::Default)
    bool dev = false;
    std::string logFile;
    bool verbose = false;  // every log line on the console, not only warnings and errors
    bool debug = false;    // debug lines on the console too
    std::optional<std::uint32_t> seed;
    bool help = false;
    bool version = false;
    // A bot plays the levels as a player would.
    bool autoplay = false;
    std::optional<std::int64_t> levels;  // stop after this many wins
    std::string picturesDir;             // write each won level's picture here
    bool remoteFail = false;             // every remote-configuration fetch fails
    // The stand-in ad networks find no ad: every load fails.
    bool noAdsFill = false;
    // The local wall clock starts here (and moves with game time); none: the real clock.
    std::optional<engine::DateTime> clock;
    std::string script;  // the scripted driver's command file
    // The window build.
    std::string screenshot;                   // write the last frame here as PNG at the end of the run
    std::optional<std::pair<int, int>> size;  // the screenshot's (and the window's first) size
    bool fps = false;                         // show the frame time
};

struct ParseResult {
    LaunchOptions options;
    std::string error;  // one line naming the option; empty when the command line is good
    bool ok() const { return error.empty(); }
};

ParseResult ParseLaunchOptions(const std::vector<std::string>& args);
// "YYYY-MM-DDTHH:MM:SS" as a local time; none unless it names a real moment of years 1 to 9999.
std::optional<engine::DateTime> ParseLocalTime(const std::string& text);
std::string LaunchUsage();
// "petalpaint VERSION", for --version.
std::string LaunchVersion();

}  // namespace startup
