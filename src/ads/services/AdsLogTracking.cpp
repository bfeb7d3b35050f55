/*
 * Sends a named attribution event for each ad milestone it is told about. A displayed interstitial
 * also raises the all-time count in the shared ads data, which decides whether a numbered event
 * goes out before the general one.
 */
#include "ads/services/AdsLogTracking.h"

#include <climits>
#include <string>

#include "framework/data/DataShortcut.h"
#include "platform/sdk/Attribution.h"

namespace Kestro::Services {

namespace {
void Send(const std::string& name) { engine::sdk::Attribution::SendEvent(name, {}); }
}  // namespace

void AdsLogTracking::OnCallShowInterstitial() { Send("af_inters_ad_eligible"); }
void AdsLogTracking::OnInterstitialLoaded() { Send("af_inters_api_called"); }
void AdsLogTracking::OnCallShowRewardedVideo() { Send("af_rewarded_ad_eligible"); }
void AdsLogTracking::OnRewardedVideoLoaded() { Send("af_rewarded_api_called"); }
void AdsLogTracking::OnRewardedVideoDisplayed() { Send("af_rewarded_ad_displayed"); }
void AdsLogTracking::OnCallShowAppOpenAd() { Send("af_aoa_ad_eligible"); }
void AdsLogTracking::OnAppOpenAdLoaded() { Send("af_aoa_api_called"); }
void AdsLogTracking::OnAppOpenAdDisplayed() { Send("af_aoa_displayed"); }

void AdsLogTracking::OnInterstitialDisplayed() {
    AdsData& ads = DataShortcut::Ads();
    // A saved count at the top of the range stays there instead of wrapping.
    if (ads.shownInterstitialCountAllTime < INT_MAX) ++ads.shownInterstitialCountAllTime;
    const int count = ads.shownInterstitialCountAllTime;
    // The count already includes this display, so the first ever sends "af_inters_displayed_1". A
    // negative saved count, say -3 raised to -2, fails the lower bound and sends only the general
    // event.
    if (count >= 1 && count <= NumberedInterstitialEvents) Send("af_inters_displayed_" + std::to_string(count));
    Send("af_inters_displayed");
}

}  // namespace Kestro::Services
