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
    void Load() override;

    // Advances the day's unfinished missions of the key by updateValue; a booster mission needs
    // its booster's name and a nut mission its colour as additionalValue.
    void UpdateDailyTarget(MissionKeys missionKey, const std::optional<std::string>& additionalValue, int updateValue);
    void UpdateDailyTargetEnum(MissionKeys missionKey, std::optional<BoosterType> additionalEnum, int valueUpdate);
    // Every win-streak mission counts one more won level, finished or not.
    void UpdateWinStreak(bool isInStreak);

private:
    void OnLuckyWheelSpin(LuckyWheel::LuckyWheelSpinEvent e);
    void OnCurrencyChanged(CurrencyChangedEvent e);
    void OnGameStateChanged(Services::GameStateChangedEvent e);
    void OnBoosterChanged(BoosterChangedEvent e);

    DailyTargetData* _saveData = nullptr;
};

}  // namespace Kestro::DailyTarget
