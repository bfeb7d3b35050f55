/*
 * Turns the AdMob SDK's callbacks into answers for the requester and reports to the ad service. A
 * request stores its callback, answers at once if an ad is ready, and otherwise drops the old ad
 * and loads another. The load's answer stores the ad object and hooks its events, which lead to
 * m_Manager. Init must come before the requests, because they read _mDefinitions and the events
 * use m_Manager without a null test. The lambdas given to the SDK capture this, so they are
 * wrapped with life_.
 */
#include "ads/networks/Admob.h"

#include <fmt/format.h>

#include "ads/networks/NetworkRevenue.h"
#include "framework/data/CoreAccess.h"
#include "framework/logging/QLogger.h"
#include "platform/loop/Console.h"

namespace Kestro::Ads {

namespace admob = engine::sdk::admob;

Admob::~Admob() = default;

std::string Admob::P() const { return "[" + ProviderDisplayName(AdProvider::ADMOB) + "]"; }

// A request may come with an empty callback; testing it here spares each handler the check.
void Admob::Call(const AdLoadedCallback& callback, bool loaded) {
    if (callback) callback(loaded);
}

void Admob::Init(Services::IAdNetworkReports& manager, std::shared_ptr<const BaseAdUnitDefinition> definitions,
                 const AdConsent&) {
    m_Manager = &manager;
    // Null definitions become a default set, so the requests can read their unit ids without a
    // null test.
    _mDefinitions = definitions ? std::move(definitions) : std::make_shared<const BaseAdUnitDefinition>();
    QLogger::Log(P() + " Is Initializing!");
    // The flag turns true only when the SDK answers, so IsInitialized can still be false after
    // Init has returned.
    admob::MobileAds::Initialize(WhileAlive(life_, [this] { _isInitialized = true; }));
}

// ---- banner ----

void Admob::RequestBanner(AdLoadedCallback onBannerLoaded) {
    QLogger::Log(P() + " requesting banner!");
    m_OnBannerLoaded = std::move(onBannerLoaded);
    // A banner that has loaded is reused and the new requester is answered inside this call.
    // Without a loaded one, the view is built again from the start.
    if (m_BannerLoaded && m_BannerView) {
        Call(m_OnBannerLoaded, true);
        return;
    }
    // Cleared before the view is replaced, so IsBannerLoaded stays false until the new view
    // reports a load.
    m_BannerLoaded = false;
    if (m_BannerView) m_BannerView->Destroy();
    m_BannerView = std::make_unique<admob::BannerView>(_mDefinitions->BannerId, admob::AdPosition::Bottom);
    // The handlers are attached before LoadAd, so an answer that comes quickly still finds them.
    m_BannerView->OnBannerAdLoaded = WhileAlive(life_, [this] { HandleOnBannerAdLoaded(); });
    m_BannerView->OnBannerAdLoadFailed =
        WhileAlive(life_, [this](const admob::LoadAdError& e) { HandleOnBannerAdFailedToLoad(e.message); });
    m_BannerView->OnAdFullScreenContentOpened =
        WhileAlive(life_, [this] { QLogger::Log(P() + " HandleAdOpened event received"); });
    m_BannerView->OnAdFullScreenContentClosed =
        WhileAlive(life_, [this] { QLogger::Log(P() + " HandleAdClosed event received"); });
    // The log text speaks of leaving the application, but the event is a click and is reported as
    // one.
    m_BannerView->OnAdClicked = WhileAlive(life_, [this] {
        QLogger::Log(P() + " HandleAdLeftApplication event received");
        m_Manager->HandleOnAdsClicked();
    });
    m_BannerView->LoadAd();
}

bool Admob::IsBannerLoaded() { return m_BannerLoaded && m_BannerView; }

// Only the view's existence is tested, not m_BannerLoaded, so a banner that is still loading can
// be told to show. Before the first request this does nothing.
void Admob::ShowBanner() {
    if (m_BannerView) m_BannerView->Show();
}

void Admob::HideBanner() {
    if (m_BannerView) m_BannerView->Hide();
}

void Admob::HandleOnBannerAdLoaded() {
    QLogger::Log(P() + " Banner HandleAdLoaded event received");
    // Set before the callback, so a requester that asks IsBannerLoaded from inside it gets true.
    m_BannerLoaded = true;
    Call(m_OnBannerLoaded, true);
}

void Admob::HandleOnBannerAdFailedToLoad(const std::string& message) {
    QLogger::Log(P() + " Banner HandleFailedToReceiveAd event received with message: " + message);
    // The failed view is kept for now. With the flag false, the next RequestBanner destroys it and
    // builds another.
    m_BannerLoaded = false;
    Call(m_OnBannerLoaded, false);
}

// ---- interstitial ----

void Admob::RequestInterstitial(AdLoadedCallback onInterstitialLoaded) {
    QLogger::Log(P() + " requesting interstitial!");
    m_OnInterstitialLoaded = std::move(onInterstitialLoaded);
    // An ad object may exist and no longer be showable, so both are tested. A showable ad answers
    // the new requester without another load.
    if (m_Interstitial && m_Interstitial->CanShowAd()) {
        Call(m_OnInterstitialLoaded, true);
        return;
    }
    if (m_Interstitial) {
        m_Interstitial->Destroy();
        // With the pointer empty, IsInterstitialLoaded is false until the new load succeeds, and a
        // show asked for meanwhile is reported as failed.
        m_Interstitial.reset();
    }
    admob::InterstitialAd::Load(
        _mDefinitions->InterstitialId,
        WhileAlive(life_, [this](std::shared_ptr<admob::InterstitialAd> ad, std::optional<admob::LoadAdError> error) {
            // The error is tested first, then a missing ad. Both end in the same failure handler,
            // so a requester hears false even when the SDK gives neither an ad nor an error.
            if (error) return HandleOnInterstitialAdFailedToLoad(error->message);
            if (!ad)
                return HandleOnInterstitialAdFailedToLoad(
                    "Unexpected error: Interstitial load event fired with null ad and null error.");
            engine::Console::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            // Stored before the requester is told, so IsInterstitialLoaded can already find the ad
            // from inside the callback.
            m_Interstitial = ad;
            HandleOnInterstitialAdLoaded();
            ad->OnAdFullScreenContentOpened =
                WhileAlive(life_, [this] { QLogger::Log(P() + " Interstitial HandleAdOpened event received"); });
            // The closed ad stays in m_Interstitial. The next request asks CanShowAd, and destroys
            // it if it can no longer be shown.
            ad->OnAdFullScreenContentClosed = WhileAlive(life_, [this] {
                QLogger::Log(P() + " Interstitial HandleAdClosed event received");
                m_Manager->HandleOnClosedInterstitial();
            });
            ad->OnAdFullScreenContentFailed = WhileAlive(
                life_, [this](const admob::LoadAdError& e) { HandleOnInterstitialAdFailedToShow(e.message); });
            ad->OnAdClicked = WhileAlive(life_, [this] {
                QLogger::Log(P() + " Interstitial HandleAdLeftApplication event received");
                m_Manager->HandleOnAdsClicked();
            });
        }));
}

bool Admob::IsInterstitialLoaded() { return m_Interstitial && m_Interstitial->CanShowAd(); }

void Admob::ShowInterstitial() {
    QLogger::Log(P() + " Show Interstitial!");
    // With no ad there is no SDK event to wait for, so the failure is reported from here.
    if (!m_Interstitial) return HandleOnInterstitialAdFailedToShow("no interstitial is loaded");
    m_Interstitial->Show();
}

void Admob::HandleOnInterstitialAdLoaded() {
    QLogger::Log(P() + " Interstitial HandleAdLoaded event received");
    Call(m_OnInterstitialLoaded, true);
}

// A load failure goes to the requester alone; m_Manager hears only of failures to show.
void Admob::HandleOnInterstitialAdFailedToLoad(const std::string& message) {
    QLogger::Log(P() + " Interstitial HandleFailedToReceiveAd event received with message: " + message);
    Call(m_OnInterstitialLoaded, false);
}

// The ad service ends a show only on a close or a failure; a display failure must reach it.
void Admob::HandleOnInterstitialAdFailedToShow(const std::string& message) {
    QLogger::Log(P() + " Interstitial HandleAdFailedToShow event received with message: " + message);
    m_Manager->HandleOnShowInterstitialFailed();
}

// ---- rewarded video ----

void Admob::RequestRewardedVideo(AdLoadedCallback onLoaded) {
    QLogger::Log(P() + " requesting rewarded video!");
    m_OnVideoRewardedLoaded = std::move(onLoaded);
    if (m_RewardedAd && m_RewardedAd->CanShowAd()) {
        Call(m_OnVideoRewardedLoaded, true);
        return;
    }
    if (m_RewardedAd) m_RewardedAd->Destroy();
    // Emptied before the load starts, so neither IsRewardedVideoLoaded nor a show can use the old
    // video while the new one is on its way.
    m_RewardedAd.reset();
    admob::RewardedAd::Load(
        _mDefinitions->RewardedVideoId,
        WhileAlive(life_, [this](std::shared_ptr<admob::RewardedAd> ad, std::optional<admob::LoadAdError> error) {
            if (error) return HandleRewardedAdFailedToLoad(error->message);
            if (!ad)
                return HandleRewardedAdFailedToLoad(
                    "Unexpected error: Rewarded load event fired with null ad and null error.");
            engine::Console::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
            // Kept before the requester is answered, for the same reason as the interstitial: the
            // callback may ask whether a video is loaded.
            m_RewardedAd = ad;
            HandleRewardedAdLoaded();
            ad->OnAdFullScreenContentOpened =
                WhileAlive(life_, [this] { QLogger::Log(P() + " HandleRewardedAdOpening event received"); });
            ad->OnAdFullScreenContentFailed =
                WhileAlive(life_, [this](const admob::LoadAdError& e) { HandleRewardedAdFailedToShow(e.message); });
            ad->OnAdFullScreenContentClosed = WhileAlive(life_, [this] { HandleRewardedAdClosed(); });
        }));
}

bool Admob::IsRewardedVideoLoaded() { return m_RewardedAd && m_RewardedAd->CanShowAd(); }

void Admob::ShowRewardedVideo() {
    QLogger::Log(P() + " Show Rewarded Video!");
    // Cleared for each show. Left true from an earlier video, it would keep HandleRewardedAdClosed
    // from reporting an unrewarded one.
    _rewarded = false;
    // This asks for a showable video, not just an existing one, which is stricter than the
    // interstitial and app-open shows.
    if (!IsRewardedVideoLoaded()) return HandleRewardedAdFailedToShow("no rewarded video is loaded");
    m_RewardedAd->Show(WhileAlive(life_, [this](const admob::Reward& reward) { HandleUserEarnedReward(reward); }));
}

void Admob::HandleRewardedAdLoaded() {
    QLogger::Log(P() + " HandleRewardedAdLoaded event received");
    Call(m_OnVideoRewardedLoaded, true);
}

// Only the requester is told, since no show has begun and the ad service is owed no result.
void Admob::HandleRewardedAdFailedToLoad(const std::string& message) {
    QLogger::Log(P() + " HandleRewardedAdFailedToLoad event received with message: " + message);
    Call(m_OnVideoRewardedLoaded, false);
}

// Every show ends with a result, so a video that never played is a show without a reward.
void Admob::HandleRewardedAdFailedToShow(const std::string& message) {
    QLogger::Log(P() + " HandleRewardedAdFailedToShow event received with message: " + message);
    m_Manager->HandleOnWatchVideoReward(false);
}

void Admob::HandleRewardedAdClosed() {
    QLogger::Log(P() + " HandleRewardedAdClosed event received");
    // Dropped before the report, so if the ad service requests the next video in response, the
    // request finds no old one and loads.
    m_RewardedAd.reset();
    // The reward was reported when earned; a video closed before it ends the show with false.
    if (!_rewarded) m_Manager->HandleOnWatchVideoReward(false);
}

// Reports the reward as soon as it is earned, without waiting for the close. Earned and then
// closed gives one report, true, because the close finds _rewarded set; closed without a reward
// gives one report, false.
void Admob::HandleUserEarnedReward(const admob::Reward& reward) {
    QLogger::Log(fmt::format("[{0}] HandleRewardedAdRewarded event received for {1} and {2}",
                             ProviderDisplayName(AdProvider::ADMOB), reward.amount, reward.type));
    _rewarded = true;
    m_Manager->HandleOnWatchVideoReward(true);
}

// ---- app-open ad ----

void Admob::RequestAppOpenAd(AdLoadedCallback onAppOpenAdLoaded) {
    QLogger::Log(P() + " requesting AppOpenAd!");
    m_OnAppOpenAdLoaded = std::move(onAppOpenAdLoaded);
    // The same reuse rule as for interstitials: a showable ad answers at once, and anything else
    // is destroyed and loaded again.
    if (m_AppOpenAd && m_AppOpenAd->CanShowAd()) {
        Call(m_OnAppOpenAdLoaded, true);
        return;
    }
    if (m_AppOpenAd) {
        m_AppOpenAd->Destroy();
        m_AppOpenAd.reset();
    }
    admob::AppOpenAd::Load(
        _mDefinitions->AppOpenAdId,
        WhileAlive(life_, [this](std::shared_ptr<admob::AppOpenAd> ad, std::optional<admob::LoadAdError> error) {
            if (error) return HandleOnAppOpenAdAdFailedToLoad(error->message);
            if (!ad)
                return HandleOnAppOpenAdAdFailedToLoad(
                    "Unexpected error: AppOpenAd load event fired with null ad and null error.");
            engine::Console::Log("AppOpenAd ad loaded with response : " + ad->GetResponseInfo().ToString());
            // HandleOnAppOpenAdAdLoaded tells both the requester and the ad service, and either
            // may ask IsAppOpenAdLoaded, so the ad is stored first.
            m_AppOpenAd = ad;
            HandleOnAppOpenAdAdLoaded();
            // The opening is passed on to the ad service here, whereas for the other formats it is
            // only logged.
            ad->OnAdFullScreenContentOpened = WhileAlive(life_, [this] {
                QLogger::Log(P() + " AppOpenAd HandleAdOpened event received");
                m_Manager->HandleAppOpenAdDisplayed();
            });
            ad->OnAdFullScreenContentClosed = WhileAlive(life_, [this] {
                QLogger::Log(P() + " AppOpenAd HandleAdClosed event received");
                m_Manager->HandleOnClosedAppOpenAd();
            });
            ad->OnAdFullScreenContentFailed =
                WhileAlive(life_, [this](const admob::LoadAdError& e) { HandleOnAppOpenAdAdFailedToShow(e.message); });
            ad->OnAdClicked = WhileAlive(life_, [this] {
                QLogger::Log(P() + " AppOpenAd HandleAdLeftApplication event received");
                m_Manager->HandleOnAdsClicked();
            });
            // This is the only format whose paid event is hooked in this adapter.
            ad->OnAdPaid = WhileAlive(life_, [this](const admob::AdValue& value) { HandleOnAppOpenAdPaid(value); });
        }));
}

bool Admob::IsAppOpenAdLoaded() { return m_AppOpenAd && m_AppOpenAd->CanShowAd(); }

void Admob::ShowAppOpenAd() {
    QLogger::Log(P() + " Show AppOpenAd!");
    // Without an ad no close event would come, so this goes through the failure handler, which
    // reports the close.
    if (!m_AppOpenAd) return HandleOnAppOpenAdAdFailedToShow("no app-open ad is loaded");
    m_AppOpenAd->Show();
}

void Admob::HandleOnAppOpenAdAdLoaded() {
    QLogger::Log(P() + " AppOpenAd HandleAdLoaded event received");
    // The requester is answered before the ad service hears of the load. The early answer in
    // RequestAppOpenAd calls the requester only.
    Call(m_OnAppOpenAdLoaded, true);
    m_Manager->HandleAppOpenAdLoaded();
}

void Admob::HandleOnAppOpenAdAdFailedToLoad(const std::string& message) {
    QLogger::Log(P() + " AppOpenAd HandleFailedToReceiveAd event received with message: " + message);
    Call(m_OnAppOpenAdLoaded, false);
}

// The ad service ends an app-open show only on a close, so a display failure closes it.
void Admob::HandleOnAppOpenAdAdFailedToShow(const std::string& message) {
    QLogger::Log(P() + " AppOpenAd HandleAdFailedToShow event received with message: " + message);
    m_Manager->HandleOnClosedAppOpenAd();
}

// Builds one impression record from the paid event and sends it two ways: to analytics, if that
// service is present, and to attribution in either case.
void Admob::HandleOnAppOpenAdPaid(const admob::AdValue& adValue) {
    const std::string name = ProviderDisplayName(AdProvider::ADMOB);
    QLogger::Log(fmt::format("[{0}] AppOpenAd HandleOnAppOpenAdPaid paid {1} {2}.", name, adValue.valueMicros,
                             adValue.currencyCode));
    ImpressionData data;
    data.platform = "Admob";
    data.format = "aoa";
    data.currency = adValue.currencyCode;
    // The SDK gives the amount in millionths of the currency unit: 12500 micros become 0.0125.
    data.value = static_cast<double>(adValue.valueMicros) / 1'000'000.0;
    // The event carries no ad source, so it is read from the ad held here. With none held, source
    // and unitName keep their defaults.
    if (m_AppOpenAd) {
        const admob::ResponseInfo info = m_AppOpenAd->GetResponseInfo();
        data.source = info.loadedAdapter.adSourceName;
        data.unitName = info.loadedAdapter.adSourceInstanceName;
    }
    if (auto* analytics = CoreAccess::Find<Services::IAnalyticService>())
        analytics->LogEvent("ad_impression", ImpressionParameters(data, true));
    QLogger::Log(fmt::format("[Admob] ImpressionDataReadyEvent, value {0}", data.value));
    SendAttributionRevenue(data, engine::sdk::MediationNetwork::GoogleAdMob);
}

}  // namespace Kestro::Ads
