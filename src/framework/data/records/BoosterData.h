#pragma once
#include "framework/data/ISaveData.h"
#include "framework/definitions/EconomyTypes.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/OrderedMap.h"

class BoosterData : public ISaveData, public IVersionedData {
public:
    // The count; a type not in the record is added with 0 first.
    int GetBooster(BoosterType type);
    // New count = old + value, kept within 0 .. 2^31 - 1 (a type not in the record counts as 0);
    // fires BoosterChangedEvent even when the count did not change.
    void AddBooster(BoosterType type, int value, bool isInstant);

    const engine::OrderedMap<BoosterType, int>& Boosters() const { return _boosters; }

    void SetupDefaultValues() override;
    void Migrate() override {}

    static const Kestro::Json::MemberTable<BoosterData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<BoosterData>().Field("_boosters", &BoosterData::_boosters);
        return table;
    }

private:
    engine::OrderedMap<BoosterType, int> _boosters;
};
