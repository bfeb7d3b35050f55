#pragma once
// The daily login calendar: the next day to claim and the last claim.
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace Kestro::DailyReward::Data {

class DailyRewardData : public ISaveData, public IVersionedData {
public:
    bool IsClaimed() const { return _isClaimed; }

    virtual int Version() const { return 0; }

    void SetupDefaultValues() override {}
    void Migrate() override {}

    static const Json::MemberTable<DailyRewardData>& JsonMembers() {
        static const auto table = Json::MemberTable<DailyRewardData>()
                                      .Field("_currentDay", &DailyRewardData::_currentDay)
                                      .Field("_isClaimed", &DailyRewardData::_isClaimed)
                                      .Field("_claimedDate", &DailyRewardData::_claimedDate)
                                      .ReadOnly("Version", [](const DailyRewardData& d) { return d.Version(); });
        return table;
    }

protected:
    // Index of the next day to claim.
    int _currentDay = 0;
    bool _isClaimed = false;
    engine::DateTime _claimedDate;
};

}  // namespace Kestro::DailyReward::Data
