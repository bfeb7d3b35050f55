// Remakes the level set: levelgen [--out DIR] [--seed N] [--quiet]
// Writes the pictures, levels, difficulty table and themes under DIR (default: the game's resources).
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "gameplay/levels/LevelResources.h"
#include "tools/levelgen/LevelSetGenerator.h"

// Reads the options left to right, then makes the whole set in memory and hands it to
// WriteLevelSet with the output folder. A repeated option keeps its last value. The exit code is 2
// for a bad command line and 1 when generating or writing throws.
int main(int argc, char** argv) {
    std::string out = Main::Scripts::Structures::LevelMap::LevelResources::DefaultRoot().string();
    std::uint32_t seed = LevelGen::DefaultSeed;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value fails this test and falls through to the
        // usage message.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            // stoul throws both for text that starts with no number and for one out of range.
            try {
                seed = static_cast<std::uint32_t>(std::stoul(argv[++i]));
            } catch (const std::exception&) {
                std::fprintf(stderr, "levelgen: --seed takes a whole number\n");
                return 2;
            }
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "usage: levelgen [--out DIR] [--seed N] [--quiet]\n");
            return 2;
        }
    }
    try {
        std::vector<std::string> report;
        const auto files = LevelGen::GenerateLevelSet(seed, &report);
        LevelGen::WriteLevelSet(out, files);
        // Quiet drops the report lines only; the summary below is still printed.
        if (!quiet)
            for (const auto& line : report) std::printf("%s\n", line.c_str());
        std::printf("levelgen: %zu files written under %s (seed %u)\n", files.size(), out.c_str(), seed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "levelgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
