/*
 * Turns loads and shows of simulated ads into callbacks queued with RunAfter. A load waits for the
 * simulated delay, then hands over a new ad, an error or neither; a full-screen ad is then shown
 * through Present, which queues its open and close steps. The current Behaviour sits behind a
 * mutex and is read when a step needs it, while the load, banner and response counts are atomics.
 */
#include "platform/sdk/AdmobNetwork.h"

#include <atomic>
#include <mutex>

#include "platform/core/StaticResets.h"
#include "platform/sdk/AdNetworkSimulation.h"
#include "platform/sdk/SimulatedNetwork.h"

namespace engine::sdk::admob {

namespace {
std::mutex g_mutex;
Behaviour g_behaviour;
std::atomic<int> g_loads{0};
std::atomic<int> g_banners{0};
std::atomic<int> g_responses{0};

// The load is counted and the delay read at the call, but behaviour and fill are read once the
// delay is over, so a change made meanwhile decides the answer. emptyLoadAnswer is tested first
// and wins even with fill off.
template <class Ad>
void LoadFormat(const std::string& unitId, std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> done) {
    ++g_loads;
    RunAfter(AdNetworkSimulation::LoadDelaySeconds(), [unitId, done = std::move(done)] {
        if (!done) return;
        if (MobileAds::CurrentBehaviour().emptyLoadAnswer) return done(nullptr, std::nullopt);
        if (!AdNetworkSimulation::Fill()) return done(nullptr, LoadAdError{"No fill."});
        done(std::make_shared<Ad>(unitId), std::nullopt);
    });
}
}  // namespace

std::string ResponseInfo::ToString() const {
    return "{ ResponseId: " + responseId + ", Adapter: " + loadedAdapter.adSourceName + " }";
}

void MobileAds::Initialize(std::function<void()> onStarted) {
    RunAfter(0.0, [onStarted = std::move(onStarted)] {
        if (onStarted) onStarted();
    });
}

void MobileAds::SetBehaviour(Behaviour behaviour) {
    std::lock_guard lock(g_mutex);
    g_behaviour = std::move(behaviour);
}

Behaviour MobileAds::CurrentBehaviour() {
    std::lock_guard lock(g_mutex);
    return g_behaviour;
}

int MobileAds::LoadCount() { return g_loads; }

void MobileAds::Reset() {
    SetBehaviour({});
    g_loads = 0;
    g_banners = 0;
}

namespace {
const engine::StaticReset MobileAdsReset("MobileAds", engine::ResetStage::Process, &MobileAds::Reset);
}  // namespace

FullScreenAd::FullScreenAd(std::string unitId) : unitId_(std::move(unitId)) {
    // The adapter names are copied here, so a later SetBehaviour does not alter this ad's
    // response. Reset leaves g_responses running, so ids keep rising after it.
    Behaviour b = MobileAds::CurrentBehaviour();
    response_.responseId = "simulated-" + std::to_string(++g_responses);
    response_.loadedAdapter = {b.adSourceName, b.adSourceInstanceName};
}

// With expireAfterShow false, a shown ad can be shown again until Destroy.
bool FullScreenAd::CanShowAd() const {
    return !destroyed_ && !(shown_ && MobileAds::CurrentBehaviour().expireAfterShow);
}

void FullScreenAd::Destroy() { destroyed_ = true; }

void FullScreenAd::Present(std::function<void()> whileOpen) {
    // The queued steps hold self, so the ad lives until its close even if the caller drops it.
    // This needs an ad owned by a shared_ptr, as LoadFormat makes it.
    auto self = shared_from_this();
    if (!CanShowAd()) {
        RunAfter(0.0, [self] {
            if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed({"The ad cannot be shown."});
        });
        return;
    }
    // Set before the opening is queued, so with expireAfterShow a second show is refused even if
    // the first has not opened yet.
    shown_ = true;
    RunAfter(0.0, [self] {
        if (self->OnAdFullScreenContentOpened) self->OnAdFullScreenContentOpened();
        if (MobileAds::CurrentBehaviour().clickWhileOpen && self->OnAdClicked) self->OnAdClicked();
    });
    RunAfter(ShowSeconds, [self, whileOpen = std::move(whileOpen)] {
        // Runs before the closed callback, so a reward is earned before the ad reports its close.
        if (whileOpen) whileOpen();
        if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
    });
}

void InterstitialAd::Load(const std::string& unitId, LoadCallback onLoaded) {
    LoadFormat<InterstitialAd>(unitId, std::move(onLoaded));
}

void InterstitialAd::Show() { Present({}); }

void AppOpenAd::Load(const std::string& unitId, LoadCallback onLoaded) {
    LoadFormat<AppOpenAd>(unitId, std::move(onLoaded));
}

void AppOpenAd::Show() {
    // Asked before Present, which sets shown_: with the default expireAfterShow, asking afterwards
    // would give false and no payment would be reported.
    bool showable = CanShowAd();
    Present({});
    if (!showable) return;
    auto self = shared_from_this();
    RunAfter(0.0, [self] {
        if (self->OnAdPaid) self->OnAdPaid(MobileAds::CurrentBehaviour().paid);
    });
}

void RewardedAd::Load(const std::string& unitId, LoadCallback onLoaded) {
    LoadFormat<RewardedAd>(unitId, std::move(onLoaded));
}

void RewardedAd::Show(std::function<void(const Reward&)> onUserEarnedReward) {
    Present([onUserEarnedReward = std::move(onUserEarnedReward)] {
        if (onUserEarnedReward && !MobileAds::CurrentBehaviour().skipReward) onUserEarnedReward({1, "Reward"});
    });
}

BannerView::BannerView(std::string unitId, AdPosition) : unitId_(std::move(unitId)) { ++g_banners; }

void BannerView::LoadAd() {
    ++g_loads;
    // The step holds a raw this, so it also shares the flag that Destroy and the destructor clear,
    // and reads it before touching a member.
    RunAfter(AdNetworkSimulation::LoadDelaySeconds(), [this, alive = alive_] {
        if (!*alive) return;
        if (AdNetworkSimulation::Fill()) {
            if (OnBannerAdLoaded) OnBannerAdLoaded();
            if (MobileAds::CurrentBehaviour().clickWhileOpen && OnAdClicked) OnAdClicked();
        } else if (OnBannerAdLoadFailed) {
            OnBannerAdLoadFailed({"No fill."});
        }
    });
}

void BannerView::Destroy() { *alive_ = false; }

int BannerView::CreatedCount() { return g_banners; }

}  // namespace engine::sdk::admob
