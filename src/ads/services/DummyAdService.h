#pragma once
// The development environment's ad service: no networks, every rewarded video watched at once.
#include <vector>

#include "framework/neighbours/IAdService.h"

namespace Kestro::Services {

class DummyAdService final : public IAdService {
public:
    bool HasInitialized() const override { return true; }
    void SubscribeAdCallbacks(IAdCallbackHandler*) override {}
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) override;
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) override;
    void RequestBanner(float) override {}
    void HideBanner() override {}
    void ShowAppOpenAd() override {}
    bool IsAppOpenAdLoaded() override { return true; }
    void ShowInterstitial() override {}
    void RequestRewardedVideo() override {}
    void ShowRewardedVideo() override;
    bool IsRewardedVideoLoaded() override { return true; }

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

private:
    std::vector<SimpleBoolCallback> _onWatchVideoReward;
};

}  // namespace Kestro::Services
