#pragma once
// The launcher's own options: how the platform runs, never what the game does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace startup {

struct LaunchOptions {
    std::string scene = "Bootstrap";
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::string dataDir;  // empty: the default folder (engine::DataFolder::Default)
    bool dev = false;
    std::string logFile;
    std::optional<std::uint32_t> seed;
    bool help = false;
    // A bot plays the levels as a player would.
    bool autoplay = false;
    std::optional<std::int64_t> levels;  // stop after this many wins
    std::string picturesDir;             // write each won level's picture here
    bool remoteFail = false;             // every remote-configuration fetch fails
    // The stand-in ad networks find no ad: every load fails.
    bool noAdsFill = false;

};

struct ParseResult {
    LaunchOptions options;
    std::string error;  // one line naming the option; empty when the command line is good
    bool ok() const { return error.empty(); }
};

ParseResult ParseLaunchOptions(const std::vector<std::string>& args);
std::string LaunchUsage();

}  // namespace startup
