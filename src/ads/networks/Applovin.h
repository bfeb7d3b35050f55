#pragma once
// The ad service's adapter for the second ad network, a mediation SDK that keeps the loaded ads
// itself by ad-unit id: banners, interstitials and rewarded videos (no app-open ads). It reports
// loads, displays, clicks, closes and results to the ad service, and the revenue of every format
// to analytics and attribution.
#include <atomic>
#include <memory>
#include <string>

#include "ads/services/IAdController.h"
#include "platform/sdk/ApplovinNetwork.h"

namespace Kestro::Ads {

class Applovin final : public IAdController {
public:
    ~Applovin() override;

    void Init(Services::IAdNetworkReports& manager, std::shared_ptr<const BaseAdUnitDefinition> definitions,
              const AdConsent& consent) override;
    bool IsInitialized() const override { return _isInitialized.load(); }

    void RequestBanner(AdLoadedCallback onLoaded) override;
    bool IsBannerLoaded() override { return _isBannerLoaded; }
    void ShowBanner() override;
    void HideBanner() override;

    void RequestInterstitial(AdLoadedCallback onLoaded) override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void RequestRewardedVideo(AdLoadedCallback onLoaded) override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;

    // This network has no app-open ads: a request answers false, nothing is ever loaded, and a
    // show does nothing.
    void RequestAppOpenAd(AdLoadedCallback onLoaded) override;
    bool IsAppOpenAdLoaded() override { return false; }
    void ShowAppOpenAd() override;

    void OnApplicationPause(bool) override {}

private:
    std::string P() const;
    void OnSdkInitialized();
    void SubscribeEvents();
    void CreateMaxBannerAd();
    void LogWaterfall(const char* format, const engine::sdk::applovin::WaterfallInfo& waterfall, bool loaded,
                      bool asError) const;
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::sdk::applovin::AdInfo& adInfo);

    Services::IAdNetworkReports* _manager = nullptr;
    std::shared_ptr<const BaseAdUnitDefinition> _definitions;
    std::atomic<bool> _isInitialized{false};
    bool _isBannerLoaded = false;
    bool _hasRewarded = false;
    bool _isFirstLoadInterstitial = true;
    AdLoadedCallback _onBannerLoaded;
    AdLoadedCallback _onInterstitialLoaded;
    AdLoadedCallback _onVideoRewardedLoaded;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Kestro::Ads
