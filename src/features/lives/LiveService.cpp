/*
 * Tracks the life count against the definition's maximum and runs the timed refill and the
 * infinite-lives period. Load has to come first, as it sets the record pointers the other methods
 * use; it then repairs the saved count and resumes whichever countdown the record calls for.
 * LostLive starts a refill, the refill loop hands lives out through EarnLive, and views learn of
 * it all through EventLiveChanged. Each loop runs until its token is cancelled or its state in the
 * record ends.
 */
#include "features/lives/LiveService.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/task/TaskExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/core/DueTime.h"

namespace Kestro::Services {

using Extensions::TaskExtensions;

namespace {
void FireLiveChanged() { ServiceCache::EventBus().Fire(Live::EventLiveChanged{}); }
}  // namespace

// The sources are null until Load, so the null test covers a service destroyed before it was
// loaded.
LiveService::~LiveService() {
    // A loop still waiting ends at its next step without touching this service.
    for (auto* source : {&_countDownRefillCTS, &_countDownInfiniteLiveCTS})
        if (*source && !(*source)->IsDisposed()) (*source)->Cancel();
}

void LiveService::Load() {
    _currencyData = &DataShortcut::Currency();
    _liveData = &DataShortcut::Live();
    _definition = &Core::Definition().Live();
    _countDownRefillCTS = std::make_shared<engine::CancellationTokenSource>();
    _countDownInfiniteLiveCTS = std::make_shared<engine::CancellationTokenSource>();
    IServiceEventBusExtensions::EventSubscribe<Live::EventInfiniteLiveEarned>(
        this, EventAction<Live::EventInfiniteLiveEarned>::Bind<&LiveService::OnInfiniteLiveEarned>(this));

    // The range is fixed before the refill test below, which relies on the count. With a most of
    // 5, a saved 8 becomes 5 and needs no refill, while a saved -2 becomes 0 and does.
    BringLivesIntoRange();
    // Lives below the most and no refill running (an edited or older save): one starts now.
    if (!_liveData->IsRefilling() && !_liveData->IsInfinite() && CurrentLive() < _definition->maxLive)
        _liveData->Refill(_definition->refillLiveDuration);
    // Worked out even when no refill runs; the views read it only while the record says one does.
    timeLeftToRefill_ = _liveData->RefillEndTime() - engine::DateTime::Now();
    if (_liveData->IsRefilling()) StartRefillCountdown();
    timeLeftToInfiniteLive_ = _liveData->InfiniteLiveEndTime() - engine::DateTime::Now();
    if (_liveData->IsInfinite()) StartInfiniteCountdown();
}

void LiveService::BringLivesIntoRange() {
    // A negative maximum is raised to 0, since std::clamp needs its lower bound to be no greater
    // than its upper one.
    const int most = std::max(0, _definition->maxLive);
    // A missing entry is not the same as a saved 0: the first starts full, the second stays at 0.
    if (!_currencyData->Currencies().Contains(CurrencyType::Live)) {
        QLogger::LogError(fmt::format("[Live] The save holds no life count; it starts full ({0})", most));
        _currencyData->SetCurrency(CurrencyType::Live, most);
        return;
    }
    const int saved = CurrentLive();
    const int kept = std::clamp(saved, 0, most);
    if (kept == saved) return;
    QLogger::LogError(
        fmt::format("[Live] The saved life count {0} is outside 0 to {1}; it is now {2}", saved, most, kept));
    _currencyData->SetCurrency(CurrencyType::Live, kept);
}

int LiveService::CurrentLive() const { return _currencyData->GetCurrency(CurrencyType::Live); }
bool LiveService::IsInfinite() const { return _liveData->IsInfinite(); }
bool LiveService::IsRefilling() const { return _liveData->IsRefilling(); }

void LiveService::LostLive() {
    if (_liveData->IsInfinite()) return;
    _currencyData->AddCurrency(CurrencyType::Live, -1, true);
    FireLiveChanged();
    if (_liveData->IsRefilling()) return;
    // A count that was above the most can still be full after the loss, as when 6 drops to 5 of 5,
    // and then no refill is due.
    if (CurrentLive() >= _definition->maxLive) return;
    _liveData->Refill(_definition->refillLiveDuration);
    // The first pass fires EventLiveChanged again, now with the refill on record, so the views
    // have a timer to show.
    StartRefillCountdown();
}

void LiveService::EarnLive(int amount) {
    if (amount < 0) {
        QLogger::Log(fmt::format("[Live] EarnLive({0}) ignored: lives are taken with LostLive", amount));
        return;
    }
    int current = CurrentLive();
    // In 64 bits: an amount near the int limit must not wrap below the most.
    std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(current) + amount, _definition->maxLive);
    // The guard matters when the count is already above the most: at 6 of 5, wanted would be 5 and
    // the difference of -1 would take a life away. Below the most, 3 of 5 plus 4 adds just 2.
    if (current < _definition->maxLive)
        _currencyData->AddCurrency(CurrencyType::Live, static_cast<int>(wanted - current), true);
    FireLiveChanged();
}

void LiveService::StartRefillCountdown() {
    _countDownRefillCTS = TaskExtensions::RefreshToken(_countDownRefillCTS);
    CountDownRefillAsync(_countDownRefillCTS->Token()).Forget();
}

void LiveService::StartInfiniteCountdown() {
    _countDownInfiniteLiveCTS = TaskExtensions::RefreshToken(_countDownInfiniteLiveCTS);
    CountDownInfiniteLiveAsync(_countDownInfiniteLiveCTS->Token()).Forget();
}

void LiveService::OnInfiniteLiveEarned(Live::EventInfiniteLiveEarned) {
    // Before Load there is no record to follow; Load starts the countdown itself.
    if (_liveData != nullptr && _liveData->IsInfinite()) StartInfiniteCountdown();
}

engine::Task<> LiveService::CountDownRefillAsync(engine::CancellationToken token) {
    // The token is tested first, so a loop that resumes after the service is destroyed stops
    // before it reads _liveData.
    while (!token.IsCancellationRequested() && _liveData->IsRefilling()) {
        timeLeftToRefill_ = _liveData->RefillEndTime() - engine::DateTime::Now();
        if (engine::HasArrived(_liveData->RefillEndTime(), engine::DateTime::Now())) {
            EarnLive(1);
            if (CurrentLive() >= _definition->maxLive) _liveData->FinishRefill();
        }
        // Fired on every pass, even when the count is the same, because this is what moves the
        // views' timers on.
        FireLiveChanged();
        auto wait = engine::Delay(1.0f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
        co_await wait;
    }
}

engine::Task<> LiveService::CountDownInfiniteLiveAsync(engine::CancellationToken token) {
    while (!token.IsCancellationRequested() && _liveData->IsInfinite()) {
        timeLeftToInfiniteLive_ = _liveData->InfiniteLiveEndTime() - engine::DateTime::Now();
        // The end is judged by the clock and not by counting passes, so a slow or paused game
        // delays the check but does not move the end time.
        if (engine::HasArrived(_liveData->InfiniteLiveEndTime(), engine::DateTime::Now()))
            _liveData->FinishInfiniteLive();
        // Fired after the finish, so the views redraw with the ended state in the same pass.
        FireLiveChanged();
        auto wait = engine::Delay(1.0f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
        co_await wait;
    }
}

}  // namespace Kestro::Services
