#pragma once
// One ad network, as the ad service drives it. The service calls these on the main thread; the
// network may answer the completions and make its reports (IAdNetworkReports) from any thread:
// both only record state, and the service follows up on the main thread.
#include <functional>
#include <memory>

#include "ads/services/AdDefinitions.h"
#include "ads/services/AdTypes.h"
#include "ads/services/IAdNetworkReports.h"

namespace Kestro::Ads {

// A load's answer: true when an ad of the format is ready. Safe to call from any thread, more
// than once, and after the service stopped waiting.
using AdLoadedCallback = std::function<void(bool)>;

// What the player answered at start-up; networks are told this, never a blanket yes.
struct AdConsent {
    bool hasUserConsent = false;
};

class IAdController {
public:
    virtual ~IAdController() = default;

    // Set-up, once, right after construction: keeps where its reports go and the settings (none
    // when no asset names this network), and starts the network's SDK.
    virtual void Init(Services::IAdNetworkReports& manager, std::shared_ptr<const BaseAdUnitDefinition> definitions,
                      const AdConsent& consent) = 0;

    // True once the network's SDK has started; may turn true on another thread.
    virtual bool IsInitialized() const = 0;

    // Answers true when a banner is ready (at once when one is), false when loading failed.
    virtual void RequestBanner(AdLoadedCallback onLoaded) = 0;
    virtual bool IsBannerLoaded() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    // Answers true when an interstitial is ready (at once when one is). A show that cannot be
    // displayed must report HandleOnShowInterstitialFailed; every show ends with that or
    // HandleOnClosedInterstitial.
    virtual void RequestInterstitial(AdLoadedCallback onLoaded) = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial() = 0;

    // Every show ends with HandleOnWatchVideoReward: true only when the reward was earned, false
    // when the video was closed early or could not be displayed.
    virtual void RequestRewardedVideo(AdLoadedCallback onLoaded) = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    virtual void ShowRewardedVideo() = 0;

    // Every show ends with HandleOnClosedAppOpenAd, a display failure included.
    virtual void RequestAppOpenAd(AdLoadedCallback onLoaded) = 0;
    virtual bool IsAppOpenAdLoaded() = 0;
    virtual void ShowAppOpenAd() = 0;

    // Every application pause and resume; may do nothing.
    virtual void OnApplicationPause(bool isPaused) = 0;
};

// How the ad service makes a network's adapter at start-up. Start-up (or a test) registers one
// maker per network before the ad service loads; a network with no maker is not started.
class AdControllerFactory {
public:
    using Maker = std::function<std::unique_ptr<IAdController>()>;

    static void Register(AdProvider provider, Maker maker);
    static bool Has(AdProvider provider);
    // A new adapter, or none when no maker is registered or it made none.
    static std::unique_ptr<IAdController> Create(AdProvider provider);
    static void Clear();
};

}  // namespace Kestro::Ads
