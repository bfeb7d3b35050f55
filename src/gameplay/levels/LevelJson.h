#pragma once
// The JSON form of levels, stages, pictures and themes. Reading is strict: a member of the wrong type
// or out of range is a fault, never a silent narrowing. Level-wide checks live with the loader.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/ThemeAsset.h"
#include "platform/core/Exceptions.h"

namespace Main::Scripts::Structures::LevelMap {

// A data asset that cannot be used; the message names the file and the fault.
class AssetFormatException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

namespace LevelJson {

using Json = nlohmann::ordered_json;

// Each throws AssetFormatException naming the member at fault (the caller adds the file).
StageData ReadStage(const Json& json, const std::string& where);
// Members of a level other than its picture, which the loader resolves by path.
struct LevelFields {
    std::string picturePath;
    std::vector<int> slices;
    std::vector<StageData> stages;
    int coinsReward = 0;
    bool isHard = false;
    bool hideBoostersUI = false;
    bool disableRandom = false;
};
LevelFields ReadLevel(const Json& json);
PictureAsset ReadPicture(const Json& json);
Game::Definitions::ThemeAsset ReadTheme(const Json& json);

Json StageToJson(const StageData& stage);
Json LevelToJson(const LevelAsset& level, const std::string& picturePath);
// Palette entries as upper-case RGB hex.
Json PictureToJson(const PictureAsset& picture);
Json ThemeToJson(const Game::Definitions::ThemeAsset& theme);

// The layout asset files use: short containers on one line, long number lists 32 to a line.
std::string Format(const Json& json);

// Strict member reads shared by the asset readers.
int ReadInt(const Json& object, const char* member, const std::string& where);
int ReadIntOr(const Json& object, const char* member, int fallback, const std::string& where);
bool ReadBoolOr(const Json& object, const char* member, bool fallback, const std::string& where);
std::string ReadStringOr(const Json& object, const char* member, const std::string& fallback, const std::string& where);
const Json& ReadArray(const Json& object, const char* member, const std::string& where);

}  // namespace LevelJson
}  // namespace Main::Scripts::Structures::LevelMap
