#pragma once
// The day's missions and the stars towards the chest.
#include <array>
#include <string_view>
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/definitions/ColorNames.h"
#include "framework/definitions/features/DailyTargetDefinition.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace Kestro::DailyTarget {

class DailyTargetData : public ISaveData, public IVersionedData {
public:
    // Level number from which the daily targets are open.
    static constexpr int LEVEL_UNLOCK = 10;
    // Missions a full day holds.
    static constexpr int MISSIONS_PER_DAY = 3;

    int starInProgress = 0;
    int starMax = 0;
    // The day's missions in display order: copies of their definition entries.
    std::vector<Definition::DailyTargetDefinition::Datum> DailyTargetItemData;
    // Local time of the last draw.
    engine::DateTime SavedDate = engine::DateTime::MinValue();

    // Level number (Current + 1) at or above LEVEL_UNLOCK.
    bool IsUnlocked() const;
    // Today is a later calendar date than the last draw's; a clock set back gives false.
    bool IsNewDay() const { return IsNewDay(SavedDate); }
    static bool IsNewDay(engine::DateTime savedDate);
    // On a new day, draws up to three missions of different, mutually allowed keys, each the
    // smallest-priority entry of its key, and starts the star bar afresh. Draws come from the
    // shared generator.
    void CreatDailyTargetData(const Definition::DailyTargetDefinition& definition);

    void SetupDefaultValues() override {}
    void Migrate() override {}

    static const Json::MemberTable<DailyTargetData>& JsonMembers() {
        static const auto table = Json::MemberTable<DailyTargetData>()
                                      .Field("starInProgress", &DailyTargetData::starInProgress)
                                      .Field("starMax", &DailyTargetData::starMax)
                                      .Field("DailyTargetItemData", &DailyTargetData::DailyTargetItemData)
                                      .Field("SavedDate", &DailyTargetData::SavedDate);
        return table;
    }
};

}  // namespace Kestro::DailyTarget
