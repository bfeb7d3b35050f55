/*
 * Loads the definition assets as one set, checks it and looks up reward entries in it. FromAssets
 * reads a container that maps roles to asset paths, decodes each named asset into its slot and
 * throws one error listing every asset that failed. DefinitionSet::Problems then checks the
 * content that other code relies on, such as list sizes and default ids. Both loading paths end in
 * SetDefinitions, which replaces the held set only when that check finds nothing.
 * GetRewardDefinition needs a set to have been taken first.
 */
#include "framework/definitions/DefinitionService.h"

#include <algorithm>

#include "framework/data/features/DailyTargetData.h"
#include "framework/data/features/LuckyWheelData.h"
#include "framework/definitions/ColorNames.h"
#include "framework/logging/QLogger.h"
#include "platform/assets/DataAssets.h"

namespace Kestro::Definition {

namespace {
// Tells Read at compile time whether an asset type has an OnEnable to run. The keyed tables built
// on BaseDefinition have one; plain types such as SkinDefinition do not.
template <class T>
concept Activatable = requires(T& t) {
    t.OnEnable();
};

// Gathers failures instead of throwing on the first, so one run reports every bad asset. It holds
// the container by reference, so the container must outlive the reader.
class AssetReader {
public:
    explicit AssetReader(const Json::Value& container) : container_(container) {}

    // Fills the slot on success. On failure it adds one problem and leaves the slot as it was,
    // which for a new set means null.
    template <class T>
    void Read(const char* role, std::shared_ptr<const T>& slot) {
        const Json::Value* entry = container_.contains(role) ? &container_.at(role) : nullptr;
        // A role that is absent and a role whose value is not a string are reported alike.
        if (entry == nullptr || !entry->is_string()) {
            problems_.push_back(std::string("the container names no asset for ") + role);
            return;
        }
        std::string path = entry->get<std::string>();
        std::optional<std::string> text = engine::DataAssets::LoadText(path);
        if (!text) {
            problems_.push_back("definition asset '" + path + "' (" + role + ") is missing");
            return;
        }
        // Only decode errors become problems here; any other exception leaves Read and ends the
        // whole load.
        try {
            auto asset = std::make_shared<T>();
            Json::DecodeText(*text, *asset);
            // Decoding fills only the entry list, because the key map is not in the JSON table.
            // Without this call the map would stay empty and GetDefinition would find no entry. It
            // must run after decoding and before the asset becomes const in its slot.
            if constexpr (Activatable<T>) asset->OnEnable();
            // Assigned last, so a half-decoded asset never reaches the set.
            slot = std::move(asset);
        } catch (const Json::DecodeError& e) {
            problems_.push_back("definition asset '" + path + "' (" + role + ") cannot be read: " + e.what());
        }
    }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    const Json::Value& container_;
    std::vector<std::string> problems_;
};

// Puts the separator before every problem but the first: "a" and "b" give "a; b". SetDefinitions
// below uses it too.
std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
    return text;
}

// False for an empty list, so a skin list without entries is reported through its default id.
template <class D>
bool HasId(const std::vector<D>& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const D& d) { return d.id == id; });
}
}  // namespace

// Container failures throw at once, since no role can be looked up without it; asset failures are
// gathered and thrown together at the end. The result has all its assets, but their content is
// checked only in SetDefinitions.
DefinitionSet DefinitionSet::FromAssets(const std::string& containerPath) {
    std::optional<std::string> text = engine::DataAssets::LoadText(containerPath);
    if (!text) throw DefinitionError("The definition container '" + containerPath + "' is missing");
    Json::Value container;
    try {
        container = Json::Parse(*text);
    } catch (const Json::DecodeError& e) {
        throw DefinitionError("The definition container '" + containerPath + "' cannot be read: " + e.what());
    }
    if (!container.is_object())
        throw DefinitionError("The definition container '" + containerPath + "' is not an object");

    DefinitionSet set;
    AssetReader reader(container);
    // Each key must match the container's role name exactly. The order of the reads only sets the
    // order of the problems in the message.
    reader.Read("_uiPrefabDefinition", set.uiPrefabs);
    reader.Read("_gameDefinition", set.game);
    reader.Read("_levelGroupDefinition", set.levelGroup);
    reader.Read("_shopDefinition", set.shop);
    reader.Read("_dailyRewardDefinition", set.dailyReward);
    reader.Read("_currencyDefinition", set.currency);
    reader.Read("_liveDefinition", set.live);
    reader.Read("_boosterDefinition", set.booster);
    reader.Read("_skinDefinition", set.skin);
    reader.Read("_rewardsDefinition", set.rewards);
    reader.Read("_levelChestDefinition", set.levelChest);
    reader.Read("_vipAccessDefinition", set.vipAccess);
    reader.Read("_tutorialDefinition", set.tutorial);
    reader.Read("_nutColorDefinition", set.nutColor);
    reader.Read("_myLuckyWheelDefinition", set.luckyWheel);
    reader.Read("_myDailyTargetDefinition", set.dailyTarget);
    reader.Read("_homeBuildingDefinition", set.homeBuilding);
    if (!reader.Problems().empty())
        throw DefinitionError("The definitions cannot be loaded: " + Joined(reader.Problems()));
    return set;
}

// Checks every asset even after a problem, so the list is complete. Content checks run only on
// assets that are present.
std::vector<std::string> DefinitionSet::Problems() const {
    std::vector<std::string> problems;
    // Takes an untyped pointer so that one lambda serves all asset types. It returns whether the
    // asset is there, which lets the callers below guard their dereference with it.
    auto need = [&problems](const void* asset, const char* role) {
        if (asset == nullptr) problems.push_back(std::string("no ") + role);
        return asset != nullptr;
    };
    need(uiPrefabs.get(), "UI prefab definition");
    need(game.get(), "game definition");
    need(levelGroup.get(), "level group definition");
    if (need(shop.get(), "shop definition"))
        for (std::string& problem : shop->Problems()) problems.push_back(std::move(problem));
    // The calendar reads the day at its index and wraps after the last.
    if (need(dailyReward.get(), "daily reward definition") && dailyReward->data.empty())
        problems.push_back("the daily reward definition has no days");
    need(currency.get(), "currency definition");
    need(live.get(), "lives definition");
    need(tutorial.get(), "tutorial definition");
    if (need(nutColor.get(), "nut colour definition")) {
        // Daily targets draw any of these names and tint their icon with its colour.
        for (const char* name : ColorNames::All)
            if (std::none_of(nutColor->_data.begin(), nutColor->_data.end(),
                             [name](const NutColorDefinition::ColorDatum& d) { return d.colorName == name; }))
                problems.push_back(std::string("the nut colour definition has no entry for ") + name);
    }
    // The wheel lays out and spins to a fixed number of slots.
    if (need(luckyWheel.get(), "lucky wheel definition") &&
        luckyWheel->luckySpinItemData.size() != LuckyWheel::LuckyWheelData::LUCKY_GIFT_COUNT)
        problems.push_back("the lucky wheel definition has " + std::to_string(luckyWheel->luckySpinItemData.size()) +
                           " slots, not " + std::to_string(LuckyWheel::LuckyWheelData::LUCKY_GIFT_COUNT));
    // The daily-target popup shows a full day's rows, at low levels and from the trophy limit on.
    if (need(dailyTarget.get(), "daily target definition")) {
        using TargetDefinition = DailyTarget::Definition::DailyTargetDefinition;
        constexpr int wanted = DailyTarget::DailyTargetData::MISSIONS_PER_DAY;
        // One level index from each side of the limit, 0 below it and the limit itself. A
        // definition that falls short at both adds two problems.
        for (int level : {0, TargetDefinition::LOW_LEVEL_LIMIT}) {
            int fewest = dailyTarget->FewestMissionsDrawn(level, wanted);
            if (fewest < wanted)
                problems.push_back("the daily target definition can draw only " + std::to_string(fewest) +
                                   " missions of the " + std::to_string(wanted) + " a day holds at level index " +
                                   std::to_string(level));
        }
    }
    need(homeBuilding.get(), "home building definition");
    need(rewards.get(), "reward definition");
    need(vipAccess.get(), "VIP access definition");
    if (need(booster.get(), "booster definition")) {
        // The booster buttons, popups and guides read every booster's entry.
        for (BoosterType type : AllBoosterTypes)
            if (booster->GetDefinition(type) == nullptr)
                problems.push_back("the booster definition has no entry for " + EnumName(type));
    }
    if (need(skin.get(), "skin definition")) {
        // A new player's skin record equips and owns the three default skins.
        if (!HasId(skin->nuts, skin->nutDefaultId))
            problems.push_back("the skin definition's nutDefaultId " + std::to_string(skin->nutDefaultId) +
                               " is not among its nuts");
        if (!HasId(skin->bolts, skin->boltDefaultId))
            problems.push_back("the skin definition's boltDefaultId " + std::to_string(skin->boltDefaultId) +
                               " is not among its bolts");
        if (!HasId(skin->themes, skin->backgroundDefaultId))
            problems.push_back("the skin definition's backgroundDefaultId " +
                               std::to_string(skin->backgroundDefaultId) + " is not among its themes");
    }
    // Both lists must have entries, since LevelChestDefinition::GetRewards picks one by index: for
    // an empty list the drawn index is 0, and at(0) would throw.
    if (need(levelChest.get(), "level chest definition")) {
        // A chest past the opening level draws from one of these lists.
        if (levelChest->freeRewards.empty()) problems.push_back("the level chest definition has no freeRewards");
        if (levelChest->adsRewards.empty()) problems.push_back("the level chest definition has no adsRewards");
    }
    return problems;
}

}  // namespace Kestro::Definition

namespace Kestro::Services {

void DefinitionService::Load() { QLogger::Log("Load"); }

// When reading throws, SetDefinitions is never reached, so the held set is untouched.
void DefinitionService::LoadDefinitions(const std::string& containerPath) {
    SetDefinitions(Definition::DefinitionSet::FromAssets(containerPath));
}

// The check runs on the parameter before any member changes, so a refused set leaves both the held
// set and the loaded flag as they were. An accepted one replaces all assets together, and pointers
// from GetRewardDefinition may dangle afterwards unless something else still shares the old
// assets.
void DefinitionService::SetDefinitions(Definition::DefinitionSet set) {
    std::vector<std::string> problems = set.Problems();
    if (!problems.empty())
        throw Definition::DefinitionError("The definitions are incomplete: " + Definition::Joined(problems));
    set_ = std::move(set);
    loaded_ = true;
}

// The result points into the held set, so the caller must not delete it. The reward's kind selects
// the table and, within it, the field that serves as key: a skin reward of type NUT with id 3 ends
// in a search of the nuts list for id 3. Every listed case throws InvalidOperationException while
// no set is held.
const Definition::BaseDefinitionData<>* DefinitionService::GetRewardDefinition(const RewardData& rewardData) const {
    switch (rewardData.RewardType) {
        case RewardType::Currency: return Currency().GetDefinition(rewardData.CurrencyType());
        case RewardType::Booster: return Booster().GetDefinition(rewardData.BoosterType());
        case RewardType::Skin: return Skin().GetDefinition(rewardData.SkinType(), rewardData.SkinId());
        case RewardType::InfiniteLive: return &Rewards().infiniteLive;
        case RewardType::NoAds: return &Rewards().noAds;
    }
    // Reached only by a kind outside the cases above.
    return nullptr;
}

}  // namespace Kestro::Services
