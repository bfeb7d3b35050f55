#pragma once
#include <optional>
#include <string>

#include "framework/data/RecordEvents.h"
#include "framework/data/features/DailyTargetData.h"
#include "framework/data/features/LuckyWheelData.h"
#include "framework/services/container/IService.h"
#include "framework/services/gamestate/GameState.h"

namespace Kestro::DailyTarget {

// Counts progress on the day's missions from the game's events: boosters used, levels won,
// wheel spins and coins spent.
class DailyTargetService final : public Kestro::Services::IServiceLoad {
public:
    // Takes the record and listens for spins, coin and booster changes and wins from then on;
    // the record must be loaded first. Progress is kept in the record, saved with it.
    void Load() override;

    // Advances the day's unfinished missions of the key by updateValue (negative values count
    // down), staying within int; a mission that reaches its target is marked completed. A
    // booster mission needs its booster's name and a nut mission its colour as additionalValue;
    // one that matches no mission changes nothing. Before Load it must not be called.
    void UpdateDailyTarget(MissionKeys missionKey, const std::optional<std::string>& additionalValue, int updateValue);
    // The same with the booster given as an enum.
    void UpdateDailyTargetEnum(MissionKeys missionKey, std::optional<BoosterType> additionalEnum, int valueUpdate);
    // With isInStreak, every win-streak mission counts one more won level, finished or not;
    // without, nothing happens (a lost level does not reset the streak).
    void UpdateWinStreak(bool isInStreak);

private:
    void OnLuckyWheelSpin(LuckyWheel::LuckyWheelSpinEvent e);
    void OnCurrencyChanged(CurrencyChangedEvent e);
    void OnGameStateChanged(Services::GameStateChangedEvent e);
    void OnBoosterChanged(BoosterChangedEvent e);

    DailyTargetData* _saveData = nullptr;
};

}  // namespace Kestro::DailyTarget
