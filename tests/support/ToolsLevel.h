#pragma once
// A small level for the authoring tools: a 32 x 32 picture whose every row differs, two slices of
// 12 and 20 rows with two colours each, and two stages of six flowers; written as resource files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/LevelJson.h"

namespace testing_support {

namespace levelmap = Main::Scripts::Structures::LevelMap;

// Palette ids by slice: the top 12 rows use 0 and 1, the bottom 20 use 2 and 3.
inline std::uint8_t ToolsPixel(int x, int y) {
    const bool top = y >= 20;
    return static_cast<std::uint8_t>((top ? 0 : 2) + ((x * 7 + y * 3) % 5 == 0 ? 1 : 0));
}

inline std::shared_ptr<levelmap::PictureAsset> ToolsPicture() {
    auto picture = std::make_shared<levelmap::PictureAsset>();
    picture->name = "Rows";
    for (int id : {3, 9, 14, 22})
        picture->Colors.push_back(Main::Scripts::Definitions::Const::BASE_COLORS[static_cast<size_t>(id)]);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) picture->Data.push_back(ToolsPixel(x, y));
    return picture;
}

inline levelmap::StageData ToolsStage(int width, int height) {
    levelmap::StageData stage;
    stage.Width = width;
    stage.Height = height;
    for (int i = 0; i < width * height; ++i) {
        levelmap::StageData::CellData cell;
        cell.Type = levelmap::StageData::CellType::Coil;
        cell.Value = -2;
        stage.Data.push_back(cell);
    }
    return stage;
}

inline std::shared_ptr<levelmap::LevelAsset> ToolsLevel() {
    auto level = std::make_shared<levelmap::LevelAsset>();
    level->name = "Level_001";
    level->PictureAsset = ToolsPicture();
    level->Slices = std::make_shared<const std::vector<int>>(std::vector<int>{12, 20});
    level->Stages = {ToolsStage(3, 2), ToolsStage(2, 3)};
    level->CoinsReward = 10;
    return level;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// <root>/Pictures/Rows.json and <root>/Levels/<name>.json; the level's JSON can be edited first.
inline std::filesystem::path WriteToolsLevel(const std::filesystem::path& root, const std::string& name = "Level_001",
                                             const std::function<void(levelmap::LevelJson::Json&)>& edit = {}) {
    const auto level = ToolsLevel();
    WriteText(root / "Pictures" / "Rows.json",
              levelmap::LevelJson::Format(levelmap::LevelJson::PictureToJson(*level->PictureAsset)));
    auto json = levelmap::LevelJson::LevelToJson(*level, "Pictures/Rows");
    if (edit) edit(json);
    const auto file = root / "Levels" / (name + ".json");
    WriteText(file, json.dump(1));
    return file;
}

}  // namespace testing_support
