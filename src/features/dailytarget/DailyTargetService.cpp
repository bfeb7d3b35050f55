/*
 * Turns game events into progress on the saved daily missions. Load subscribes one handler to each
 * of four events; a handler drops the changes that do not count and passes a mission key and an
 * amount on, and the update methods advance the matching missions. They edit the record's list in
 * place through _saveData, so Load has to run before them. One event can advance several missions.
 */
#include "features/dailytarget/DailyTargetService.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "framework/data/DataShortcut.h"
#include "framework/services/eventbus/EventBusExtensions.h"

namespace Kestro::DailyTarget {

using namespace Kestro::Services;

namespace {
// Adds in 64 bits and clamps, so progress near the int limit stays there and does not wrap round.
// Completion is only ever set here: a negative value lowers the progress but does not reopen the
// mission.
void Advance(Definition::DailyTargetDefinition::Datum& mission, int value) {
    std::int64_t sum = static_cast<std::int64_t>(mission.progress) + value;
    mission.progress = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (mission.progress >= mission.targets.require) mission.isCompleted = true;
}
}  // namespace

void DailyTargetService::Load() {
    _saveData = &DataShortcut::DailyTarget();
    IServiceEventBusExtensions::EventSubscribe<LuckyWheel::LuckyWheelSpinEvent>(
        this, EventAction<LuckyWheel::LuckyWheelSpinEvent>::Bind<&DailyTargetService::OnLuckyWheelSpin>(this));
    IServiceEventBusExtensions::EventSubscribe<CurrencyChangedEvent>(
        this, EventAction<CurrencyChangedEvent>::Bind<&DailyTargetService::OnCurrencyChanged>(this));
    IServiceEventBusExtensions::EventSubscribe<GameStateChangedEvent>(
        this, EventAction<GameStateChangedEvent>::Bind<&DailyTargetService::OnGameStateChanged>(this));
    IServiceEventBusExtensions::EventSubscribe<BoosterChangedEvent>(
        this, EventAction<BoosterChangedEvent>::Bind<&DailyTargetService::OnBoosterChanged>(this));
}

void DailyTargetService::UpdateDailyTarget(MissionKeys missionKey, const std::optional<std::string>& additionalValue,
                                           int updateValue) {
    for (auto& mission : _saveData->DailyTargetItemData) {
        if (mission.missionKey != missionKey || mission.isCompleted) continue;
        // An absent name equals no booster's name, so a USE_BOOSTER update without one advances
        // nothing.
        if (missionKey == MissionKeys::USE_BOOSTER && additionalValue != EnumName(mission.additionalType)) continue;
        if (missionKey == MissionKeys::COLLECT_NUTS && additionalValue != mission.additionalColor) continue;
        Advance(mission, updateValue);
    }
}

void DailyTargetService::UpdateDailyTargetEnum(MissionKeys missionKey, std::optional<BoosterType> additionalEnum,
                                               int valueUpdate) {
    std::optional<std::string> name;
    if (additionalEnum) name = EnumName(*additionalEnum);
    UpdateDailyTarget(missionKey, name, valueUpdate);
}

void DailyTargetService::UpdateWinStreak(bool isInStreak) {
    if (!isInStreak) return;
    for (auto& mission : _saveData->DailyTargetItemData)
        if (mission.missionKey == MissionKeys::WIN_STREAK) Advance(mission, 1);
}

void DailyTargetService::OnLuckyWheelSpin(LuckyWheel::LuckyWheelSpinEvent) {
    UpdateDailyTarget(MissionKeys::SPIN, std::nullopt, 1);
}

void DailyTargetService::OnCurrencyChanged(CurrencyChangedEvent e) {
    if (e.currencyType != CurrencyType::Coin || e.quantity >= e.lastQuantity) return;
    // Only a drop in coins gets here: from 500 to 380 counts as 120 spent. The subtraction is done
    // in 64 bits because the difference of two ints may not fit an int.
    std::int64_t spent = static_cast<std::int64_t>(e.lastQuantity) - e.quantity;
    UpdateDailyTarget(MissionKeys::SPEND_COINS, std::nullopt,
                      static_cast<int>(std::min<std::int64_t>(spent, std::numeric_limits<int>::max())));
}

void DailyTargetService::OnGameStateChanged(GameStateChangedEvent e) {
    if (e.currentState != GameState::WIN) return;
    UpdateDailyTarget(MissionKeys::COMPLETE_LEVEL, std::nullopt, 1);
    UpdateWinStreak(true);
}

void DailyTargetService::OnBoosterChanged(BoosterChangedEvent e) {
    if (e.quantity >= e.lastQuantity) return;
    // One drop feeds both the missions for this booster and those for any booster, and refills
    // were turned away above.
    UpdateDailyTargetEnum(MissionKeys::USE_BOOSTER, e.boosterType, 1);
    UpdateDailyTarget(MissionKeys::USE_ANY_BOOSTER, std::nullopt, 1);
}

}  // namespace Kestro::DailyTarget
