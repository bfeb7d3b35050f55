/*
 * Runs the AppLovin MAX SDK, which keeps the ads itself and reports through one shared set of
 * handlers. Init hooks the start-up answer and starts the SDK; when that answer comes,
 * SubscribeEvents fills in the ad handlers. Requests store the caller's callback and load by unit
 * id, and the handlers later call it and report to _manager. For interstitials and videos
 * readiness is asked of the SDK, while _isBannerLoaded and _hasRewarded are tracked here from
 * events. App-open ads are refused.
 */
#include "ads/networks/Applovin.h"

#include <fmt/format.h>

#include "ads/analytics/AnalyticService.h"
#include "ads/native/SdkSettings.h"
#include "ads/networks/NetworkRevenue.h"
#include "framework/logging/QLogger.h"

namespace Kestro::Ads {

namespace max = engine::sdk::applovin;
using max::MaxSdk;

namespace {
void Call(const AdLoadedCallback& callback, bool loaded) {
    if (callback) callback(loaded);
}
}  // namespace

Applovin::~Applovin() = default;

std::string Applovin::P() const { return "[" + ProviderDisplayName(AdProvider::APPLOVIN) + "]"; }

void Applovin::Init(Services::IAdNetworkReports& manager, std::shared_ptr<const BaseAdUnitDefinition> definitions,
                    const AdConsent& consent) {
    // The manager and the definitions are stored before the SDK starts, because the handlers and
    // requests use both without a null test.
    _manager = &manager;
    _definitions = definitions ? std::move(definitions) : std::make_shared<const BaseAdUnitDefinition>();
    // Hooked before InitializeSdk, so the answer cannot arrive unheard.
    MaxSdk::Handlers().OnSdkInitialized = WhileAlive(life_, [this] { OnSdkInitialized(); });
    // The network is told what the player answered, and without consent the data is not for sale.
    MaxSdk::SetHasUserConsent(consent.hasUserConsent);
    MaxSdk::SetDoNotSell(!consent.hasUserConsent);
    // The consent flags and the key are all set before InitializeSdk, so the SDK starts with them
    // in place.
    MaxSdk::SetSdkKey(Services::SdkSettings::Get().applovinSdkKey);
    MaxSdk::InitializeSdk();
}

// The ad handlers are attached only now, so no ad event reaches this adapter before the SDK has
// answered.
void Applovin::OnSdkInitialized() {
    _isInitialized = true;
    SubscribeEvents();
}

// Assigns one handler per event, replacing what was there. Apart from the general revenue event,
// the handlers ignore the unit id they are given, so an event is matched to its callback by format
// alone. That holds while each format uses a single unit id.
void Applovin::SubscribeEvents() {
    max::Events& e = MaxSdk::Handlers();
    using Info = max::AdInfo;
    using Error = max::ErrorInfo;
    const std::string name = ProviderDisplayName(AdProvider::APPLOVIN);

    e.OnInterstitialLoaded = WhileAlive(life_, [this](const std::string&, const Info& info) {
        QLogger::Log(P() + " I got InterstitialAdReadyEvent");
        LogWaterfall("Interstitial", info.waterfallInfo, true, false);
        // The requester is answered first, then the ad service. The callback stays stored, so a
        // later load event calls it again until another request replaces it.
        Call(_onInterstitialLoaded, true);
        _manager->HandleInterstitialLoaded();
    });
    // Only the requester learns of a failed load; _manager is told of successful loads and of
    // failures to display.
    e.OnInterstitialLoadFailed = WhileAlive(life_, [this](const std::string&, const Error& error) {
        QLogger::LogError(P() + " [Interstitial] I got InterstitialAdLoadFailedEvent, code: " + error.code +
                          ", description : " + error.message);
        LogWaterfall("Interstitial", error.waterfallInfo, false, true);
        Call(_onInterstitialLoaded, false);
    });
    e.OnInterstitialDisplayed = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " I got InterstitialAdShowSucceededEvent");
        _manager->HandleInterstitialDisplayed();
    });
    e.OnInterstitialClicked = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " I got InterstitialAdClickedEvent");
        _manager->HandleOnAdsClicked();
    });
    e.OnInterstitialHidden = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " I got InterstitialAdClosedEvent");
        _manager->HandleOnClosedInterstitial();
    });
    e.OnInterstitialDisplayFailed =
        WhileAlive(life_, [this, name](const std::string&, const Error& error, const Info&) {
            QLogger::LogError(fmt::format("[{0}] I got InterstitialAdShowFailedEvent, code : {1}, description : {2}",
                                          name, error.code, error.message));
            _manager->HandleOnShowInterstitialFailed();
        });

    // Unlike the other formats, a banner reports both outcomes to _manager, as true or false.
    // _isBannerLoaded follows the latest event, so a failure after a success makes the next
    // request create the banner again.
    e.OnBannerLoaded = WhileAlive(life_, [this](const std::string&, const Info& info) {
        LogWaterfall("Banner", info.waterfallInfo, true, false);
        QLogger::Log(P() + " Banner loaded!");
        Call(_onBannerLoaded, true);
        _isBannerLoaded = true;
        _manager->HandleBannerLoaded(true);
    });
    e.OnBannerLoadFailed = WhileAlive(life_, [this, name](const std::string&, const Error& error) {
        QLogger::LogError(fmt::format("[{0}] Banner failed to load with code: {1}, description: {2}", name, error.code,
                                      error.message));
        LogWaterfall("Banner", error.waterfallInfo, false, true);
        Call(_onBannerLoaded, false);
        _isBannerLoaded = false;
        _manager->HandleBannerLoaded(false);
    });
    e.OnBannerClicked = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " Banner clicked");
        _manager->HandleOnAdsClicked();
    });
    // Only logged: the impression itself is sent from OnAdRevenuePaid, and sending it here as well
    // could count it twice.
    e.OnBannerRevenuePaid = WhileAlive(
        life_, [this](const std::string&, const Info&) { QLogger::Log(P() + " Banner AdRevenuePaidEvent"); });
    e.OnBannerExpanded =
        WhileAlive(life_, [this](const std::string&, const Info&) { QLogger::Log(P() + " Banner AdExpandedEvent"); });
    e.OnBannerCollapsed =
        WhileAlive(life_, [this](const std::string&, const Info&) { QLogger::Log(P() + " Banner AdCollapsedEvent"); });

    e.OnRewardedLoaded = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " I got OnRewardedAdLoadedEvent");
        Call(_onVideoRewardedLoaded, true);
        _manager->HandleRewardedVideoLoaded();
    });
    e.OnRewardedLoadFailed = WhileAlive(life_, [this, name](const std::string&, const Error& error) {
        QLogger::LogError(fmt::format("[{0}] I got OnRewardedAdLoadFailedEvent, code : {1}, description : {2}", name,
                                      error.code, error.message));
        Call(_onVideoRewardedLoaded, false);
        // No video came of this load, so no earlier reward may be carried over.
        _hasRewarded = false;
    });
    e.OnRewardedDisplayed = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " I got OnRewardedAdDisplayedEvent");
        _manager->HandleRewardedVideoDisplayed();
    });
    e.OnRewardedClicked = WhileAlive(life_, [this](const std::string&, const Info& info) {
        QLogger::Log(P() + " I got OnRewardedAdClickedEvent, name = " + info.networkName);
        _manager->HandleOnAdsClicked();
    });
    // Left empty because OnAdRevenuePaid does the sending. It captures nothing, so it needs no
    // life check.
    e.OnRewardedRevenuePaid = [](const std::string&, const Info&) {};
    // The result of a show is reported here, at the close. ShowRewardedVideo sets the flag false
    // and the reward event sets it true, so earned then hidden reports true, and hidden without a
    // reward reports false.
    e.OnRewardedHidden = WhileAlive(life_, [this](const std::string&, const Info&) {
        QLogger::Log(P() + " I got OnRewardedAdHiddenEvent");
        _manager->HandleOnWatchVideoReward(_hasRewarded);
    });
    // Every show ends with a result, so a video that never played is a show without a reward.
    e.OnRewardedDisplayFailed = WhileAlive(life_, [this](const std::string&, const Error&, const Info&) {
        QLogger::Log(P() + " I got OnRewardedAdFailedToDisplayEvent");
        _hasRewarded = false;
        _manager->HandleOnWatchVideoReward(false);
    });
    e.OnRewardedReceivedReward =
        WhileAlive(life_, [this, name](const std::string&, const max::Reward& reward, const Info&) {
            QLogger::Log(fmt::format("[{0}] I got OnRewardedAdReceivedRewardEvent, amount = {1} name = {2}", name,
                                     reward.amount, reward.label));
            // Only noted, not reported. Calling _manager here too would give one show two results,
            // since OnRewardedHidden reports the flag.
            _hasRewarded = true;
        });
    // The one handler that uses the unit id: it becomes the unit name in the revenue record.
    e.OnAdRevenuePaid = WhileAlive(
        life_, [this](const std::string& adUnitId, const Info& info) { OnAdRevenuePaidEvent(adUnitId, info); });
}

// One line per step of the mediation waterfall; the mediated networks' credentials stay out.
void Applovin::LogWaterfall(const char* format, const max::WaterfallInfo& waterfall, bool loaded, bool asError) const {
    auto write = [asError](const std::string& line) {
        if (asError)
            QLogger::LogError(line);
        else
            QLogger::Log(line);
    };
    const std::string tag = std::string(" [") + format + "] ";
    write(P() + tag + "Waterfall Name: " + waterfall.name + " and Test Name: " + waterfall.testName);
    write(fmt::format("[{0}]{1}Waterfall latency was: {2} milliseconds", ProviderDisplayName(AdProvider::APPLOVIN), tag,
                      waterfall.latencyMillis));
    for (const auto& response : waterfall.networkResponses) {
        std::string line = P() + tag + "Network -> " + response.mediatedNetwork;
        if (loaded) line += ", Load State: " + response.adLoadState;
        line += fmt::format(", Latency: {} milliseconds", response.latencyMillis);
        // Networks that gave no error get no error part, so its presence in a line marks the step
        // that failed.
        if (!response.error.empty()) line += ", Error: " + response.error;
        write(line);
    }
}

// Straight to the analytics SDK, past the start-up queue, and to attribution.
void Applovin::OnAdRevenuePaidEvent(const std::string& adUnitId, const max::AdInfo& adInfo) {
    ImpressionData data;
    data.platform = "AppLovin";
    data.source = adInfo.networkName;
    data.unitName = adUnitId;
    data.format = adInfo.adFormat;
    data.currency = "USD";
    // Taken as it stands, with no scaling: 0.0125 stays 0.0125, while the AdMob adapter has to
    // divide its micros first.
    data.value = adInfo.revenue;
    Services::AnalyticService::Send("ad_impression", ImpressionParameters(data, false));
    QLogger::Log(fmt::format("[AppLovin] ImpressionDataReadyEvent, value {0}", data.value));
    SendAttributionRevenue(data, engine::sdk::MediationNetwork::ApplovinMax);
}

// ---- formats ----

void Applovin::RequestInterstitial(AdLoadedCallback onLoaded) {
    QLogger::Log(P() + " requesting interstitial!");
    _onInterstitialLoaded = std::move(onLoaded);
    // The early answer needs both a ready ad and a callback to give it to. A request with an empty
    // callback goes on to the steps below even when an ad is ready.
    if (MaxSdk::IsInterstitialReady(_definitions->InterstitialId) && _onInterstitialLoaded) {
        Call(_onInterstitialLoaded, true);
        return;
    }
    // The first request only marks that it came; the ad service's wait ends by its limit and a
    // later request loads.
    if (_isFirstLoadInterstitial) {
        // Cleared once, by the first request that gets past the early answer. A request served by
        // a ready ad returns before this and leaves the flag as it was.
        _isFirstLoadInterstitial = false;
        return;
    }
    MaxSdk::LoadInterstitial(_definitions->InterstitialId);
}

bool Applovin::IsInterstitialLoaded() { return MaxSdk::IsInterstitialReady(_definitions->InterstitialId); }

void Applovin::ShowInterstitial() {
    QLogger::Log(P() + " Show Interstitial!");
    // The ad service ends a show only on a close or a failure.
    if (!IsInterstitialLoaded()) return _manager->HandleOnShowInterstitialFailed();
    MaxSdk::ShowInterstitial(_definitions->InterstitialId);
}

void Applovin::RequestRewardedVideo(AdLoadedCallback onLoaded) {
    QLogger::Log(P() + " requesting rewarded video!");
    _onVideoRewardedLoaded = std::move(onLoaded);
    // The same early answer as for interstitials, but the first request is not held back here:
    // with no video ready it loads at once.
    if (IsRewardedVideoLoaded() && _onVideoRewardedLoaded) {
        Call(_onVideoRewardedLoaded, true);
        return;
    }
    MaxSdk::LoadRewardedAd(_definitions->RewardedVideoId);
}

bool Applovin::IsRewardedVideoLoaded() { return MaxSdk::IsRewardedAdReady(_definitions->RewardedVideoId); }

void Applovin::ShowRewardedVideo() {
    QLogger::Log(P() + " Show Rewarded Video!");
    // Cleared before the readiness test, so each show starts without a reward, whether or not the
    // video can play.
    _hasRewarded = false;
    if (!IsRewardedVideoLoaded()) return _manager->HandleOnWatchVideoReward(false);
    MaxSdk::ShowRewardedAd(_definitions->RewardedVideoId);
}

void Applovin::RequestBanner(AdLoadedCallback onLoaded) {
    QLogger::Log(P() + " requesting banner!");
    _onBannerLoaded = std::move(onLoaded);
    // A loaded banner is kept, and the new requester is answered inside this call. Otherwise the
    // answer comes later, through OnBannerLoaded or OnBannerLoadFailed.
    if (_isBannerLoaded) {
        Call(_onBannerLoaded, true);
        return;
    }
    CreateMaxBannerAd();
}

// There is no separate load call: creating the banner is what leads to the load events that answer
// the request.
void Applovin::CreateMaxBannerAd() {
    MaxSdk::CreateBanner(_definitions->BannerId, {{"adaptive_banner", "true"}}, {1.0f, 1.0f, 1.0f, 0.0f});
}

// Not tied to _isBannerLoaded: the SDK is told to show this unit whether or not a load has been
// reported.
void Applovin::ShowBanner() { MaxSdk::ShowBanner(_definitions->BannerId); }

void Applovin::HideBanner() { MaxSdk::HideBanner(_definitions->BannerId); }

void Applovin::RequestAppOpenAd(AdLoadedCallback onLoaded) {
    QLogger::Log(P() + " has no app-open ads");
    // Answered at once and not stored, so a requester waiting for an app-open ad is released with
    // false instead of waiting for an event that has no handler here.
    Call(onLoaded, false);
}

void Applovin::ShowAppOpenAd() { QLogger::Log(P() + " has no app-open ads"); }

}  // namespace Kestro::Ads
