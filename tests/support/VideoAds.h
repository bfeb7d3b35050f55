#pragma once
// An ad service whose rewarded videos are always loaded (unless told) and end when the test says.
#include <algorithm>
#include <vector>

#include "framework/neighbours/IAdService.h"

namespace testing_support {

class VideoAds : public Kestro::Services::IAdService {
public:
    bool loaded = true;
    int shows = 0;
    std::vector<SimpleBoolCallback> watchers;

    // The video being shown ends, watched to the end or not.
    void Finish(bool watched) {
        const auto waiting = watchers;
        for (const auto& watcher : waiting) watcher(watched);
    }

    bool HasInitialized() const override { return true; }
    void SubscribeAdCallbacks(Kestro::Services::IAdCallbackHandler*) override {}
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) override { watchers.push_back(callback); }
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) override {
        auto it = std::find(watchers.rbegin(), watchers.rend(), callback);
        if (it != watchers.rend()) watchers.erase(std::next(it).base());
    }
    void RequestBanner(float) override {}
    void HideBanner() override {}
    void ShowAppOpenAd() override {}
    bool IsAppOpenAdLoaded() override { return false; }
    void ShowInterstitial() override {}
    void RequestRewardedVideo() override {}
    void ShowRewardedVideo() override { ++shows; }
    bool IsRewardedVideoLoaded() override { return loaded; }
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
};

}  // namespace testing_support
