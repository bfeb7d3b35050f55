#pragma once
// The day's missions and the stars towards the chest.
#include <vector>

#include "framework/data/ISaveData.h"
#include "framework/definitions/features/DailyTargetDefinition.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace Kestro::DailyTarget {

class DailyTargetData : public ISaveData, public IVersionedData {
public:
    int starInProgress = 0;
    int starMax = 0;
    // The day's missions in display order: copies of their definition entries.
    std::vector<Definition::DailyTargetDefinition::Datum> DailyTargetItemData;
    // Local time of the last draw.
    engine::DateTime SavedDate = engine::DateTime::MinValue();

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
