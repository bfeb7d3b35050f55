#pragma once
// The economy's definition assets: currencies, boosters, reward kinds, skins, level chests and
// the daily VIP rewards.
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "framework/definitions/BaseDefinition.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/resources/ResourceAsset.h"

namespace Kestro::Definition {

struct Price {
    int value = 0;
    CurrencyType type = CurrencyType::Coin;

    static const Json::MemberTable<Price>& JsonMembers() {
        static const auto table = Json::MemberTable<Price>().Field("value", &Price::value).Field("type", &Price::type);
        return table;
    }
};

struct BoosterDefinitionData : BaseDefinitionData<BoosterType> {
    // Zero-based level index from which the booster may be used; its guide is due there too.
    int levelUnlock = 0;
    std::string description;
    Price price;

    static const Json::MemberTable<BoosterDefinitionData>& JsonMembers() {
        static const auto table = Json::MemberTable<BoosterDefinitionData>()
                                      .Inherit(BaseDefinitionData<BoosterType>::JsonMembers())
                                      .Field("levelUnlock", &BoosterDefinitionData::levelUnlock)
                                      .Field("description", &BoosterDefinitionData::description)
                                      .Field("price", &BoosterDefinitionData::price);
        return table;
    }
};

struct CurrencyDefinitionData : BaseDefinitionData<CurrencyType> {
    static const Json::MemberTable<CurrencyDefinitionData>& JsonMembers() {
        static const auto table =
            Json::MemberTable<CurrencyDefinitionData>().Inherit(BaseDefinitionData<CurrencyType>::JsonMembers());
        return table;
    }
};

// A nut or bolt skin.
struct SkinDefinitionData : BaseDefinitionData<> {
    int id = 0;

    static const Json::MemberTable<SkinDefinitionData>& JsonMembers() {
        static const auto table = Json::MemberTable<SkinDefinitionData>()
                                      .Inherit(BaseDefinitionData<>::JsonMembers())
                                      .Field("id", &SkinDefinitionData::id);
        return table;
    }
};
struct NutDefinitionData : SkinDefinitionData {};
struct BoltDefinitionData : SkinDefinitionData {};

struct ThemeDefinitionData : BaseDefinitionData<> {
    int id = 0;
    Data::ResourceAsset backgroundAsset;
    BackgroundAlignType alignType = BackgroundAlignType::BOTTOM;

    static const Json::MemberTable<ThemeDefinitionData>& JsonMembers() {
        static const auto table = Json::MemberTable<ThemeDefinitionData>()
                                      .Inherit(BaseDefinitionData<>::JsonMembers())
                                      .Field("id", &ThemeDefinitionData::id)
                                      .Field("backgroundAsset", &ThemeDefinitionData::backgroundAsset)
                                      .Field("alignType", &ThemeDefinitionData::alignType);
        return table;
    }
};

class BoosterDefinition : public BaseDefinition<BoosterType, BoosterDefinitionData> {
public:
    using BaseDefinition::BaseDefinition;
};

class CurrencyDefinition : public BaseDefinition<CurrencyType, CurrencyDefinitionData> {
public:
    using BaseDefinition::BaseDefinition;
};

// Name and icons of the reward kinds that have no table of their own.
struct RewardDefinition {
    BaseDefinitionData<> infiniteLive;
    BaseDefinitionData<> noAds;

    static const Json::MemberTable<RewardDefinition>& JsonMembers() {
        static const auto table = Json::MemberTable<RewardDefinition>()
                                      .Field("infiniteLive", &RewardDefinition::infiniteLive)
                                      .Field("noAds", &RewardDefinition::noAds);
        return table;
    }
};

class SkinDefinition {
public:
    int backgroundDefaultId = 13;
    int nutDefaultId = 0;
    int boltDefaultId = 0;
    // Coins for one random unlock on the skins screen.
    int randomPrice = 0;
    std::vector<NutDefinitionData> nuts;
    std::vector<BoltDefinitionData> bolts;
    std::vector<ThemeDefinitionData> themes;

    // The first entry of the kind's list with the id; nothing when there is none.
    const BaseDefinitionData<>* GetDefinition(SkinType skinType, int skinId) const;
    const NutDefinitionData* GetNutDefinition(int skinId) const;
    const BoltDefinitionData* GetBoltDefinition(int skinId) const;
    const ThemeDefinitionData* GetBackgroundDefinition(int skinId) const;

    // Every entry of the list is unlocked in the player's skin record; true for an empty list.
    bool IsAllNutsUnlocked() const;
    bool IsAllBoltsUnlocked() const;
    bool IsAllThemesUnlocked() const;
    // A random id among the entries not yet unlocked, or -1.
    int GetRandomAvailableNut() const;
    int GetRandomAvailableBolt() const;
    int GetRandomAvailableTheme() const;

    static const Json::MemberTable<SkinDefinition>& JsonMembers();
};

class LevelChestDefinition {
public:
    struct LevelChestRewards {
        std::vector<RewardData> rewards;

        static const Json::MemberTable<LevelChestRewards>& JsonMembers() {
            static const auto table =
                Json::MemberTable<LevelChestRewards>().Field("rewards", &LevelChestRewards::rewards);
            return table;
        }
    };

    int levelToOpenChest = 5;
    LevelChestRewards rewards;
    std::vector<LevelChestRewards> freeRewards;
    std::vector<LevelChestRewards> adsRewards;

    // Levels up to levelToOpenChest give the fixed rewards for free; above, each block of five levels
    // alternates between a free draw (odd blocks) and one behind an ad. GetRewards draws a new entry on
    // every call.
    bool IsFreeChest(int level) const;
    const LevelChestRewards& GetRewards(int level) const;

    static const Json::MemberTable<LevelChestDefinition>& JsonMembers();
};

struct VipAccessDefinition {
    // Claimable once a day while VIP access is active.
    std::vector<RewardData> dailyRewards;

    static const Json::MemberTable<VipAccessDefinition>& JsonMembers() {
        static const auto table =
            Json::MemberTable<VipAccessDefinition>().Field("dailyRewards", &VipAccessDefinition::dailyRewards);
        return table;
    }
};

}  // namespace Kestro::Definition
