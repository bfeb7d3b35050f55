#pragma once
// The daily missions: their kinds, the possible missions and the star-chest prizes. A drawn
// mission is a copy of its entry and is saved in the daily-target record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/definitions/BaseDefinition.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"

namespace Kestro::DailyTarget {

enum class MissionKeys : std::int32_t {
    USE_ANY_BOOSTER = 0,
    USE_BOOSTER = 1,
    COMPLETE_LEVEL = 2,
    WIN_STREAK = 3,
    SPIN = 4,
    SPEND_COINS = 5,
    SPEND_TICKETS = 6,
    WATCH_VIDEO = 7,
    COLLECT_ANY_NUTS = 8,
    COLLECT_NUTS = 10,
};

// The keys a drawn key rules out for the rest of the day, itself included.
std::vector<MissionKeys> ExcludedKeys(MissionKeys drawn);

namespace Definition {

struct DailyTargetDefinition {
    struct Targets {
        int require = 0;
        int trophy = 0;

        static const Json::MemberTable<Targets>& JsonMembers() {
            static const auto table =
                Json::MemberTable<Targets>().Field("require", &Targets::require).Field("trophy", &Targets::trophy);
            return table;
        }
    };

    struct Datum {
        int id = 0;
        int priority = 0;
        MissionKeys missionKey = MissionKeys::USE_ANY_BOOSTER;
        BoosterType additionalType = BoosterType::UNDO;
        std::optional<std::string> additionalColor;
        // Sprite path; the asset carries it, the saved mission does not.
        std::string icon;
        std::string description;
        // The drawn mission's state for the day, saved with its copy; authored at 0 and false.
        int progress = 0;
        int winStreakCount = 0;
        bool isClaimed = false;
        bool isCompleted = false;
        Targets targets;

        static const Json::MemberTable<Datum>& JsonMembers() {
            static const auto table = Json::MemberTable<Datum>()
                                          .Field("id", &Datum::id)
                                          .Field("priority", &Datum::priority)
                                          .Field("missionKey", &Datum::missionKey)
                                          .Field("additionalType", &Datum::additionalType)
                                          .Field("additionalColor", &Datum::additionalColor)
                                          .AuthoredOnly("icon", &Datum::icon)
                                          .Field("description", &Datum::description)
                                          .Field("progress", &Datum::progress)
                                          .Field("winStreakCount", &Datum::winStreakCount)
                                          .Field("isClaimed", &Datum::isClaimed)
                                          .Field("isCompleted", &Datum::isCompleted)
                                          .Field("targets", &Datum::targets);
            return table;
        }
    };

    struct DailyTargetRewardData : Kestro::Definition::BaseDefinitionData<RewardType> {
        CurrencyType currencyType = CurrencyType::Coin;
        BoosterType boosterType = BoosterType::UNDO;
        SkinType skinType = SkinType::NUT;
        int skinID = 0;
        int rewardAmount = 0;

        static const Json::MemberTable<DailyTargetRewardData>& JsonMembers() {
            static const auto table = Json::MemberTable<DailyTargetRewardData>()
                                          .Inherit(Kestro::Definition::BaseDefinitionData<RewardType>::JsonMembers())
                                          .Field("currencyType", &DailyTargetRewardData::currencyType)
                                          .Field("boosterType", &DailyTargetRewardData::boosterType)
                                          .Field("skinType", &DailyTargetRewardData::skinType)
                                          .Field("skinID", &DailyTargetRewardData::skinID)
                                          .Field("rewardAmount", &DailyTargetRewardData::rewardAmount);
            return table;
        }
    };

    struct TrophyData {
        int requiredLevel = 0;
        std::vector<DailyTargetRewardData> rewards;

        static const Json::MemberTable<TrophyData>& JsonMembers() {
            static const auto table = Json::MemberTable<TrophyData>()
                                          .Field("requiredLevel", &TrophyData::requiredLevel)
                                          .Field("rewards", &TrophyData::rewards);
            return table;
        }
    };

    // Below this level index only entries granting at most LOW_LEVEL_MAX_TROPHY stars are drawn.
    static constexpr int LOW_LEVEL_LIMIT = 20;
    static constexpr int LOW_LEVEL_MAX_TROPHY = 10;

    // Template path of one mission row of the popup.
    std::string itemPrefab = "DailyTarget/MissionRow";
    std::vector<Datum> entries;
    std::vector<TrophyData> dataTrophies;

    // The entries drawable at the level index, one group per key in order of first appearance,
    // each sorted by ascending priority (equal priorities keep their order).
    std::vector<std::vector<const Datum*>> DrawableGroups(int level) const;
    // The fewest missions a day's draw at the level index can end with, over every draw order,
    // counting up to `wanted`.
    int FewestMissionsDrawn(int level, int wanted) const;

    static const Json::MemberTable<DailyTargetDefinition>& JsonMembers() {
        static const auto table = Json::MemberTable<DailyTargetDefinition>()
                                      .Field("itemPrefab", &DailyTargetDefinition::itemPrefab)
                                      .ArrayField("entries", &DailyTargetDefinition::entries)
                                      .ArrayField("dataTrophies", &DailyTargetDefinition::dataTrophies);
        return table;
    }
};

}  // namespace Definition
}  // namespace Kestro::DailyTarget
