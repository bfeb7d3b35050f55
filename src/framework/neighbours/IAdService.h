#pragma once
// What the game asks of the ad service, and what the ad networks report to it.
#include "framework/core/Callbacks.h"
#include "framework/services/container/IService.h"

namespace Kestro::Services {

// Observer of ad milestones; the service calls every subscribed handler in order.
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
    virtual void OnWatchedRewardedVideo(bool succeed) = 0;
    virtual void OnRewardedVideoLoaded() = 0;
    virtual void OnRewardedVideoDisplayed() = 0;
    virtual void OnBannerLoaded(bool succeed) = 0;
    virtual void OnCallShowAppOpenAd() = 0;
    virtual void OnAppOpenAdLoaded() = 0;
    virtual void OnAppOpenAdDisplayed() = 0;
    virtual void OnClosedAppOpenAd() = 0;
};

class IAdService : public virtual IService {
public:
    // For the game.
    virtual bool HasInitialized() const = 0;
    virtual void SubscribeAdCallbacks(IAdCallbackHandler* callbackHandler) = 0;
    virtual void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) = 0;
    virtual void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) = 0;
    virtual void RequestBanner(float delayTime) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowAppOpenAd() = 0;
    virtual bool IsAppOpenAdLoaded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void RequestRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual bool IsRewardedVideoLoaded() = 0;

    // Reports of the ad networks; they may arrive on an SDK thread.
    virtual void HandleOnAdsClicked() = 0;
    virtual void HandleOnClosedInterstitial() = 0;
    virtual void HandleOnShowInterstitialFailed() = 0;
    virtual void HandleOnWatchVideoReward(bool succeed) = 0;
    virtual void HandleInterstitialLoaded() = 0;
    virtual void HandleInterstitialDisplayed() = 0;
    virtual void HandleRewardedVideoLoaded() = 0;
    virtual void HandleRewardedVideoDisplayed() = 0;
    virtual void HandleBannerLoaded(bool succeed) = 0;
    virtual void HandleAppOpenAdLoaded() = 0;
    virtual void HandleAppOpenAdDisplayed() = 0;
    virtual void HandleOnClosedAppOpenAd() = 0;
};

}  // namespace Kestro::Services
