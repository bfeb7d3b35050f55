#pragma once
// The lucky wheel's free-ticket state; the tickets are the SpinTicket currency.
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace Kestro::LuckyWheel {

class LuckyWheelData : public ISaveData, public IVersionedData {
public:
    bool FirstSpinTicketGranted = false;
    // From when the next free ticket may be claimed.
    engine::DateTime NextSpinDate = engine::DateTime::MinValue();

    void SetupDefaultValues() override {}
    void Migrate() override {}

    static const Json::MemberTable<LuckyWheelData>& JsonMembers() {
        static const auto table = Json::MemberTable<LuckyWheelData>()
                                      .Field("FirstSpinTicketGranted", &LuckyWheelData::FirstSpinTicketGranted)
                                      .Field("NextSpinDate", &LuckyWheelData::NextSpinDate);
        return table;
    }
};

}  // namespace Kestro::LuckyWheel
