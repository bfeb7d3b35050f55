#pragma once
// Lives and their refill and infinite-lives countdowns. The life count is the Live currency;
// the refill and the infinite state are the lives record, so both resume after a restart
// against their saved end times.
#include <memory>

#include "framework/data/features/LiveData.h"
#include "framework/definitions/features/FeatureDefinitions.h"
#include "framework/neighbours/ILiveService.h"
#include "framework/services/container/IService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/DateTime.h"

class CurrencyData;

namespace Kestro::Services {

class LiveService final : public ILiveService, public IServiceLoad {
public:
    // Cancels both countdowns; a pass still waiting ends without touching the service.
    ~LiveService() override;

    // Takes the records and the definition, and resumes a saved refill or infinite state.
    void Load() override;

    // The Live currency and the record's states; the service must be loaded first.
    int CurrentLive() const;
    bool IsInfinite() const;
    bool IsRefilling() const;
    // End time less now, as of the last tick of its countdown (or Load); negative once passed.
    // The setters change only what the views read until the next tick; nothing is saved.
    engine::TimeSpan TimeLeftToRefill() const { return timeLeftToRefill_; }
    void SetTimeLeftToRefill(engine::TimeSpan value) { timeLeftToRefill_ = value; }
    engine::TimeSpan TimeLeftToInfiniteLive() const { return timeLeftToInfiniteLive_; }
    void SetTimeLeftToInfiniteLive(engine::TimeSpan value) { timeLeftToInfiniteLive_ = value; }

    // One life lost, unless lives are infinite; starts the refill when none runs and the count
    // is below the most. The running refill is never restarted or extended.
    void LostLive() override;
    // Raises the count by amount, never above the most (a count at or above it stays), and fires
    // EventLiveChanged. A negative amount is logged and changes nothing. The refill is left as it
    // runs: its countdown stops it once the count is full.
    void EarnLive(int amount);

private:
    // A saved count outside 0 .. the most, or none, is logged and brought into range.
    void BringLivesIntoRange();
    void StartRefillCountdown();
    void StartInfiniteCountdown();
    void OnInfiniteLiveEarned(Live::EventInfiniteLiveEarned e);
    // Each runs its first pass at once, then one pass per second of scaled game time.
    engine::Task<> CountDownRefillAsync(engine::CancellationToken token);
    engine::Task<> CountDownInfiniteLiveAsync(engine::CancellationToken token);

    CurrencyData* _currencyData = nullptr;
    Live::LiveData* _liveData = nullptr;
    const Live::LiveDefinition* _definition = nullptr;
    std::shared_ptr<engine::CancellationTokenSource> _countDownRefillCTS;
    std::shared_ptr<engine::CancellationTokenSource> _countDownInfiniteLiveCTS;
    engine::TimeSpan timeLeftToRefill_;
    engine::TimeSpan timeLeftToInfiniteLive_;
};

}  // namespace Kestro::Services
