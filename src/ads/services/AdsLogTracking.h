#pragma once
// Sends the ad milestones to attribution and keeps the all-time count of displayed interstitials.
#include "framework/neighbours/IAdService.h"

namespace Kestro::Services {

class AdsLogTracking final : public IAdCallbackHandler {
public:
    // Interstitials up to this all-time count also send a numbered event.
    static constexpr int NumberedInterstitialEvents = 20;

    void OnAdsClicked() override {}
    void OnCallShowInterstitial() override;
    void OnClosedInterstitial() override {}
    void OnShowInterstitialFailed() override {}
    void OnInterstitialLoaded() override;
    void OnInterstitialDisplayed() override;
    void OnCallShowRewardedVideo() override;
    void OnWatchedRewardedVideo(bool) override {}
    void OnRewardedVideoLoaded() override;
    void OnRewardedVideoDisplayed() override;
    void OnBannerLoaded(bool) override {}
    void OnCallShowAppOpenAd() override;
    void OnAppOpenAdLoaded() override;
    void OnAppOpenAdDisplayed() override;
    void OnClosedAppOpenAd() override {}
};

}  // namespace Kestro::Services
