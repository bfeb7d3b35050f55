#pragma once
// The ad mediation service: gets consent, starts the networks, keeps one ad of each format
// loaded by priority, shows them, and follows up the networks' reports on the main thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/services/AdDefinitions.h"
#include "ads/services/AdTypes.h"
#include "ads/services/AdsLogTracking.h"
#include "ads/services/IAdController.h"
#include "ads/services/IAdNetworkReports.h"
#include "framework/neighbours/IAdService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/storage/SaveWriter.h"

namespace Kestro::Services {

class AdService final : public IAdService, public IAdNetworkReports, public IServiceLoad, public IServiceUnload {
public:
    static constexpr double InitialisationWaitSeconds = 5.0;
    static constexpr double RequestWaitSeconds = 15.0;
    static constexpr float LazyRewardedDelaySeconds = 5.0f;
    static constexpr double HealthCheckSeconds = 10.0;
    static constexpr const char* WatchedVideoPrefsPrefix = "prefs_watched_video_today_";
    static constexpr const char* LastWatchedVideoDateKey = "prefs_last_watched_video_date";

    AdService();
    ~AdService() override;

    void Load() override;
    // Stops start-up and every loading step; a network's late answer then changes nothing.
    void Unload() override;
    // Until every watched-video preference handed over is in the database or has failed.
    void WaitForPreferences();

    bool HasInitialized() const override { return shared_->hasInitialized.load(); }
    // Both subscriptions are wired at build time: a missing handler or callback stops the game.
    void SubscribeAdCallbacks(IAdCallbackHandler* callbackHandler) override;
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) override;
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) override;
    void RequestBanner(float delayTime) override;
    void HideBanner() override;
    void ShowAppOpenAd() override;
    bool IsAppOpenAdLoaded() override;
    void ShowInterstitial() override { ShowInterstitial(InterstitialTypes::GENERAL); }
    void RequestRewardedVideo() override;
    void ShowRewardedVideo() override;
    bool IsRewardedVideoLoaded() override;

    // The networks' reports: recorded here, followed up on the main thread.
    void HandleOnAdsClicked() override;
    void HandleOnClosedInterstitial() override;
    void HandleOnShowInterstitialFailed() override;
    void HandleOnWatchVideoReward(bool succeed) override;
    void HandleInterstitialLoaded() override;
    void HandleInterstitialDisplayed() override;
    void HandleRewardedVideoLoaded() override;
    void HandleRewardedVideoDisplayed() override;
    void HandleBannerLoaded(bool succeed) override;
    void HandleAppOpenAdLoaded() override;
    void HandleAppOpenAdDisplayed() override;
    void HandleOnClosedAppOpenAd() override;

    void ShowInterstitial(InterstitialTypes interstitialType);
    void RequestInterstitial();
    void RequestAppOpenAd();
    bool IsBannerLoaded();
    bool IsInterstitialLoaded();
    void ShowBanner();

    // The focus service's callbacks.
    void OnAppFocus(bool canShowAds);
    void OnAppPaused(bool hasPaused);

    bool AllowingBanner() const { return allowingBanner_; }
    void SetAllowingBanner(bool allowing) { allowingBanner_ = allowing; }
    bool CanShowBanner() const { return true; }

    std::shared_ptr<const Ads::BaseAdUnitDefinition> GetAdUnitSettingByProvider(Ads::AdProvider provider) const;
    // The networks started at start-up (empty before).
    std::vector<Ads::AdProvider> StartedNetworks() const;

    // The show states, for the screens' and tests' eyes.
    ShowInterstitialStates InterstitialState() const { return shared_->showInterstitialState.load(); }
    ShowAOAStates AppOpenState() const { return shared_->showAOAState.load(); }
    bool IsShowingRewardedVideo() const { return _showingRewardedVideo; }
    bool IsShowingBanner() const { return shared_->showingBanner.load(); }
    int ShownInterstitialCountOneSession() const { return shared_->shownInterstitialCountOneSession.load(); }

private:
    enum Format : std::size_t { Banner = 0, Interstitial = 1, Rewarded = 2, AppOpen = 3, FormatCount = 4 };

    // Everything a network may write from its own thread, and what a loading step still
    // touches after the service is gone.
    struct Shared {
        std::atomic<bool> hasInitialized{false};
        std::array<std::atomic<bool>, FormatCount> requesting{};
        std::array<std::atomic<std::uint64_t>, FormatCount> generation{};
        std::atomic<bool> showingBanner{false};
        std::atomic<WatchRewardedVideoState> watchRewardedVideoState{WatchRewardedVideoState::NONE};
        std::atomic<ShowInterstitialStates> showInterstitialState{ShowInterstitialStates::NONE};
        std::atomic<ShowAOAStates> showAOAState{ShowAOAStates::NONE};
        std::atomic<int> shownInterstitialCountOneSession{0};
    };

    engine::Task<> InitAsync(engine::CancellationToken token);
    engine::Task<> LazyRequestAdsAsync(engine::CancellationToken token);
    engine::Task<> RequestFormatAsync(Format format, std::shared_ptr<Shared> shared, std::uint64_t generation,
                                      engine::CancellationToken token);
    engine::Task<> RequestBannerAsync(float delayTime, std::shared_ptr<Shared> shared, std::uint64_t generation,
                                      engine::CancellationToken token);
    void StartWaterfall(Format format, float bannerDelay = 0.0f);
    bool IsLoaded(Format format);
    const std::vector<Ads::AdProvider>& Priority(Format format) const;
    Ads::IAdController* Controller(Ads::AdProvider provider) const;
    void StartNetwork(Ads::AdProvider provider, const Ads::AdConsent& consent);

    void OnUpdate(TimeHandler::TimeUpdateEvent e);
    void HandleShowingRewardedVideoStates();
    void HandleShowingInterstitialStates();
    void HandleShowingAppOpenStates();
    void HandleShowingBanner();
    void CheckAdsStatusFrequently();
    void SetupRewardedVideoLimitProperties();
    // Hands a watched-video preference to the writer; failures of earlier writes are logged.
    void WritePreference(const std::string& key, std::string value);

    // Calls every observer in order; one that throws is logged and the rest still run. From a
    // network's thread the calls are carried over to the main thread.
    void NotifyObservers(const char* what, std::function<void(IAdCallbackHandler&)> call);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Ads::AdAssets assets_;
    std::map<Ads::AdProvider, std::unique_ptr<Ads::IAdController>> _adControllers;
    bool hasControllerMap_ = false;
    bool _showingRewardedVideo = false;
    double _lastShownInterstitial = 0.0;
    bool allowingBanner_ = true;
    double _checkedAdsStatusTime = 0.0;
    std::vector<IAdCallbackHandler*> _adCallbackHandlers;
    std::vector<SimpleBoolCallback> _onWatchVideoReward;
    std::shared_ptr<engine::CancellationTokenSource> _initCts;
    std::array<std::shared_ptr<engine::CancellationTokenSource>, FormatCount> requestCts_;
    std::thread::id mainThread_;
    // The watched-video preferences go to the player's database on a thread of their own, so no
    // frame waits for the disk or another program's lock; the counts as last handed over.
    std::unique_ptr<engine::SaveWriter> prefsWriter_;
    std::map<std::string, std::int64_t> watchedToday_;
    // Observer calls carried over to the main thread check that the service still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace Kestro::Services
