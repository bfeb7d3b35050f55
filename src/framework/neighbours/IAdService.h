#pragma once
// What the game asks of the ad service, and the observers of its milestones.
#include "framework/core/Callbacks.h"
#include "framework/services/container/IService.h"

namespace Kestro::Services {

// Observer of ad milestones; the service calls every subscribed handler in order, always on the main
// thread (a network's report from another thread waits for the next frame), after it has recorded
// the new state. A handler that throws is logged and the others still hear it.
class IAdCallbackHandler {
public:
    virtual ~IAdCallbackHandler() = default;
    virtual void OnAdsClicked() = 0;
    virtual void OnCallShowInterstitial() = 0;
    virtual void OnClosedInterstitial() = 0;
    virtual void OnShowInterstitialFailed() = 0;
    virtual void OnInterstitialLoaded() = 0;
    virtual void OnInterstitialDisplayed() = 0;
    virtual void OnCallShowRewardedVideo() = 0;
    // False when the video was skipped, failed or could not show: no reward is due.
    virtual void OnWatchedRewardedVideo(bool succeed) = 0;
    virtual void OnRewardedVideoLoaded() = 0;
    virtual void OnRewardedVideoDisplayed() = 0;
    virtual void OnBannerLoaded(bool succeed) = 0;
    virtual void OnCallShowAppOpenAd() = 0;
    virtual void OnAppOpenAdLoaded() = 0;
    virtual void OnAppOpenAdDisplayed() = 0;
    virtual void OnClosedAppOpenAd() = 0;
};

// What the game asks of the ad service: the shows, whether an ad is ready, the banner and the
// rewarded-video answers. The networks' reports to the service are the ads layer's own business.
class IAdService : public virtual IService {
public:
    // True once the networks have started; a show before that finds no ad.
    virtual bool HasInitialized() const = 0;
    // Main thread. A null handler, or an empty callback, stops the game as a missing wired part. A
    // handler is never removed: it must outlive the service. Unsubscribe drops the last copy equal to
    // the callback, and nothing when there is none.
    virtual void SubscribeAdCallbacks(IAdCallbackHandler* callbackHandler) = 0;
    virtual void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) = 0;
    virtual void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) = 0;
    // After delayTime seconds of game time; nothing while ads are off or removed, or one is being
    // requested.
    virtual void RequestBanner(float delayTime) = 0;
    virtual void HideBanner() = 0;
    // The shows do nothing while ads are off or removed (the rewarded video excepted); an interstitial
    // also waits for its first level and its interval. A rewarded video that fails to show answers the
    // watched callbacks with false; with none loaded nothing happens and nothing answers, so ask
    // IsRewardedVideoLoaded first.
    virtual void ShowAppOpenAd() = 0;
    virtual bool IsAppOpenAdLoaded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void RequestRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
};

// An ad service with no networks behind it: ready at once, never has an ad to show, and keeps no
// subscriber, since nothing will ever be reported. Core::Ads() answers with one when no ad service
// is registered; stand-ins override only what they change.
class NullAdService : public IAdService {
public:
    bool HasInitialized() const override { return true; }
    void SubscribeAdCallbacks(IAdCallbackHandler*) override {}
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback) override {}
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback&) override {}
    void RequestBanner(float) override {}
    void HideBanner() override {}
    void ShowAppOpenAd() override {}
    bool IsAppOpenAdLoaded() override { return false; }
    void ShowInterstitial() override {}
    void RequestRewardedVideo() override {}
    void ShowRewardedVideo() override {}
    bool IsRewardedVideoLoaded() override { return false; }
};

}  // namespace Kestro::Services
