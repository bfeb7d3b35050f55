#pragma once
// Holds every definition asset for the whole run and hands them out. The assets are read once,
// when the service's object is made, and never change.
#include <memory>
#include <string>
#include <vector>

#include "framework/definitions/EconomyDefinitions.h"
#include "framework/definitions/GameplayDefinitions.h"
#include "framework/definitions/features/DailyTargetDefinition.h"
#include "framework/definitions/features/FeatureDefinitions.h"
#include "framework/services/container/IService.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"

namespace Kestro::Definition {

// A definition set the game cannot run with: names every asset and entry that is missing.
class DefinitionError : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// One reference per definition asset.
// A null reference is a missing asset; Problems names it.
struct DefinitionSet {
    std::shared_ptr<const UIPrefabDefinitions> uiPrefabs;
    std::shared_ptr<const GameDefinition> game;
    std::shared_ptr<const Level::LevelGroupDefinition> levelGroup;
    std::shared_ptr<const ShopDefinition> shop;
    std::shared_ptr<const DailyReward::Definitions::DailyRewardDefinition> dailyReward;
    std::shared_ptr<const CurrencyDefinition> currency;
    std::shared_ptr<const Live::LiveDefinition> live;
    std::shared_ptr<const BoosterDefinition> booster;
    std::shared_ptr<const SkinDefinition> skin;
    std::shared_ptr<const RewardDefinition> rewards;
    std::shared_ptr<const LevelChestDefinition> levelChest;
    std::shared_ptr<const VipAccessDefinition> vipAccess;
    std::shared_ptr<const TutorialDefinition> tutorial;
    std::shared_ptr<const NutColorDefinition> nutColor;
    std::shared_ptr<const LuckyWheel::Definition::LuckyWheelDefinition> luckyWheel;
    std::shared_ptr<const DailyTarget::Definition::DailyTargetDefinition> dailyTarget;
    std::shared_ptr<const Building::HomeBuildingDefinition> homeBuilding;

    // Reads the container asset (role -> asset path) and every asset it names from the game's
    // data assets. Throws a DefinitionError naming each asset that is missing or unreadable.
    static DefinitionSet FromAssets(const std::string& containerPath = "Containers/DefinitionContainer");
    // What the game would dereference and this set lacks; empty when it is complete.
    std::vector<std::string> Problems() const;
};

}  // namespace Kestro::Definition

namespace Kestro::Services {

class DefinitionService : public engine::Behaviour, public IServiceLoad {
public:
    static constexpr const char* ContainerPath = "Containers/DefinitionContainer";

    // Logs "Load"; the definitions are read before, when the object is made.
    void Load() override;

    // Reads the shipped definitions (the template that makes this object calls it). Throws a
    // DefinitionError and keeps the set it had when the read set is incomplete.
    void LoadDefinitions(const std::string& containerPath = ContainerPath);
    // Takes a set made elsewhere; refused like a read one (DefinitionError, the old set kept) when it is
    // incomplete.
    void SetDefinitions(Definition::DefinitionSet set);
    bool HasDefinitions() const { return loaded_; }

    // Each throws InvalidOperationException before a set was taken; the references stay valid until the
    // next SetDefinitions.
    const UIPrefabDefinitions& UIPrefabs() const { return Get(set_.uiPrefabs); }
    const GameDefinition& Game() const { return Get(set_.game); }
    const ::Kestro::Level::LevelGroupDefinition& LevelGroup() const { return Get(set_.levelGroup); }
    const ShopDefinition& Shop() const { return Get(set_.shop); }
    const ::Kestro::DailyReward::Definitions::DailyRewardDefinition& DailyReward() const {
        return Get(set_.dailyReward);
    }
    const Definition::CurrencyDefinition& Currency() const { return Get(set_.currency); }
    const ::Kestro::Live::LiveDefinition& Live() const { return Get(set_.live); }
    const Definition::BoosterDefinition& Booster() const { return Get(set_.booster); }
    const Definition::SkinDefinition& Skin() const { return Get(set_.skin); }
    const Definition::RewardDefinition& Rewards() const { return Get(set_.rewards); }
    const Definition::LevelChestDefinition& LevelChest() const { return Get(set_.levelChest); }
    const Definition::VipAccessDefinition& VipAccess() const { return Get(set_.vipAccess); }
    const TutorialDefinition& Tutorial() const { return Get(set_.tutorial); }
    const NutColorDefinition& NutColor() const { return Get(set_.nutColor); }
    const ::Kestro::LuckyWheel::Definition::LuckyWheelDefinition& LuckyWheel() const { return Get(set_.luckyWheel); }
    const ::Kestro::DailyTarget::Definition::DailyTargetDefinition& DailyTarget() const {
        return Get(set_.dailyTarget);
    }
    const ::Kestro::Building::HomeBuildingDefinition& HomeBuilding() const { return Get(set_.homeBuilding); }

    // The entry that names and pictures a reward: the currency's, the booster's or the skin's
    // entry, or the infinite-lives or no-ads entry; nothing for another kind or a missing entry.
    const Definition::BaseDefinitionData<>* GetRewardDefinition(const RewardData& rewardData) const;

private:
    template <class T>
    const T& Get(const std::shared_ptr<const T>& asset) const {
        if (!asset) throw engine::InvalidOperationException("The definitions have not been loaded");
        return *asset;
    }

    Definition::DefinitionSet set_;
    bool loaded_ = false;
};

}  // namespace Kestro::Services
