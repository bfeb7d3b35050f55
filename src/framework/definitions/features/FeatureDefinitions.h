#pragma once
// The feature definition assets that the definition service holds. The framework reads only the
// lives definition; the others get their remaining members with their features.
#include <cstdint>
#include <vector>

#include "framework/data/RewardData.h"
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

namespace Kestro::Definition {
// Members come with the screens and features that read them.
template <class Tag>
struct PendingDefinition {
    static const Json::MemberTable<PendingDefinition>& JsonMembers() {
        static const Json::MemberTable<PendingDefinition> table;
        return table;
    }
};
}  // namespace Kestro::Definition

struct ShopDefinition : Kestro::Definition::PendingDefinition<ShopDefinition> {};
namespace Kestro::LuckyWheel::Definition {
struct LuckyWheelDefinition : Kestro::Definition::PendingDefinition<LuckyWheelDefinition> {};
}  // namespace Kestro::LuckyWheel::Definition
namespace Kestro::Building {
struct HomeBuildingDefinition : Kestro::Definition::PendingDefinition<HomeBuildingDefinition> {};
}  // namespace Kestro::Building
