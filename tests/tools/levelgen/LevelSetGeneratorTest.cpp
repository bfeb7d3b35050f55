#include "tools/levelgen/LevelSetGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gameplay/levels/LevelResources.h"

using Main::Scripts::Structures::LevelMap::LevelResources;

// The shipped files are exactly what the generator makes from its seed: the set can be remade, and
// nobody changed a generated file by hand or forgot to regenerate after changing the generator.
TEST(LevelSetGeneratorTest, TheShippedFilesAreTheGeneratorsOutput) {
    const auto files = LevelGen::GenerateLevelSet();
    std::set<std::string> paths;
    const auto root = LevelResources::DefaultRoot();
    for (const auto& file : files) {
        EXPECT_TRUE(paths.insert(file.path).second) << "written twice: " << file.path;
        std::ifstream in(root / file.path, std::ios::binary);
        ASSERT_TRUE(in) << file.path << " is not shipped; run levelgen";
        std::ostringstream shipped;
        shipped << in.rdbuf();
        EXPECT_TRUE(shipped.str() == file.text) << file.path << " differs from the generator's output; run levelgen";
    }
    EXPECT_TRUE(paths.count("LevelShuffleInformation.json"));
    EXPECT_TRUE(paths.count("ThemeAssets/NormalTheme.json"));
    EXPECT_TRUE(paths.count("ThemeAssets/DarkTheme.json"));
    EXPECT_TRUE(paths.count("Levels/Level_010 (Hard).json"));
    // Nothing left over from an older set.
    for (const char* folder : {"Levels", "Pictures"})
        for (const auto& entry : std::filesystem::directory_iterator(root / folder))
            EXPECT_TRUE(paths.count(std::string(folder) + "/" + entry.path().filename().string()))
                << entry.path() << " is not made by the generator";
}
