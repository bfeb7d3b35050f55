/*
 * Simulates a mediation SDK that is driven by ad-unit ids and answers through one shared set of
 * event handlers. A load queues a step that either reports no fill or puts the unit in a ready
 * set; a show takes the unit out of that set, and Present queues the display, revenue, reward and
 * hide events. Settings, handlers, ready sets and counters share one NetworkState under one mutex,
 * and Fire releases its lock before it calls a handler. A full-screen unit must therefore have
 * finished loading before it is shown.
 */
#include "platform/sdk/ApplovinNetwork.h"

#include <mutex>
#include <set>

#include "platform/core/StaticResets.h"
#include "platform/sdk/AdNetworkSimulation.h"
#include "platform/sdk/SimulatedNetwork.h"

namespace engine::sdk::applovin {

namespace {
struct NetworkState {
    std::recursive_mutex mutex;
    Events handlers;
    Behaviour behaviour;
    bool consent = false;
    bool doNotSell = false;
    std::string sdkKey;
    std::set<std::string> readyInterstitials;
    std::set<std::string> readyRewarded;
    std::map<std::string, bool> bannerVisible;
    std::map<std::string, int> loads;
    std::map<std::string, std::string> lastBannerParameters;
    Colour lastBannerBackground;
};
NetworkState& State() {
    // Built on the first call, so code that runs during static initialisation can already use it.
    static NetworkState state;
    return state;
}

// The handler as it is when the event comes, called outside the lock.
template <class H, class... A>
void Fire(H Events::*slot, const A&... args) {
    // Copied under the lock and called after it, so a handler may set handlers or start another
    // load or show. An unset handler is skipped.
    H handler;
    {
        std::lock_guard lock(State().mutex);
        handler = State().handlers.*slot;
    }
    if (handler) handler(args...);
}

// Takes a copy of the current behaviour's values: a later SetBehaviour does not change an AdInfo
// already made.
AdInfo InfoFor(const std::string& unit, const std::string& format) {
    std::lock_guard lock(State().mutex);
    const Behaviour& b = State().behaviour;
    return {unit, format, b.networkName, b.revenue, b.waterfall};
}

ErrorInfo NoFill() {
    std::lock_guard lock(State().mutex);
    // A copy, so marking the responses as failed leaves the configured waterfall as it was. With
    // the default one, the single "AdLoaded" response becomes "FailedToLoad" with "No fill", and
    // its latency stays 80.
    WaterfallInfo waterfall = State().behaviour.waterfall;
    for (auto& response : waterfall.networkResponses) {
        response.adLoadState = "FailedToLoad";
        response.error = "No fill";
    }
    return {"NoFill", "No fill", waterfall};
}

void CountLoad(const std::string& format) {
    std::lock_guard lock(State().mutex);
    ++State().loads[format];
}

// A full-screen show: displayed and paid in the next frame, hidden after ShowSeconds.
// Nothing ready for the unit fails to display, as a set failure does.
void Present(const std::string& unit, const std::string& format, bool rewarded, bool wasReady) {
    // Info and behaviour are fixed when the show is asked for, so the display and hide steps of
    // one show agree even if SetBehaviour is called between them.
    const AdInfo info = InfoFor(unit, format);
    const Behaviour b = MaxSdk::CurrentBehaviour();
    // The caller has already taken the unit out of its ready set, so a show that fails through
    // failDisplay uses up the ad too, and a new load is needed.
    if (b.failDisplay || !wasReady) {
        RunAfter(0.0, [unit, info, rewarded] {
            ErrorInfo error{"DisplayFailed", "The ad failed to display", info.waterfallInfo};
            if (rewarded)
                Fire(&Events::OnRewardedDisplayFailed, unit, error, info);
            else
                Fire(&Events::OnInterstitialDisplayFailed, unit, error, info);
        });
        return;
    }
    RunAfter(0.0, [unit, info, rewarded, click = b.clickWhileOpen] {
        if (rewarded) {
            Fire(&Events::OnRewardedDisplayed, unit, info);
            Fire(&Events::OnRewardedRevenuePaid, unit, info);
            if (click) Fire(&Events::OnRewardedClicked, unit, info);
        } else {
            Fire(&Events::OnInterstitialDisplayed, unit, info);
            if (click) Fire(&Events::OnInterstitialClicked, unit, info);
        }
        // Comes for both formats. A rewarded ad has thus reported its revenue twice, once through
        // its own event and once here, so a listener to both must not add them up; an interstitial
        // reports it only here.
        Fire(&Events::OnAdRevenuePaid, unit, info);
    });
    RunAfter(ShowSeconds, [unit, info, rewarded, skip = b.skipReward] {
        if (!rewarded) return Fire(&Events::OnInterstitialHidden, unit, info);
        // The reward comes before the hidden event, so a handler of the latter already knows
        // whether it was earned.
        if (!skip) Fire(&Events::OnRewardedReceivedReward, unit, Reward{1, "Reward"}, info);
        Fire(&Events::OnRewardedHidden, unit, info);
    });
}

void LoadFullScreen(const std::string& unit, bool rewarded) {
    // The same text is the key of the load counter and the adFormat in the events, so LoadCount
    // must be asked with exactly these names.
    const std::string format = rewarded ? "REWARDED" : "INTER";
    CountLoad(format);
    RunAfter(AdNetworkSimulation::LoadDelaySeconds(), [unit, format, rewarded] {
        if (!AdNetworkSimulation::Fill()) {
            ErrorInfo error = NoFill();
            if (rewarded)
                Fire(&Events::OnRewardedLoadFailed, unit, error);
            else
                Fire(&Events::OnInterstitialLoadFailed, unit, error);
            return;
        }
        {
            // The unit is marked ready before the loaded event, so a handler that shows the ad
            // straight away finds it. As this is a set, two loads of one unit leave one ready ad:
            // the first show takes it and a second show fails to display.
            std::lock_guard lock(State().mutex);
            (rewarded ? State().readyRewarded : State().readyInterstitials).insert(unit);
        }
        if (rewarded)
            Fire(&Events::OnRewardedLoaded, unit, InfoFor(unit, format));
        else
            Fire(&Events::OnInterstitialLoaded, unit, InfoFor(unit, format));
    });
}

// Test and removal happen under one lock, so two shows cannot both take the same loaded ad. False
// means that nothing was ready.
bool TakeReady(std::set<std::string>& ready, const std::string& unit) {
    std::lock_guard lock(State().mutex);
    return ready.erase(unit) > 0;
}
}  // namespace

// This is the live struct that Fire reads when an event comes, so a handler set after a load has
// started still gets its answer.
Events& MaxSdk::Handlers() { return State().handlers; }

void MaxSdk::SetSdkKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    State().sdkKey = key;
}

void MaxSdk::SetHasUserConsent(bool consent) {
    std::lock_guard lock(State().mutex);
    State().consent = consent;
}

void MaxSdk::SetDoNotSell(bool doNotSell) {
    std::lock_guard lock(State().mutex);
    State().doNotSell = doNotSell;
}

bool MaxSdk::HasUserConsent() {
    std::lock_guard lock(State().mutex);
    return State().consent;
}

bool MaxSdk::DoNotSell() {
    std::lock_guard lock(State().mutex);
    return State().doNotSell;
}

void MaxSdk::InitializeSdk() {
    // The answer does not depend on the key or the consent flags, which are only stored.
    RunAfter(0.0, [] { Fire(&Events::OnSdkInitialized); });
}

void MaxSdk::LoadInterstitial(const std::string& adUnitId) { LoadFullScreen(adUnitId, false); }

bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) {
    std::lock_guard lock(State().mutex);
    return State().readyInterstitials.count(adUnitId) > 0;
}

void MaxSdk::ShowInterstitial(const std::string& adUnitId) {
    Present(adUnitId, "INTER", false, TakeReady(State().readyInterstitials, adUnitId));
}

void MaxSdk::LoadRewardedAd(const std::string& adUnitId) { LoadFullScreen(adUnitId, true); }

bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) {
    std::lock_guard lock(State().mutex);
    return State().readyRewarded.count(adUnitId) > 0;
}

void MaxSdk::ShowRewardedAd(const std::string& adUnitId) {
    Present(adUnitId, "REWARDED", true, TakeReady(State().readyRewarded, adUnitId));
}

void MaxSdk::CreateBanner(const std::string& adUnitId, const std::map<std::string, std::string>& extraParameters,
                          Colour background) {
    {
        std::lock_guard lock(State().mutex);
        ++State().loads["BANNER"];
        State().lastBannerParameters = extraParameters;
        State().lastBannerBackground = background;
        // A new banner starts hidden. try_emplace leaves an existing entry alone, so a unit that
        // ShowBanner marked visible earlier stays visible when its banner is created.
        State().bannerVisible.try_emplace(adUnitId, false);
    }
    RunAfter(AdNetworkSimulation::LoadDelaySeconds(), [adUnitId] {
        // A failed load leaves the visibility entry as it is: IsBannerVisible tells what was asked
        // for, not whether an ad arrived.
        if (!AdNetworkSimulation::Fill()) return Fire(&Events::OnBannerLoadFailed, adUnitId, NoFill());
        const AdInfo info = InfoFor(adUnitId, "BANNER");
        Fire(&Events::OnBannerLoaded, adUnitId, info);
        Fire(&Events::OnBannerRevenuePaid, adUnitId, info);
        Fire(&Events::OnAdRevenuePaid, adUnitId, info);
        if (MaxSdk::CurrentBehaviour().clickWhileOpen) Fire(&Events::OnBannerClicked, adUnitId, info);
    });
}

void MaxSdk::ShowBanner(const std::string& adUnitId) {
    std::lock_guard lock(State().mutex);
    State().bannerVisible[adUnitId] = true;
}

void MaxSdk::HideBanner(const std::string& adUnitId) {
    std::lock_guard lock(State().mutex);
    State().bannerVisible[adUnitId] = false;
}

bool MaxSdk::IsBannerVisible(const std::string& adUnitId) {
    std::lock_guard lock(State().mutex);
    // find, unlike operator[], adds no entry for an unknown unit, which simply counts as hidden.
    auto it = State().bannerVisible.find(adUnitId);
    return it != State().bannerVisible.end() && it->second;
}

void MaxSdk::SetBehaviour(Behaviour behaviour) {
    std::lock_guard lock(State().mutex);
    State().behaviour = std::move(behaviour);
}

Behaviour MaxSdk::CurrentBehaviour() {
    std::lock_guard lock(State().mutex);
    return State().behaviour;
}

int MaxSdk::LoadCount(const std::string& format) {
    std::lock_guard lock(State().mutex);
    auto it = State().loads.find(format);
    return it == State().loads.end() ? 0 : it->second;
}

std::map<std::string, std::string> MaxSdk::LastBannerParameters() {
    std::lock_guard lock(State().mutex);
    return State().lastBannerParameters;
}

Colour MaxSdk::LastBannerBackground() {
    std::lock_guard lock(State().mutex);
    return State().lastBannerBackground;
}

void MaxSdk::Reset() {
    NetworkState& s = State();
    std::lock_guard lock(s.mutex);
    // Cleared field by field because the mutex, which is held here, cannot be assigned. The struct
    // itself stays in place, so a reference from Handlers remains valid but its handlers must be
    // set again.
    s.handlers = {};
    s.behaviour = {};
    s.consent = false;
    s.doNotSell = false;
    s.sdkKey.clear();
    s.readyInterstitials.clear();
    s.readyRewarded.clear();
    s.bannerVisible.clear();
    s.loads.clear();
    s.lastBannerParameters.clear();
    s.lastBannerBackground = {};
}

namespace {
const engine::StaticReset MaxSdkReset("MaxSdk", engine::ResetStage::Process, &MaxSdk::Reset);
}  // namespace

}  // namespace engine::sdk::applovin
