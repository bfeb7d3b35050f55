#pragma once
// The ad service's adapter for the first ad network: a bottom banner, interstitials, rewarded
// videos and app-open ads, one of each at a time, through the network's SDK. It reports clicks,
// closes, rewards and the app-open ad's milestones to the ad service, and app-open revenue to
// analytics and attribution.
#include <atomic>
#include <memory>
#include <string>

#include "ads/services/IAdController.h"
#include "platform/sdk/AdmobNetwork.h"

namespace Kestro::Ads {

class Admob final : public IAdController {
public:
    ~Admob() override;

    void Init(Services::IAdNetworkReports& manager, std::shared_ptr<const BaseAdUnitDefinition> definitions,
              const AdConsent& consent) override;
    bool IsInitialized() const override { return _isInitialized.load(); }

    void RequestBanner(AdLoadedCallback onBannerLoaded) override;
    bool IsBannerLoaded() override;
    void ShowBanner() override;
    void HideBanner() override;

    void RequestInterstitial(AdLoadedCallback onInterstitialLoaded) override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void RequestRewardedVideo(AdLoadedCallback onLoaded) override;
    bool IsRewardedVideoLoaded() override;
    void ShowRewardedVideo() override;

    void RequestAppOpenAd(AdLoadedCallback onAppOpenAdLoaded) override;
    bool IsAppOpenAdLoaded() override;
    void ShowAppOpenAd() override;

    void OnApplicationPause(bool) override {}

private:
    std::string P() const;
    static void Call(const AdLoadedCallback& callback, bool loaded);

    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const std::string& message);
    void HandleOnInterstitialAdLoaded();
    void HandleOnInterstitialAdFailedToLoad(const std::string& message);
    void HandleOnInterstitialAdFailedToShow(const std::string& message);
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const engine::sdk::admob::Reward& reward);
    void HandleOnAppOpenAdAdLoaded();
    void HandleOnAppOpenAdAdFailedToLoad(const std::string& message);
    void HandleOnAppOpenAdAdFailedToShow(const std::string& message);
    void HandleOnAppOpenAdPaid(const engine::sdk::admob::AdValue& adValue);

    Services::IAdNetworkReports* m_Manager = nullptr;
    std::shared_ptr<const BaseAdUnitDefinition> _mDefinitions;
    std::atomic<bool> _isInitialized{false};

    std::unique_ptr<engine::sdk::admob::BannerView> m_BannerView;
    bool m_BannerLoaded = false;
    std::shared_ptr<engine::sdk::admob::InterstitialAd> m_Interstitial;
    std::shared_ptr<engine::sdk::admob::RewardedAd> m_RewardedAd;
    std::shared_ptr<engine::sdk::admob::AppOpenAd> m_AppOpenAd;
    // The video being shown has earned its reward; a close without it reports false.
    bool _rewarded = false;

    AdLoadedCallback m_OnBannerLoaded;
    AdLoadedCallback m_OnInterstitialLoaded;
    AdLoadedCallback m_OnVideoRewardedLoaded;
    AdLoadedCallback m_OnAppOpenAdLoaded;

    // The SDK's answers may outlive the adapter in a run being shut down.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Kestro::Ads
