#pragma once
// The feature definition assets that the definition service holds.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "framework/definitions/BaseDefinition.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/definitions/features/ShopDefinition.h"
#include "framework/definitions/features/UIPrefabDefinitions.h"
#include "framework/serialization/MemberTable.h"

namespace Kestro::Live {
struct LiveDefinition {
    int maxLive = 5;
    // Coins per missing life in the more-lives popup.
    int costPerLive = 15;
    // Seconds of the refill timer.
    std::int64_t refillLiveDuration = 1500;

    static const Json::MemberTable<LiveDefinition>& JsonMembers() {
        static const auto table = Json::MemberTable<LiveDefinition>()
                                      .Field("maxLive", &LiveDefinition::maxLive)
                                      .Field("costPerLive", &LiveDefinition::costPerLive)
                                      .Field("refillLiveDuration", &LiveDefinition::refillLiveDuration);
        return table;
    }
};
}  // namespace Kestro::Live

namespace Kestro::DailyReward::Definitions {
struct DailyRewardDatum {
    // Shown day number, counted from 1.
    int day = 0;
    std::vector<RewardData> rewards;

    static const Json::MemberTable<DailyRewardDatum>& JsonMembers() {
        static const auto table = Json::MemberTable<DailyRewardDatum>()
                                      .Field("day", &DailyRewardDatum::day)
                                      .Field("rewards", &DailyRewardDatum::rewards);
        return table;
    }
};

struct DailyRewardDefinition {
    std::vector<DailyRewardDatum> data;

    static const Json::MemberTable<DailyRewardDefinition>& JsonMembers() {
        static const auto table =
            Json::MemberTable<DailyRewardDefinition>().ArrayField("data", &DailyRewardDefinition::data);
        return table;
    }
};
}  // namespace Kestro::DailyReward::Definitions


namespace Kestro::LuckyWheel::Definition {
// One slot of the wheel.
struct LuckyWheelItemData : Kestro::Definition::BaseDefinitionData<RewardType> {
    CurrencyType currencyType = CurrencyType::Coin;
    BoosterType boosterType = BoosterType::UNDO;
    // The quantity given (seconds for infinite lives), also printed on the slot.
    int rewardAmount = 0;

    static const Json::MemberTable<LuckyWheelItemData>& JsonMembers() {
        static const auto table = Json::MemberTable<LuckyWheelItemData>()
                                      .Inherit(Kestro::Definition::BaseDefinitionData<RewardType>::JsonMembers())
                                      .Field("currencyType", &LuckyWheelItemData::currencyType)
                                      .Field("boosterType", &LuckyWheelItemData::boosterType)
                                      .Field("rewardAmount", &LuckyWheelItemData::rewardAmount);
        return table;
    }
};

struct LuckyWheelDefinition {
    // Template path of one slot's view: an image on its root, a label as its first child.
    std::string itemPrefab;
    // Greys the spin button out while the player has no ticket.
    std::string grayScaleMaterial;
    // The slots in wheel order; the wheel holds exactly LuckyWheelData::LUCKY_GIFT_COUNT.
    std::vector<LuckyWheelItemData> luckySpinItemData;

    // Authoring aids, never run by the game: every slot named "id_" + its icon's sprite name,
    // and 100 spin tickets for the player.
    void SetDisplayName();
    static void Add100SpinTicket();

    static const Json::MemberTable<LuckyWheelDefinition>& JsonMembers() {
        static const auto table = Json::MemberTable<LuckyWheelDefinition>()
                                      .Field("itemPrefab", &LuckyWheelDefinition::itemPrefab)
                                      .Field("grayScaleMaterial", &LuckyWheelDefinition::grayScaleMaterial)
                                      .ArrayField("luckySpinItemData", &LuckyWheelDefinition::luckySpinItemData);
        return table;
    }
};
}  // namespace Kestro::LuckyWheel::Definition

namespace Kestro::Building {
struct HomeBuildingDatum {
    // Template path of the building, which carries its building object.
    std::string prefab;

    static const Json::MemberTable<HomeBuildingDatum>& JsonMembers() {
        static const auto table = Json::MemberTable<HomeBuildingDatum>().Field("prefab", &HomeBuildingDatum::prefab);
        return table;
    }
};

struct HomeBuildingDefinition {
    // Template paths: the home petal flower, one petal growing back on it, and the placeholder
    // of a building not yet reached.
    std::string petalPrefab;
    std::string singlePetalPrefab;
    std::string constructionPrefab;
    // The buildings in order; index = building index.
    std::vector<HomeBuildingDatum> data;
    // Per building, the material paths of a completed part and of a part being filled.
    std::vector<std::string> material;
    std::vector<std::string> fillMaterial;

    static const Json::MemberTable<HomeBuildingDefinition>& JsonMembers() {
        static const auto table = Json::MemberTable<HomeBuildingDefinition>()
                                      .Field("petalPrefab", &HomeBuildingDefinition::petalPrefab)
                                      .Field("singlePetalPrefab", &HomeBuildingDefinition::singlePetalPrefab)
                                      .Field("constructionPrefab", &HomeBuildingDefinition::constructionPrefab)
                                      .ArrayField("data", &HomeBuildingDefinition::data)
                                      .ArrayField("material", &HomeBuildingDefinition::material)
                                      .ArrayField("fillMaterial", &HomeBuildingDefinition::fillMaterial);
        return table;
    }
};
}  // namespace Kestro::Building
