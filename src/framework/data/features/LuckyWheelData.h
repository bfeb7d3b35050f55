#pragma once
// The lucky wheel's free-ticket state; the tickets are the SpinTicket currency.
#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace engine {
class Transform;
}

namespace Kestro::LuckyWheel {

// One spin of the wheel; the daily targets count it.
struct LuckyWheelSpinEvent {};

// The home screen opened (true) or the wheel popup closed (false) the lucky wheel.
struct OnOpenLuckySpin {
    bool State = false;
};

// The home currency bar answers the wheel's opening with its counters' icons; flying spin
// tickets go to the ticket counter's.
struct OnLuckyWheelOpened {
    engine::Transform* AttractorCoin = nullptr;
    engine::Transform* AttractorGem = nullptr;
    engine::Transform* AttractorSpinTicket = nullptr;
};

class LuckyWheelData : public ISaveData, public IVersionedData {
public:
    // Level number from which the wheel is open.
    static constexpr int LEVEL_UNLOCK = 1;
    static constexpr int LUCKY_GIFT_COUNT = 8;
    // Distance of a slot's view from the wheel's centre, in UI units.
    static constexpr float WHEEL_RADIUS = 288.0f;
    // Seconds from one free ticket to the next.
    static constexpr int TIME_PER_SPIN = 43200;
    static constexpr int COIN_PER_TICKET = 250;

    bool FirstSpinTicketGranted = false;
    // From when the next free ticket may be claimed.
    engine::DateTime NextSpinDate = engine::DateTime::MinValue();
    int Version = 0;

    // Any ticket that arrives (free, bought or watched for) puts the next free one 12 hours out.
    void ClaimFreeTicket();
    // Logs the claim of a spin's result; changes nothing.
    void ClaimRewards();
    // Level number (Current + 1) at or above LEVEL_UNLOCK.
    bool IsUnlocked() const;

    void SetupDefaultValues() override {}
    void Migrate() override {}

    static const Json::MemberTable<LuckyWheelData>& JsonMembers() {
        static const auto table = Json::MemberTable<LuckyWheelData>()
                                      .Field("FirstSpinTicketGranted", &LuckyWheelData::FirstSpinTicketGranted)
                                      .Field("NextSpinDate", &LuckyWheelData::NextSpinDate)
                                      .Field("Version", &LuckyWheelData::Version);
        return table;
    }
};

}  // namespace Kestro::LuckyWheel
