#pragma once
// The difficulty table: how many value ids of a stage the shuffle moves, and how. The resource
// "LevelShuffleInformation" and the remote value "level_shuffle_data" share one JSON form.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
        int Level = 0;  // the zero-based index of the level being played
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

using Json = nlohmann::ordered_json;

// The remote-configuration key the saved override is bound to.
inline constexpr const char* RemoteKey = "level_shuffle_data";

// Decodes and checks a table: types 0 to 3, percentages 0 to 100 (integers), ratios 0 to 3. On a
// fault gives nothing and says why in `reason`.
std::optional<ShuffleInformation> Parse(const Json& json, std::string& reason);
std::optional<ShuffleInformation> Parse(std::string_view text, std::string& reason);

Json ToJson(const ShuffleInformation& table);

// Applies the remote "level_shuffle_data" value to the saved override. A value that is not a valid
// table keeps the previous one and logs the key and the reason; returns whether it was taken.
bool ApplyRemoteValue(std::optional<ShuffleInformation>& target, std::string_view text);

}  // namespace ShuffleJson
}  // namespace Game::Structures::HandleDifficult
