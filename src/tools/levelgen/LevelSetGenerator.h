#pragma once
// Makes the game's level set: the pictures, the levels with their stage layouts, the difficulty
// table and the two board themes. The same seed always gives the same files, so the set can be
// remade after a change here; each stage layout is kept only once colourings of it can be cleared.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace LevelGen {

inline constexpr std::uint32_t DefaultSeed = 20240611;
// Colourings every stage layout must clear before it is kept (the level-set tests try many more).
inline constexpr int LayoutCheckSeeds = 24;

struct OutputFile {
    std::string path;  // relative to the resources folder, with ".json"
    std::string text;
};

// Every file of the level set. `report`, when given, gets one line per level. Uses the level
// random source, which it leaves seeded.
std::vector<OutputFile> GenerateLevelSet(std::uint32_t seed = DefaultSeed, std::vector<std::string>* report = nullptr);

// Writes the files under `resourcesRoot`, making folders as needed.
void WriteLevelSet(const std::filesystem::path& resourcesRoot, const std::vector<OutputFile>& files);

}  // namespace LevelGen
