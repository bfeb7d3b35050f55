#pragma once
// The lives timer and the infinite-lives state; the life count itself is the Live currency.
#include <cstdint>

#include "framework/data/ISaveData.h"
#include "framework/serialization/MemberTable.h"
#include "platform/core/DateTime.h"

namespace Kestro::Live {

// The life count or a lives countdown changed; the lives widget and popup redraw.
struct EventLiveChanged {};

// Infinite lives were granted by a reward while the game runs: the lives service starts (or
// renews) the infinite countdown at once, so they end on time.
struct EventInfiniteLiveEarned {};

class LiveData : public ISaveData, public IVersionedData {
public:
    engine::DateTime RefillEndTime() const { return refillEndTime_; }
    bool IsRefilling() const { return isRefilling_; }
    bool IsInfinite() const { return isInfinite_; }
    engine::DateTime InfiniteLiveEndTime() const { return infiniteLiveEndTime_; }

    // A refill ending durationInSeconds from now, replacing any running one. The Finish calls clear
    // the flag and the end time; none touches the life count.
    void Refill(std::int64_t durationInSeconds);
    void FinishRefill();
    // Infinite lives until now + durationInSeconds (time still left is replaced); stops the refill.
    void EarnInfiniteLive(std::int64_t durationInSeconds);
    void FinishInfiniteLive();

    void SetupDefaultValues() override {
        isRefilling_ = false;
        isInfinite_ = false;
        refillEndTime_ = engine::DateTime::MinValue();
    }
    void Migrate() override {}

    static const Json::MemberTable<LiveData>& JsonMembers() {
        static const auto table = Json::MemberTable<LiveData>()
                                      .Field("RefillEndTime", &LiveData::refillEndTime_)
                                      .Field("IsRefilling", &LiveData::isRefilling_)
                                      .Field("IsInfinite", &LiveData::isInfinite_)
                                      .Field("InfiniteLiveEndTime", &LiveData::infiniteLiveEndTime_);
        return table;
    }

private:
    engine::DateTime refillEndTime_;
    bool isRefilling_ = false;
    bool isInfinite_ = false;
    engine::DateTime infiniteLiveEndTime_;
};

}  // namespace Kestro::Live
