#pragma once
// The daily login calendar: the next day to claim and the last claim.
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace Kestro::DailyReward::Data {

// A day of the calendar was claimed.
struct OnDailyRewardNotifyChanged {};

class DailyRewardData : public ISaveData, public IVersionedData {
public:
    bool IsClaimed() const { return _isClaimed; }
    // Index of today's day in the calendar: the next one to claim, or the one claimed today
    // (the last day of the list when the next one has wrapped to the first).
    int CurrentDay() const;
    // Not claimed, and the player has reached level 8 or has started the game before.
    bool CanShowDailyRewardPopup() const;
    // Run once at start-up: a later calendar date than the last claim's makes a day claimable
    // again. A clock set back to an earlier date gives nothing.
    void Setup();
    // Claims today's day and moves on to the next, back to the first after the last.
    void Claim();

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
