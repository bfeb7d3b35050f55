#pragma once
// The ad mediation service. Until the networks are wired in it starts nothing and has no ad to
// show, so every screen takes its "no ads" path.
#include <vector>

#include "framework/neighbours/IAdService.h"

namespace Kestro::Services {

class AdService final : public IAdService, public IServiceLoad {
public:
    void Load() override {}

    bool HasInitialized() const override { return false; }
    void SubscribeAdCallbacks(IAdCallbackHandler* callbackHandler) override {
        if (callbackHandler != nullptr) _callbackHandlers.push_back(callbackHandler);
    }
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) override {
        if (callback) _onWatchVideoReward.push_back(std::move(callback));
    }
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) override {
        for (auto it = _onWatchVideoReward.begin(); it != _onWatchVideoReward.end(); ++it)
            if (*it == callback) {
                _onWatchVideoReward.erase(it);
                return;
            }
    }
    void RequestBanner(float) override {}
    void HideBanner() override {}
    void ShowAppOpenAd() override {}
    bool IsAppOpenAdLoaded() override { return false; }
    void ShowInterstitial() override {}
    void RequestRewardedVideo() override {}
    void ShowRewardedVideo() override {}
    bool IsRewardedVideoLoaded() override { return false; }

    void HandleOnAdsClicked() override {}
    void HandleOnClosedInterstitial() override {}
    void HandleOnShowInterstitialFailed() override {}
    void HandleOnWatchVideoReward(bool) override {}
    void HandleInterstitialLoaded() override {}
    void HandleInterstitialDisplayed() override {}
    void HandleRewardedVideoLoaded() override {}
    void HandleRewardedVideoDisplayed() override {}
    void HandleBannerLoaded(bool) override {}
    void HandleAppOpenAdLoaded() override {}
    void HandleAppOpenAdDisplayed() override {}
    void HandleOnClosedAppOpenAd() override {}

    const std::vector<IAdCallbackHandler*>& CallbackHandlers() const { return _callbackHandlers; }

private:
    std::vector<IAdCallbackHandler*> _callbackHandlers;
    std::vector<SimpleBoolCallback> _onWatchVideoReward;
};

// Sends the ad milestones to attribution.
class AdsLogTracking final : public IAdCallbackHandler {
public:
    void OnAdsClicked() override {}
    void OnCallShowInterstitial() override {}
    void OnClosedInterstitial() override {}
    void OnShowInterstitialFailed() override {}
    void OnInterstitialLoaded() override {}
    void OnInterstitialDisplayed() override {}
    void OnCallShowRewardedVideo() override {}
    void OnWatchedRewardedVideo(bool) override {}
    void OnRewardedVideoLoaded() override {}
    void OnRewardedVideoDisplayed() override {}
    void OnBannerLoaded(bool) override {}
    void OnCallShowAppOpenAd() override {}
    void OnAppOpenAdLoaded() override {}
    void OnAppOpenAdDisplayed() override {}
    void OnClosedAppOpenAd() override {}
};

}  // namespace Kestro::Services
