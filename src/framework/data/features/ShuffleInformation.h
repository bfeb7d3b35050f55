#pragma once
// The difficulty table: how many value ids of a stage the shuffle moves, and how. The resource
// "LevelShuffleInformation", the saved override and the remote value "level_shuffle_data" are
// one JSON form, read by one reader.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/serialization/Json.h"

namespace Game::Structures::HandleDifficult {

class ShuffleInformation {
public:
    enum class ShuffleType : std::uint8_t {
        FIRST_HALF_WITH_LAST_HALF = 0,
        INTO_FIRST_HALF = 1,
        INTO_LAST_HALF = 2,
        ALL_LEVEL = 3,
    };

    struct StageShuffleInformation {
        ShuffleInformation::ShuffleType ShuffleType = ShuffleInformation::ShuffleType::FIRST_HALF_WITH_LAST_HALF;
        int PercentLevelShuffle = 0;  // a percentage of the stage's value ids
        float RatioShuffle = 0;       // 0 to 3: the expected swaps per chosen value id
        bool operator==(const StageShuffleInformation&) const = default;
    };

    struct LevelShuffleInformation {
        int Level = 0;  // the zero-based index of the level being played (LevelData.Current)
        std::vector<StageShuffleInformation> Stages;
        bool operator==(const LevelShuffleInformation&) const = default;
    };

    std::vector<StageShuffleInformation> Default;  // indexed by stage
    std::vector<LevelShuffleInformation> Data;

    bool operator==(const ShuffleInformation&) const = default;

    // The entry for a stage of a level: the level's own when it lists the stage, else the default;
    // nothing when the table has neither.
    const StageShuffleInformation* Find(int level, int stageIndex) const;

    // Authoring: the table as indented JSON, logged.
    std::string ConvertToJson() const;
    // An empty text does nothing; otherwise the parsed lists replace this table's. A text that is not
    // a valid table changes nothing and logs why.
    void CopyFromJson(std::string_view json);
};

namespace ShuffleJson {

using Json = Kestro::Json::Value;

// Reads and checks a table: "Default" and every stage's three members are required, "Data" may be
// left out (no level of its own); types 0 to 3, percentages 0 to 100 (integers), ratios 0 to 3,
// levels from 0. A fault is a Kestro::Json::DecodeError such as
// "Default[0].PercentLevelShuffle is 500, not 0 to 100".
ShuffleInformation Read(const Json& json);
// The same, giving nothing on a fault and saying why in `reason`.
std::optional<ShuffleInformation> Parse(const Json& json, std::string& reason);
std::optional<ShuffleInformation> Parse(std::string_view text, std::string& reason);

Json ToJson(const ShuffleInformation& table);

}  // namespace ShuffleJson
}  // namespace Game::Structures::HandleDifficult

namespace Kestro::Json {

// Saved and remote copies go through the same reader and writer.
template <>
struct Codec<Game::Structures::HandleDifficult::ShuffleInformation> {
    static Value Encode(const Game::Structures::HandleDifficult::ShuffleInformation& table) {
        return Game::Structures::HandleDifficult::ShuffleJson::ToJson(table);
    }
    static void Decode(const Value& json, Game::Structures::HandleDifficult::ShuffleInformation& out) {
        out = Game::Structures::HandleDifficult::ShuffleJson::Read(json);
    }
};

}  // namespace Kestro::Json
