/*
 * Finds skins by id, works out which are still locked, and decides what a level chest gives. The
 * three skin lists share the templates below, which ask the player's skin record for the unlock
 * state on each call and cache nothing. Random skins and chest rewards both draw through
 * DefinitionRandom, so a replaced generator steers both.
 */
#include "framework/definitions/EconomyDefinitions.h"

#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionRandom.h"

namespace Kestro::Definition {

namespace {
// With duplicate ids the first entry wins, unlike BaseDefinition, where the last does. The pointer
// goes into the list and holds only while the list is unchanged.
template <class D>
const D* FirstWithId(const std::vector<D>& list, int id) {
    for (const auto& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

template <class D>
bool AllUnlocked(const std::vector<D>& list, SkinType type) {
    // Answers before the skin record is touched.
    if (list.empty()) return true;
    auto& shop = DataShortcut::SkinShop();
    for (const auto& entry : list)
        if (!shop.IsSkinUnlocked(type, entry.id)) return false;
    return true;
}

// Collects the locked ids, then draws a position among them. With ids 1, 2 and 3 and only 2
// unlocked, the candidates are 1 and 3, and a draw of 1 returns id 3. An id listed twice has two
// chances.
template <class D>
int RandomAvailable(const std::vector<D>& list, SkinType type) {
    std::vector<int> available;
    auto& shop = DataShortcut::SkinShop();
    for (const auto& entry : list)
        if (!shop.IsSkinUnlocked(type, entry.id)) available.push_back(entry.id);
    // Callers must test for -1 before using the result as an id.
    if (available.empty()) return -1;
    return available[static_cast<size_t>(DefinitionRandom::Index(static_cast<int>(available.size())))];
}
}  // namespace

const BaseDefinitionData<>* SkinDefinition::GetDefinition(SkinType skinType, int skinId) const {
    switch (skinType) {
        case SkinType::NUT: return FirstWithId(nuts, skinId);
        case SkinType::BOLT: return FirstWithId(bolts, skinId);
        case SkinType::THEME: return FirstWithId(themes, skinId);
    }
    return nullptr;
}

const NutDefinitionData* SkinDefinition::GetNutDefinition(int skinId) const { return FirstWithId(nuts, skinId); }
const BoltDefinitionData* SkinDefinition::GetBoltDefinition(int skinId) const { return FirstWithId(bolts, skinId); }
const ThemeDefinitionData* SkinDefinition::GetBackgroundDefinition(int skinId) const {
    return FirstWithId(themes, skinId);
}

bool SkinDefinition::IsAllNutsUnlocked() const { return AllUnlocked(nuts, SkinType::NUT); }
bool SkinDefinition::IsAllBoltsUnlocked() const { return AllUnlocked(bolts, SkinType::BOLT); }
bool SkinDefinition::IsAllThemesUnlocked() const { return AllUnlocked(themes, SkinType::THEME); }
int SkinDefinition::GetRandomAvailableNut() const { return RandomAvailable(nuts, SkinType::NUT); }
int SkinDefinition::GetRandomAvailableBolt() const { return RandomAvailable(bolts, SkinType::BOLT); }
int SkinDefinition::GetRandomAvailableTheme() const { return RandomAvailable(themes, SkinType::THEME); }

const Json::MemberTable<SkinDefinition>& SkinDefinition::JsonMembers() {
    static const auto table = Json::MemberTable<SkinDefinition>()
                                  .Field("backgroundDefaultId", &SkinDefinition::backgroundDefaultId)
                                  .Field("nutDefaultId", &SkinDefinition::nutDefaultId)
                                  .Field("boltDefaultId", &SkinDefinition::boltDefaultId)
                                  .Field("randomPrice", &SkinDefinition::randomPrice)
                                  .ArrayField("nuts", &SkinDefinition::nuts)
                                  .ArrayField("bolts", &SkinDefinition::bolts)
                                  .ArrayField("themes", &SkinDefinition::themes);
    return table;
}

// Integer division numbers the blocks of five. With levelToOpenChest at 5, level 5 is free by the
// first test, level 10 gives 10 / 5 = 2, even, so it needs an ad, and level 15 gives 3, odd, so it
// is free.
bool LevelChestDefinition::IsFreeChest(int level) const {
    if (level <= levelToOpenChest) return true;
    return (level / 5) % 2 != 0;
}

// Returns a reference into this definition, so it lasts only as long as the definition does.
const LevelChestDefinition::LevelChestRewards& LevelChestDefinition::GetRewards(int level) const {
    if (level <= levelToOpenChest) return rewards;
    // The same parity test as in IsFreeChest. Change both together, or a chest announced as free
    // would draw from adsRewards.
    const auto& list = (level / 5) % 2 != 0 ? freeRewards : adsRewards;
    // The definition service refuses a chest definition with an empty list.
    return list.at(static_cast<size_t>(DefinitionRandom::Index(static_cast<int>(list.size()))));
}

const Json::MemberTable<LevelChestDefinition>& LevelChestDefinition::JsonMembers() {
    static const auto table = Json::MemberTable<LevelChestDefinition>()
                                  .Field("levelToOpenChest", &LevelChestDefinition::levelToOpenChest)
                                  .Field("rewards", &LevelChestDefinition::rewards)
                                  .ArrayField("freeRewards", &LevelChestDefinition::freeRewards)
                                  .ArrayField("adsRewards", &LevelChestDefinition::adsRewards);
    return table;
}

}  // namespace Kestro::Definition
