/*
 * Applies the state changes of the feature records: lives countdowns, the login calendar, wheel
 * tickets, daily missions and home buildings. Changes stay in the record's own fields; nothing
 * here writes them to storage. New days are found by comparing calendar dates, so the time of day
 * plays no part in them. The building methods act on the current building and its part being
 * filled, which needs an entry in FillStatus before progress can be added to it.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/data/CoreAccess.h"
#include "framework/data/DataShortcut.h"
#include "framework/data/features/DailyRewardData.h"
#include "framework/data/features/DailyTargetData.h"
#include "framework/data/features/HomeBuildingData.h"
#include "framework/data/features/LevelShuffleData.h"
#include "framework/data/features/LiveData.h"
#include "framework/data/features/LuckyWheelData.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/logging/QLogger.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/loop/Console.h"

namespace Kestro::Live {

void LiveData::Refill(std::int64_t durationInSeconds) {
    isRefilling_ = true;
    refillEndTime_ = engine::DateTime::Now().AddSeconds(static_cast<double>(durationInSeconds));
}

void LiveData::FinishRefill() {
    isRefilling_ = false;
    refillEndTime_ = engine::DateTime::MinValue();
}

void LiveData::EarnInfiniteLive(std::int64_t durationInSeconds) {
    isInfinite_ = true;
    infiniteLiveEndTime_ = engine::DateTime::Now().AddSeconds(static_cast<double>(durationInSeconds));
    // No countdown to the next life is kept during an infinite period, so a running refill is
    // dropped together with its end time.
    FinishRefill();
}

void LiveData::FinishInfiniteLive() {
    isInfinite_ = false;
    infiniteLiveEndTime_ = engine::DateTime::MinValue();
}

}  // namespace Kestro::Live

namespace Kestro::DailyReward::Data {

namespace {
int DayCount() {
    // The definition service refuses a calendar without days.
    return static_cast<int>(CoreAccess::Get<Services::DefinitionService>().DailyReward().data.size());
}
}  // namespace

int DailyRewardData::CurrentDay() const {
    if (!_isClaimed) return _currentDay;
    // Claim has already moved _currentDay on, so today's day is one back: with 7 days, a stored 3
    // means index 2 was claimed today, and a stored 0 means index 6.
    return _currentDay >= 1 ? _currentDay - 1 : DayCount() - 1;
}

bool DailyRewardData::CanShowDailyRewardPopup() const {
    // Current() is one below the level number, so 7 stands for level 8.
    return !_isClaimed && (DataShortcut::Level().Current() >= 7 || DataShortcut::User().openedGameTime > 1);
}

void DailyRewardData::Setup() {
    QLogger::LogNotice("Setup DailyRewardData " + std::to_string(_currentDay) + " " + engine::ToText(_isClaimed) + " " +
                       _claimedDate.ToString());
    // A saved day the calendar does not hold (a shorter list, an edited save) starts it over.
    if (_currentDay < 0 || _currentDay >= DayCount()) _currentDay = 0;
    // A claim at 23:50 is claimable again from midnight, not 24 hours later. On the same date the
    // flag is left as saved, so a restart does not reopen a claimed day.
    if (engine::DateTime::Now().Date() > _claimedDate.Date()) _isClaimed = false;
}

void DailyRewardData::Claim() {
    // Call this only on an unclaimed day, since each call advances the index. The fields are all
    // set before the event goes out, so a handler that reads CurrentDay() gets the day just
    // claimed.
    _isClaimed = true;
    _claimedDate = engine::DateTime::Now();
    _currentDay = _currentDay + 1 >= DayCount() ? 0 : _currentDay + 1;
    Services::ServiceCache::EventBus().Fire(OnDailyRewardNotifyChanged{});
}

}  // namespace Kestro::DailyReward::Data

namespace Kestro::LuckyWheel {

void LuckyWheelData::ClaimFreeTicket() {
    FirstSpinTicketGranted = true;
    NextSpinDate = engine::DateTime::Now().AddSeconds(TIME_PER_SPIN);
}

void LuckyWheelData::ClaimRewards() { QLogger::LogNotice("Claim Lucky Spin Reward"); }

bool LuckyWheelData::IsUnlocked() const { return DataShortcut::Level().Current() + 1 >= LEVEL_UNLOCK; }

}  // namespace Kestro::LuckyWheel

namespace Kestro::DailyTarget {

// With LEVEL_UNLOCK at 10 this needs Current() to be 9 or more, which is level number 10.
bool DailyTargetData::IsUnlocked() const { return DataShortcut::Level().Current() > LEVEL_UNLOCK - 2; }

bool DailyTargetData::IsNewDay(engine::DateTime savedDate) { return engine::DateTime::Now().Date() > savedDate.Date(); }

void DailyTargetData::CreatDailyTargetData(const Definition::DailyTargetDefinition& definition) {
    // Repeated calls on the same date leave the missions and the star progress alone.
    if (!IsNewDay()) return;
    engine::RandomGenerator& random = engine::Random::Shared();
    auto groups = definition.DrawableGroups(DataShortcut::Level().Current());
    std::vector<Definition::DailyTargetDefinition::Datum> day;
    std::vector<MissionKeys> excluded;
    auto isExcluded = [&excluded](MissionKeys key) {
        return std::find(excluded.begin(), excluded.end(), key) != excluded.end();
    };
    // Ends early when the groups run out or the remaining ones are all excluded, so a day can hold
    // fewer than three missions, or none.
    while (static_cast<int>(day.size()) < MISSIONS_PER_DAY && !groups.empty()) {
        std::vector<size_t> open;
        for (size_t i = 0; i < groups.size(); ++i)
            if (!isExcluded(groups[i].front()->missionKey)) open.push_back(i);
        if (open.empty()) break;
        // The random number is an index into open, whose value is the position in groups: with
        // open {0, 2}, drawing 1 picks group 2.
        size_t picked = open[static_cast<size_t>(random.Next(static_cast<int>(open.size())))];
        // A copy, so the colour set below does not reach the definition and erasing the group
        // leaves the mission intact.
        Definition::DailyTargetDefinition::Datum mission = *groups[picked].front();
        if (mission.missionKey == MissionKeys::COLLECT_NUTS)
            mission.additionalColor = ColorNames::All[static_cast<size_t>(random.Next(ColorNames::All.size()))];
        // Exclusions build up over the draws, so a later mission must be allowed beside all the
        // earlier ones.
        for (MissionKeys key : ExcludedKeys(mission.missionKey)) excluded.push_back(key);
        day.push_back(std::move(mission));
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(picked));
    }
    DailyTargetItemData = std::move(day);
    starInProgress = 0;
    // Summed in 64 bits and then clamped, so large trophy values cannot overflow starMax.
    std::int64_t stars = 0;
    for (const auto& mission : DailyTargetItemData) stars += mission.targets.trophy;
    starMax = static_cast<int>(std::clamp<std::int64_t>(stars, 0, std::numeric_limits<int>::max()));
    SavedDate = engine::DateTime::Now();
}

}  // namespace Kestro::DailyTarget

void HomeBuildingData::AddFlower(int value) {
    // The sum is formed in 64 bits because two ints can overflow before the clamp sees them: 5 +
    // (-8) gives 0, and a sum above the int maximum stays at that maximum.
    std::int64_t sum = static_cast<std::int64_t>(flower_) + value;
    flower_ = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

void HomeBuildingData::InitializeFillStatus() {
    if (TotalBuildingBuilt.empty() || !FillStatus.empty()) return;
    for (int built : TotalBuildingBuilt) {
        PartFill fill;
        // The count of built parts is also the index of the part being filled: with 4 built, parts
        // 0 to 3 are done and part 4 gets the entry.
        fill.Set(built, {0, 0.0f});
        FillStatus.push_back(std::move(fill));
    }
}

namespace {
bool IsListed(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// A current building outside the lists comes from a damaged save: said at every change it stops.
void ReportUnlisted(int index, const char* operation) {
    engine::Console::LogError(std::string("HomeBuildingData.") + operation + ": building index " +
                              std::to_string(index) + " is outside the saved lists; nothing changes");
}
}  // namespace

void HomeBuildingData::InitializeDictFill() {
    int b = CurrentBuildingIndex;
    if (!IsListed(b, FillStatus.size()) || !IsListed(b, TotalBuildingBuilt.size())) {
        ReportUnlisted(b, "InitializeDictFill");
        return;
    }
    PartFill& fill = FillStatus[static_cast<size_t>(b)];
    int part = TotalBuildingBuilt[static_cast<size_t>(b)];
    // Once UpdateBuildingProgress has raised the count, the new part has no entry, and
    // UpdateFillStatus ignores it until this has run. A part already present keeps its petals and
    // fill.
    if (fill.Find(part) == nullptr) fill.Set(part, {0, 0.0f});
}

void HomeBuildingData::UpdateFillStatus(float valueUpdate, bool force, int petalUpdate) {
    InitializeFillStatus();
    int b = CurrentBuildingIndex;
    if (!IsListed(b, FillStatus.size()) || !IsListed(b, TotalBuildingBuilt.size())) {
        ReportUnlisted(b, "UpdateFillStatus");
        return;
    }
    std::pair<int, float>* entry = FillStatus[static_cast<size_t>(b)].Find(TotalBuildingBuilt[static_cast<size_t>(b)]);
    if (entry == nullptr) return;
    if (force) {
        entry->second = valueUpdate;
    } else {
        std::int64_t petals = static_cast<std::int64_t>(entry->first) + petalUpdate;
        entry->first = static_cast<int>(
            std::clamp<std::int64_t>(petals, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        entry->second += valueUpdate;
    }
}

void HomeBuildingData::UpdateBuildingProgress() {
    int b = CurrentBuildingIndex;
    if (!IsListed(b, TotalBuildingBuilt.size())) {
        ReportUnlisted(b, "UpdateBuildingProgress");
        return;
    }
    int& built = TotalBuildingBuilt[static_cast<size_t>(b)];
    if (built < std::numeric_limits<int>::max()) ++built;
    // With totals {12, 12, 8}, building 0 reaching 12 makes building 1 current. Building 2 has no
    // successor, so the index stays at 2 however far its count rises.
    bool last = static_cast<size_t>(b) + 1 >= TotalBuilding.size();
    if (!last && IsListed(b, TotalBuilding.size()) && built >= TotalBuilding[static_cast<size_t>(b)])
        CurrentBuildingIndex = b + 1;
}
