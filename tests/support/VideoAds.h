#pragma once
// The ad service the screens' tests hold in hand: a rewarded video loaded or not as the test says,
// ending when the test finishes it; requests and shows of videos and interstitials are counted.
#include <algorithm>
#include <vector>

#include "framework/neighbours/IAdService.h"

namespace testing_support {

class VideoAds : public Kestro::Services::NullAdService {
public:
    bool loaded = true;
    int requests = 0;
    int shows = 0;
    int interstitials = 0;
    std::vector<SimpleBoolCallback> watchers;

    // The video being shown ends, watched to the end or not: every subscriber hears it, as from
    // the ad service's tick.
    void Finish(bool watched) {
        const auto waiting = watchers;
        for (const auto& watcher : waiting) watcher(watched);
    }

    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) override { watchers.push_back(callback); }
    // Drops the latest matching subscription, as the ad service does.
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) override {
        auto it = std::find(watchers.rbegin(), watchers.rend(), callback);
        if (it != watchers.rend()) watchers.erase(std::next(it).base());
    }
    void ShowInterstitial() override { ++interstitials; }
    void RequestRewardedVideo() override { ++requests; }
    void ShowRewardedVideo() override { ++shows; }
    bool IsRewardedVideoLoaded() override { return loaded; }
};

}  // namespace testing_support
