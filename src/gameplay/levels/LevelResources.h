#pragma once
// Reads the level content from the resources folder: levels, their pictures, the difficulty table and
// the themes. A level is checked as it loads and refused with a message naming the file and the fault.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/data/features/ShuffleInformation.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/LevelJson.h"
#include "gameplay/levels/ThemeAsset.h"

namespace Main::Scripts::Structures::LevelMap {

class LevelResources {
public:
    static constexpr const char* ShuffleInformationPath = "LevelShuffleInformation";
    // The board the screen shows: at the narrowest view 10 columns fit between the edges and 12
    // rows below the level bar; a larger stage is refused at load rather than played off the
    // screen. The shipped levels stay below (9 x 8 cells, tubes of 5).
    static constexpr int MaxStageColumns = 10;
    static constexpr int MaxStageRows = 12;
    static constexpr int MaxTubeCapacity = 50;

    // The game's own resources folder unless told otherwise.
    explicit LevelResources(std::filesystem::path root = DefaultRoot());
    static std::filesystem::path DefaultRoot();

    // "Levels/Level_{0:D3}", or "Levels/Level_{0:D3} (Hard)", for the 1-based level number.
    static std::string LevelPath(int levelNumber, bool hard = false);

    const std::filesystem::path& Root() const { return root_; }
    // The file of a resource path; a path that could leave the folder is refused.
    std::filesystem::path FileOf(std::string_view resourcePath) const;
    bool Exists(std::string_view resourcePath) const;

    // Nothing when there is no such file; AssetFormatException when the file cannot be used.
    std::shared_ptr<const LevelAsset> LoadLevel(std::string_view resourcePath) const;
    // The plain path first, then the hard one.
    std::shared_ptr<const LevelAsset> LoadLevelNumber(int levelNumber) const;
    // The highest level number with a file in Levels/ (plain or hard); 0 when there is none.
    int LastLevelNumber() const;
    // Levels that show one picture share the loaded object.
    std::shared_ptr<const PictureAsset> LoadPicture(std::string_view resourcePath) const;
    // Parses every level of the folder and its picture on a thread of its own, so that loading
    // one later finds it parsed (a file changed since is parsed again then); one such thread at a
    // time. Faults are left for the load to report.
    void ParseAllAhead() const;
    // Stops the thread of ParseAllAhead and waits for it.
    static void StopParsingAhead();
    std::shared_ptr<const Game::Structures::HandleDifficult::ShuffleInformation> LoadShuffleInformation(
        std::string_view resourcePath = ShuffleInformationPath) const;
    std::shared_ptr<const Game::Definitions::ThemeAsset> LoadTheme(std::string_view resourcePath) const;
    // Loads themes through this object, which must outlive the loader.
    Game::Config::ThemeConfig::Loader ThemeLoader() const;

    // The level-wide checks and mends, on a level read from `file`. Throws AssetFormatException
    // naming the file; logs a warning for each mend.
    static void CheckLevel(LevelAsset& level, const std::string& file);

private:
    std::optional<LevelJson::Json> ReadJson(std::string_view resourcePath) const;
    std::optional<std::string> ReadText(std::string_view resourcePath) const;
    static LevelJson::Json ParseText(std::string_view resourcePath, const std::string& text);
    std::shared_ptr<const PictureAsset> ParsePicture(std::string_view resourcePath, const std::string& text) const;
    // The level file's fields, parsed once per text of the file.
    LevelJson::LevelFields ReadLevelFields(std::string_view resourcePath, std::string text) const;

    std::filesystem::path root_;
    mutable std::map<std::string, std::shared_ptr<const PictureAsset>, std::less<>> pictures_;
    // Difficulty tables by path, with the text each was parsed from.
    struct ParsedShuffle {
        std::string text;
        std::shared_ptr<const Game::Structures::HandleDifficult::ShuffleInformation> table;
    };
    mutable std::map<std::string, ParsedShuffle, std::less<>> shuffles_;
};

}  // namespace Main::Scripts::Structures::LevelMap
