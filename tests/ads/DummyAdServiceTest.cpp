/*
 * Checks that the dummy service is ready at once and runs the watched callback inside
 * ShowRewardedVideo itself, so the test steps no frames.
 */
#include "ads/services/DummyAdService.h"

#include <gtest/gtest.h>

using Kestro::Services::DummyAdService;

namespace {
struct Screen {
    DummyAdService* ads = nullptr;
    int granted = 0;
    void OnWatched(bool ok) {
        // Unsubscribing works because a second Bind of the same method and object matches the
        // first, even in the middle of the notification.
        ads->UnsubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&Screen::OnWatched>(this));
        if (ok) ++granted;
    }
};
}  // namespace

TEST(DummyAdServiceTest, ARewardedVideoIsWatchedInsideTheShowCall) {
    DummyAdService ads;
    ads.ShowRewardedVideo();  // nobody subscribed: nothing happens
    Screen screen{&ads};
    EXPECT_TRUE(ads.IsRewardedVideoLoaded());
    ads.SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&Screen::OnWatched>(&screen));
    ads.ShowRewardedVideo();
    EXPECT_EQ(screen.granted, 1);
    ads.ShowRewardedVideo();  // the callback removed itself
    EXPECT_EQ(screen.granted, 1);
    EXPECT_TRUE(ads.HasInitialized());
    EXPECT_TRUE(ads.IsAppOpenAdLoaded());
}
