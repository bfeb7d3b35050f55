/*
 * Keeps a subscription flag and a claim date in one saved record, with the JSON table that maps
 * both to their keys.
 */
#pragma once
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

class VipAccessData : public ISaveData, public IVersionedData {
public:
    bool IsSubscribed() const { return _isSubscribed; }
    void SetIsSubscribed(bool value) { _isSubscribed = value; }
    engine::DateTime ClaimedDate() const { return _claimedDate; }
    // Claimed on today's local calendar date, or on a later one (a clock set back claims nothing).
    bool IsClaimedToday() const;
    // Claimed now, by the local clock.
    void Claim();

    // The JSON table reads this through the virtual call, so a derived record that overrides it
    // writes its own number; the key is read-only.
    virtual int Version() const { return 0; }

    void SetupDefaultValues() override {
        _isSubscribed = false;
        // The earliest date there is, so a fresh record does not count as claimed today.
        _claimedDate = engine::DateTime::MinValue();
    }
    void Migrate() override {}

    // Built on the first call and shared by every later one.
    static const Kestro::Json::MemberTable<VipAccessData>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<VipAccessData>()
                                      .Field("_isSubscribed", &VipAccessData::_isSubscribed)
                                      .Field("_claimedDate", &VipAccessData::_claimedDate)
                                      .ReadOnly("Version", [](const VipAccessData& d) { return d.Version(); });
        return table;
    }

private:
    bool _isSubscribed = false;
    engine::DateTime _claimedDate;
};
