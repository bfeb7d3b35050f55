// The operations of the framework's player records.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "framework/data/CoreAccess.h"
#include "framework/data/DataShortcut.h"
#include "framework/data/RecordEvents.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/neighbours/IAnalyticService.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/loop/Console.h"
#include "platform/loop/WallClock.h"

namespace {
// Sums in 64 bits, kept within what an amount can hold.
int ClampedSum(int current, int value) {
    // Adding as int could overflow, which is undefined. Here 2147483647 + 1 becomes 2147483648 and
    // is cut back to 2147483647, while 3 + (-5) becomes -2 and is raised to 0.
    std::int64_t sum = static_cast<std::int64_t>(current) + value;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

// Returns a reference to the stored number, so callers change the record in place. A missing type
// is inserted with 0, which means that even a plain read can add an entry to the map.
template <class K>
int& AmountOf(engine::OrderedMap<K, int>& map, K type) {
    if (int* found = map.Find(type)) return *found;
    return map.Set(type, 0);
}

// Default values, the currency migration and the tutorial's unlock levels come through here, so
// the definition service must be reachable before any of them runs.
const Kestro::Services::DefinitionService& Definitions() {
    return Kestro::CoreAccess::Get<Kestro::Services::DefinitionService>();
}
}  // namespace

// ---- BoosterData ----

int BoosterData::GetBooster(BoosterType type) { return AmountOf(_boosters, type); }

void BoosterData::AddBooster(BoosterType type, int value, bool isInstant) {
    int& amount = AmountOf(_boosters, type);
    // Copied before the write, because amount refers to the stored number and would already show
    // the new value when the event is built.
    int old = amount;
    amount = ClampedSum(old, value);
    // The event carries the stored result, not the requested change: with 3 held and -5 added it
    // reports 3 and 0.
    Kestro::Services::ServiceCache::EventBus().Fire(BoosterChangedEvent{type, old, amount, isInstant});
}

void BoosterData::SetupDefaultValues() {
    // Resets the listed types only; an entry of any other type keeps its count.
    for (BoosterType type : AllBoosterTypes) _boosters.Set(type, 0);
}

// ---- CurrencyData ----

int CurrencyData::GetCurrency(CurrencyType type) { return AmountOf(_currencies, type); }

void CurrencyData::AddCurrency(CurrencyType type, int value, bool isInstant) {
    int& amount = AmountOf(_currencies, type);
    int old = amount;
    amount = ClampedSum(old, value);
    Kestro::Services::ServiceCache::EventBus().Fire(CurrencyChangedEvent{type, old, amount, isInstant});
}

void CurrencyData::SetCurrency(CurrencyType type, int value) {
    int& amount = AmountOf(_currencies, type);
    int old = amount;
    // Bypasses ClampedSum, so a negative amount stays until the next AddCurrency pulls it into
    // range: -5 stored, then 2 added, gives -3 and is kept as 0.
    amount = value;
    Kestro::Services::ServiceCache::EventBus().Fire(CurrencyChangedEvent{type, old, value, true});
}

void CurrencyData::SetupDefaultValues() {
    _currencies.Set(CurrencyType::Coin, 0);
    _currencies.Set(CurrencyType::Gem, 0);
    _currencies.Set(CurrencyType::SpinTicket, 0);
    _currencies.Set(CurrencyType::Live, Definitions().Live().maxLive);
}

void CurrencyData::Migrate() {
    // Without this check and the version set below, lives would be refilled at every migration.
    // SetupDefaultValues does not touch the version, so a new record at 0 also passes here once
    // and gets the same full lives again.
    if (Version() > 0) return;
    SetVersion(1);
    _currencies.Set(CurrencyType::Live, Definitions().Live().maxLive);
}

// ---- SkinShopData ----

std::vector<int>* SkinShopData::Unlocked(SkinType skinType) {
    // There is no default case: a value cast from outside the three types falls through to the
    // null return, which callers must handle or rule out beforehand.
    switch (skinType) {
        case SkinType::NUT: return &UnlockedNutIds;
        case SkinType::BOLT: return &UnlockedBoltIds;
        case SkinType::THEME: return &UnlockedThemeIds;
    }
    return nullptr;
}
const std::vector<int>* SkinShopData::Unlocked(SkinType skinType) const {
    // Casting const away is sound because the other overload only picks an address and writes
    // nothing, and the result goes out as a pointer to const. It keeps the choice of list in one
    // switch.
    return const_cast<SkinShopData*>(this)->Unlocked(skinType);
}
std::vector<int>* SkinShopData::JustRewarded(SkinType skinType) {
    switch (skinType) {
        case SkinType::NUT: return &JustRewardedNutIds;
        case SkinType::BOLT: return &JustRewardedBoltIds;
        case SkinType::THEME: return &JustRewardedThemeIds;
    }
    return nullptr;
}
const std::vector<int>* SkinShopData::JustRewarded(SkinType skinType) const {
    return const_cast<SkinShopData*>(this)->JustRewarded(skinType);
}

namespace {
// A null list counts as holding nothing, which is how the queries answer false for an unknown skin
// type.
bool Holds(const std::vector<int>* list, int id) {
    return list != nullptr && std::find(list->begin(), list->end(), id) != list->end();
}
}  // namespace

namespace {
// A type outside the three is the caller's mistake: said once per call, nothing changes.
bool IsKnownSkinType(SkinType skinType, const char* operation) {
    if (skinType == SkinType::NUT || skinType == SkinType::BOLT || skinType == SkinType::THEME) return true;
    engine::Console::LogError(std::string("SkinShopData.") + operation + ": skin type " +
                              std::to_string(static_cast<int>(skinType)) + " is none of NUT, BOLT, THEME");
    return false;
}
}  // namespace

bool SkinShopData::IsSkinUnlocked(SkinType skinType, int id) const { return Holds(Unlocked(skinType), id); }

void SkinShopData::UnlockSkin(SkinType skinType, int id, bool isReward) {
    // Past this check neither Unlocked nor JustRewarded can return null, so both are dereferenced
    // below without a test.
    if (!IsKnownSkinType(skinType, "UnlockSkin")) return;
    std::vector<int>* unlocked = Unlocked(skinType);
    // Keeps the owned list free of duplicates and limits the analytics event to the first unlock
    // of an id.
    if (!Holds(unlocked, id)) {
        unlocked->push_back(id);
        // Indexed by the numeric value of the skin type, so the names must stay in the order of
        // the enum. A new type needs an entry here as well as in IsKnownSkinType and the switches.
        static const char* const events[] = {"buy_item_nut", "buy_item_bolt", "buy_item_background"};
        // Analytics may be absent; the unlock above stands either way.
        if (auto* analytics = Kestro::CoreAccess::Find<Kestro::Services::IAnalyticService>()) {
            // Logs the level number shown to the player: index 4 goes out as level 5.
            std::int64_t level = static_cast<std::int64_t>(DataShortcut::Level().Current()) + 1;
            analytics->LogEvent(events[static_cast<int>(skinType)],
                                std::vector<Kestro::Services::AnalyticParameter>{{"level", level}});
        }
    }
    // Outside the ownership test on purpose of the notice: a reward the player already owns is
    // still marked as just rewarded.
    if (isReward) JustRewarded(skinType)->push_back(id);
}

void SkinShopData::Use(SkinType skinType, int id) {
    if (!IsKnownSkinType(skinType, "Use")) return;
    switch (skinType) {
        case SkinType::NUT: selectedNutId_ = id; break;
        case SkinType::BOLT: selectedBoltId_ = id; break;
        case SkinType::THEME: selectedThemeId_ = id; break;
    }
}

int SkinShopData::GetSelectedId(SkinType skinType) const {
    switch (skinType) {
        case SkinType::NUT: return selectedNutId_;
        case SkinType::BOLT: return selectedBoltId_;
        case SkinType::THEME: return selectedThemeId_;
    }
    return -1;
}

bool SkinShopData::HasNotify(SkinType skinType) const {
    const auto* list = JustRewarded(skinType);
    return list != nullptr && !list->empty();
}

bool SkinShopData::HasNotify(SkinType skinType, int skinId) const { return Holds(JustRewarded(skinType), skinId); }

void SkinShopData::CheckoutJustRewardedSkin(SkinType skinType, int skinId) {
    if (IsKnownSkinType(skinType, "CheckoutJustRewardedSkin")) {
        std::vector<int>* list = JustRewarded(skinType);
        auto it = std::find(list->begin(), list->end(), skinId);
        // Removes one entry per call. With 7 noted twice, the first call leaves one 7 behind and
        // HasNotify for that id stays true until a second call.
        if (it != list->end()) list->erase(it);
    }
    // Told whatever the type: the screens redraw on it.
    Kestro::Services::ServiceCache::EventBus().Fire(OnSkinShopNotifyChanged{skinType, skinId});
}

// Resets the selection but does not clear the lists. Each default id is appended only when
// missing, so skins already owned and pending reward notices survive a call on a used record.
void SkinShopData::SetupDefaultValues() {
    const auto& skin = Definitions().Skin();
    selectedNutId_ = skin.nutDefaultId;
    selectedBoltId_ = skin.boltDefaultId;
    selectedThemeId_ = skin.backgroundDefaultId;
    if (!Holds(&UnlockedNutIds, selectedNutId_)) UnlockedNutIds.push_back(selectedNutId_);
    if (!Holds(&UnlockedBoltIds, selectedBoltId_)) UnlockedBoltIds.push_back(selectedBoltId_);
    if (!Holds(&UnlockedThemeIds, selectedThemeId_)) UnlockedThemeIds.push_back(selectedThemeId_);
}

const Kestro::Json::MemberTable<SkinShopData>& SkinShopData::JsonMembers() {
    static const auto table = Kestro::Json::MemberTable<SkinShopData>()
                                  .Field("SelectedNutId", &SkinShopData::selectedNutId_)
                                  .Field("SelectedBoltId", &SkinShopData::selectedBoltId_)
                                  .Field("SelectedThemeId", &SkinShopData::selectedThemeId_)
                                  .Field("UnlockedNutIds", &SkinShopData::UnlockedNutIds)
                                  .Field("UnlockedBoltIds", &SkinShopData::UnlockedBoltIds)
                                  .Field("UnlockedThemeIds", &SkinShopData::UnlockedThemeIds)
                                  .Field("JustRewardedNutIds", &SkinShopData::JustRewardedNutIds)
                                  .Field("JustRewardedBoltIds", &SkinShopData::JustRewardedBoltIds)
                                  .Field("JustRewardedThemeIds", &SkinShopData::JustRewardedThemeIds)
                                  .ReadOnly("Version", [](const SkinShopData& d) { return d.Version(); });
    return table;
}

// ---- VipAccessData ----

bool VipAccessData::IsClaimedToday() const { return _claimedDate.Date() >= engine::DateTime::Now().Date(); }

// Keeps the full time, but IsClaimedToday compares dates alone: a claim at 23:59 no longer counts
// one minute later. As the test is "claimed date or later", a clock set back to an earlier day
// still reads as claimed.
void VipAccessData::Claim() { _claimedDate = engine::DateTime::Now(); }

// ---- TutorialData ----

int TutorialData::GetLevelGuiding(TutorialStep step) const {
    // The enum is unsigned, so only the upper bound needs a test. The check also protects the cast
    // to BoosterType below, which relies on both enums sharing their numbers.
    if (static_cast<int>(step) > static_cast<int>(TutorialStep::GUIDE_MAGNET))
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'step')");
    // The definition service refuses a booster table without all four boosters.
    return Definitions().Booster().GetDefinition(static_cast<BoosterType>(step))->levelUnlock;
}

bool TutorialData::IsPassed(TutorialStep step) const {
    return std::find(m_PassedSteps.begin(), m_PassedSteps.end(), step) != m_PassedSteps.end();
}

bool TutorialData::IsNecessary(TutorialStep step) const {
    // Compares the zero-based index, inclusively: with an unlock level of 5 the guide becomes due
    // at Current 5, not 4. A step out of range throws from here too.
    return DataShortcut::Level().Current() >= GetLevelGuiding(step) && !IsPassed(step);
}

bool TutorialData::IsBoosterNecessary(BoosterType& booster) const {
    // The order of AllBoosterTypes decides which guide wins when several are due. A booster valued
    // above 3 in that list would make GetLevelGuiding throw.
    for (BoosterType type : AllBoosterTypes) {
        if (IsNecessary(static_cast<TutorialStep>(type))) {
            booster = type;
            return true;
        }
    }
    // UNDO is also a real answer, so callers must go by the returned bool and not by this value.
    booster = BoosterType::UNDO;
    return false;
}

void TutorialData::Save(TutorialStep step) {
    if (!IsPassed(step)) m_PassedSteps.push_back(step);
}

const Kestro::Json::MemberTable<TutorialData>& TutorialData::JsonMembers() {
    static const auto table = Kestro::Json::MemberTable<TutorialData>()
                                  .Field("m_PassedSteps", &TutorialData::m_PassedSteps)
                                  // A list saved as null, or not at all, is an empty one.
                                  .ReadWith([](const Kestro::Json::Value& json, TutorialData& data) {
                                      // On null the decode is skipped and the list stays as it
                                      // was, which is empty in a newly constructed record.
                                      if (!json.is_null()) Kestro::Json::DecodeInto(json, data.m_PassedSteps);
                                  });
    return table;
}
