#pragma once
// The difficulty-shuffle table, and the remotely configured override the game saves.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"

// The saved copy of the difficulty table, in the shared JSON form. The level code reads it into
// its own table type (Game::Structures::HandleDifficult::ShuffleInformation); one name in one
// namespace for both would clash wherever both are seen.
namespace Game::Config {

struct ShuffleInformation {
    template <class N>
    static N InRange(const Kestro::Json::Value& json, N lo, N hi) {
        const N value = Kestro::Json::Decode<N>(json);
        if (!(value >= lo && value <= hi))
            throw Kestro::Json::DecodeError("is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        return value;
    }

    enum class ShuffleType : std::uint8_t {
        FIRST_HALF_WITH_LAST_HALF = 0,
        INTO_FIRST_HALF = 1,
        INTO_LAST_HALF = 2,
        ALL_LEVEL = 3,
    };

    struct StageShuffleInformation {
        ShuffleInformation::ShuffleType ShuffleType = ShuffleInformation::ShuffleType::FIRST_HALF_WITH_LAST_HALF;
        // A percentage of the stage's value ids.
        int PercentLevelShuffle = 0;
        // Expected swaps per chosen value id, 0 to 3.
        float RatioShuffle = 0.0f;

        // Read with the same ranges as the shipped table, whether saved or remote.
        static const Kestro::Json::MemberTable<StageShuffleInformation>& JsonMembers() {
            using Kestro::Json::Value;
            static const auto table =
                Kestro::Json::MemberTable<StageShuffleInformation>()
                    .Field("ShuffleType", &StageShuffleInformation::ShuffleType)
                    .ReadWith([](const Value& json, StageShuffleInformation& s) {
                        s.ShuffleType = static_cast<ShuffleInformation::ShuffleType>(InRange<int>(json, 0, 3));
                    })
                    .Field("PercentLevelShuffle", &StageShuffleInformation::PercentLevelShuffle)
                    .ReadWith([](const Value& json, StageShuffleInformation& s) {
                        s.PercentLevelShuffle = InRange<int>(json, 0, 100);
                    })
                    .Field("RatioShuffle", &StageShuffleInformation::RatioShuffle)
                    .ReadWith([](const Value& json, StageShuffleInformation& s) {
                        s.RatioShuffle = InRange<float>(json, 0.0f, 3.0f);
                    });
            return table;
        }
    };

    struct LevelShuffleInformation {
        // Compared with LevelData::Current.
        int Level = 0;
        std::vector<StageShuffleInformation> Stages;

        static const Kestro::Json::MemberTable<LevelShuffleInformation>& JsonMembers() {
            static const auto table = Kestro::Json::MemberTable<LevelShuffleInformation>()
                                          .Field("Level", &LevelShuffleInformation::Level)
                                          .Field("Stages", &LevelShuffleInformation::Stages);
            return table;
        }
    };

    // Indexed by stage.
    std::vector<StageShuffleInformation> Default;
    std::vector<LevelShuffleInformation> Data;

    // An empty text does nothing; otherwise the text's lists replace this table's. A text that
    // is not such a table is a Json::DecodeError and changes nothing.
    void CopyFromJson(const std::string& json);
    // Authoring aid: the table as indented JSON on the console.
    void ConvertToJson() const;
    // The first value outside what the colouring takes (types 0 to 3, percentages 0 to 100,
    // ratios 0 to 3, levels from 0), as "Default[0].ShuffleType is 9, not 0 to 3"; empty when
    // there is none.
    std::string Fault() const;

    static const Kestro::Json::MemberTable<ShuffleInformation>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<ShuffleInformation>()
                                      .Field("Default", &ShuffleInformation::Default)
                                      .Field("Data", &ShuffleInformation::Data);
        return table;
    }
};

class LevelShuffleData : public ISaveData, public IVersionedData {
public:
    std::optional<ShuffleInformation> shuffleInformation;

    void SetupDefaultValues() override { shuffleInformation.reset(); }
    void Migrate() override {}

    // A remote table with a value out of range is refused; none (null) clears the override.
    static std::string RemoteFault(const std::optional<ShuffleInformation>& table) {
        return table ? table->Fault() : std::string();
    }

    static const Kestro::Json::MemberTable<LevelShuffleData>& JsonMembers() {
        static const auto table =
            Kestro::Json::MemberTable<LevelShuffleData>()
                .Field("shuffleInformation", &LevelShuffleData::shuffleInformation)
                .Remote("level_shuffle_data", &LevelShuffleData::shuffleInformation, &LevelShuffleData::RemoteFault);
        return table;
    }
};

}  // namespace Game::Config
