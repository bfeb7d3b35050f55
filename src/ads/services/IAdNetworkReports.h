#pragma once
// What an ad network reports to the ad service: the milestones of its loads and shows. Reports
// may arrive on an SDK thread, late or more than once; the service only records them and follows
// up on the main thread.
namespace Kestro::Services {

class IAdNetworkReports {
public:
    virtual ~IAdNetworkReports() = default;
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
