// The two network adapters over their SDK stand-ins: what each network answer becomes for the ad
// service (its completion callbacks and reports), and the revenue read back from events.jsonl.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/analytics/AnalyticService.h"
#include "ads/networks/Admob.h"
#include "ads/networks/Applovin.h"
#include "platform/sdk/AdNetworkSimulation.h"
#include "platform/sdk/AdmobNetwork.h"
#include "platform/sdk/ApplovinNetwork.h"
#include "support/SdkWorld.h"

using namespace Kestro;
using Kestro::Ads::AdConsent;
using Kestro::Ads::BaseAdUnitDefinition;
namespace admob = engine::sdk::admob;
namespace max = engine::sdk::applovin;

namespace {

// The reports, in the order they came.
class RecordingReports final : public Services::IAdNetworkReports {
public:
    // Reports with a flag carry it in their text, such as "BannerLoaded(false)", so comparing the
    // whole list checks order, number and arguments at once.
    std::vector<std::string> reports;

    void HandleOnAdsClicked() override { reports.push_back("Clicked"); }
    void HandleOnClosedInterstitial() override { reports.push_back("ClosedInterstitial"); }
    void HandleOnShowInterstitialFailed() override { reports.push_back("ShowInterstitialFailed"); }
    void HandleOnWatchVideoReward(bool succeed) override {
        reports.push_back(std::string("WatchVideoReward(") + (succeed ? "true" : "false") + ")");
    }
    void HandleInterstitialLoaded() override { reports.push_back("InterstitialLoaded"); }
    void HandleInterstitialDisplayed() override { reports.push_back("InterstitialDisplayed"); }
    void HandleRewardedVideoLoaded() override { reports.push_back("RewardedVideoLoaded"); }
    void HandleRewardedVideoDisplayed() override { reports.push_back("RewardedVideoDisplayed"); }
    void HandleBannerLoaded(bool succeed) override {
        reports.push_back(std::string("BannerLoaded(") + (succeed ? "true" : "false") + ")");
    }
    void HandleAppOpenAdLoaded() override { reports.push_back("AppOpenAdLoaded"); }
    void HandleAppOpenAdDisplayed() override { reports.push_back("AppOpenAdDisplayed"); }
    void HandleOnClosedAppOpenAd() override { reports.push_back("ClosedAppOpenAd"); }
};

// What a completion callback answered: nothing yet, true or false.
struct Answer {
    // Empty means not answered, which is different from an answer of false.
    std::optional<bool> value;
    // Tells a callback that was never run from one that was, and would reveal a second answer that
    // value alone would overwrite.
    int calls = 0;
    Ads::AdLoadedCallback Callback() {
        // The callback holds a pointer to this Answer, so the Answer has to stay in place until
        // the load has been answered.
        return [this](bool loaded) {
            value = loaded;
            ++calls;
        };
    }
};

// Runs an adapter against the simulated SDKs, with service collecting its reports and the
// analytics service registered for its revenue. The unit ids are made-up names that come back in
// the results, such as "unit-rewarded" in the revenue event.
class AdNetworkAdaptersTest : public testing_support::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        analytics =
            &Services::ServiceContainer::RegisterService<Services::IAnalyticService, Services::AnalyticService>();
        auto units = std::make_shared<BaseAdUnitDefinition>();
        units->BannerId = "unit-banner";
        units->InterstitialId = "unit-inter";
        units->RewardedVideoId = "unit-rewarded";
        units->AppOpenAdId = "unit-app-open";
        definitions = units;
    }
    // The adapter is initialised only after the two frames, so requests come after Start. A failed
    // ASSERT here leaves this helper only, and the calling test goes on.
    template <class Adapter>
    void Start(Adapter& adapter, bool consent = true) {
        adapter.Init(service, definitions, AdConsent{consent});
        StepFrames(2);
        ASSERT_TRUE(adapter.IsInitialized());
    }
    // Long enough for a load (the simulation's delay) or a whole show to be answered.
    void WaitLoad() { StepFrames(static_cast<int>(engine::sdk::AdNetworkSimulation::LoadDelaySeconds() / 0.02) + 2); }
    // Turns seconds into frames of 0.02 seconds. The cast drops any fraction, and the 2 extra
    // frames cover that and the step in which the answer arrives: a show of 3 seconds would give
    // about 150 + 2 frames.
    void WaitShow() { StepFrames(static_cast<int>(admob::ShowSeconds / 0.02) + 2); }
    // Reaches members of the concrete service, such as QueuedCount, that the tests call through
    // this type. The cast on a reference throws if another implementation was registered.
    Services::AnalyticService& Analytics() { return dynamic_cast<Services::AnalyticService&>(*analytics); }

    RecordingReports service;
    std::shared_ptr<const BaseAdUnitDefinition> definitions;
    Services::IAnalyticService* analytics = nullptr;
};

}  // namespace

// ---- first network ----

TEST_F(AdNetworkAdaptersTest, AdmobBannerAnswersAtOnceWhenLoadedAndFalseWhenThereIsNoFill) {
    Ads::Admob adapter;
    Start(adapter);
    Answer first;
    adapter.RequestBanner(first.Callback());
    // Tests that the optional is empty, so no answer has come yet; a stored false would make this
    // check fail.
    EXPECT_FALSE(first.value);
    WaitLoad();
    EXPECT_EQ(first.value, true);
    EXPECT_TRUE(adapter.IsBannerLoaded());
    Answer second;
    adapter.RequestBanner(second.Callback());
    EXPECT_EQ(second.value, true);  // at once, with no new view
    EXPECT_EQ(admob::BannerView::CreatedCount(), 1);
    EXPECT_TRUE(service.reports.empty());  // a banner's answer is its callback only

    Ads::Admob empty;
    Start(empty);
    // The fill switch belongs to the simulation and not to one adapter, so it is turned off only
    // after the first adapter has had its banner.
    engine::sdk::AdNetworkSimulation::SetFill(false);
    Answer none;
    empty.RequestBanner(none.Callback());
    WaitLoad();
    // Comparing the optional with false also fails when it is empty, so this demands a real answer
    // of false and not mere silence.
    EXPECT_EQ(none.value, false);
    EXPECT_FALSE(empty.IsBannerLoaded());
    EXPECT_TRUE(console->Contains("[Admob] Banner HandleFailedToReceiveAd event received with message: No fill."));
}

TEST_F(AdNetworkAdaptersTest, AdmobInterstitialIsReportedOnCloseAndReloadedAfterItWasShown) {
    // The behaviour is set on the SDK as a whole and makes the open ad receive a click, which is
    // how "Clicked" gets in front of "ClosedInterstitial".
    admob::Behaviour clicking;
    clicking.clickWhileOpen = true;
    admob::MobileAds::SetBehaviour(clicking);
    Ads::Admob adapter;
    Start(adapter);
    Answer loaded;
    adapter.RequestInterstitial(loaded.Callback());
    WaitLoad();
    ASSERT_EQ(loaded.value, true);
    EXPECT_TRUE(adapter.IsInterstitialLoaded());
    EXPECT_TRUE(service.reports.empty());  // loads and displays of this format are not reported

    adapter.ShowInterstitial();
    WaitShow();
    EXPECT_EQ(service.reports, (std::vector<std::string>{"Clicked", "ClosedInterstitial"}));
    EXPECT_FALSE(adapter.IsInterstitialLoaded());

    // Counts from here, so the check sees only the load made by the second request and not the one
    // that filled the first ad.
    const int loads = admob::MobileAds::LoadCount();
    Answer again;
    adapter.RequestInterstitial(again.Callback());
    EXPECT_EQ(admob::MobileAds::LoadCount(), loads + 1);  // the shown one is dropped for a new load
    WaitLoad();
    EXPECT_EQ(again.value, true);
}

// Covers an SDK answer that is neither a success nor an error. The adapter has to turn it into
// false itself, or the requester would wait forever, and each format logs its own wording.
TEST_F(AdNetworkAdaptersTest, AdmobLoadWithNeitherAdNorErrorAnswersFalseWithItsFormatsMessage) {
    admob::Behaviour empty;
    empty.emptyLoadAnswer = true;
    admob::MobileAds::SetBehaviour(empty);
    Ads::Admob adapter;
    Start(adapter);
    struct Case {
        // A pointer to the request method lets one loop drive three formats through the same
        // adapter.
        void (Ads::Admob::*request)(Ads::AdLoadedCallback);
        std::string line;
    };
    const Case cases[] = {
        {&Ads::Admob::RequestInterstitial,
         "[Admob] Interstitial HandleFailedToReceiveAd event received with message: Unexpected error: Interstitial "
         "load event fired with null ad and null error."},
        {&Ads::Admob::RequestRewardedVideo,
         "[Admob] HandleRewardedAdFailedToLoad event received with message: Unexpected error: Rewarded load event "
         "fired with null ad and null error."},
        {&Ads::Admob::RequestAppOpenAd,
         "[Admob] AppOpenAd HandleFailedToReceiveAd event received with message: Unexpected error: AppOpenAd load "
         "event fired with null ad and null error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Answer answer;
        (adapter.*c.request)(answer.Callback());
        WaitLoad();
        EXPECT_EQ(answer.value, false);
        EXPECT_TRUE(console->Contains(c.line));
    }
    // A failed load reaches the requester through its callback alone; the service hears nothing
    // from any of the three formats.
    EXPECT_TRUE(service.reports.empty());
}

TEST_F(AdNetworkAdaptersTest, AdmobRewardIsReportedWhenEarnedAndAVideoClosedEarlyEndsWithFalse) {
    Ads::Admob adapter;
    Start(adapter);
    // Both passes use the same adapter, so the second also shows that a new video can be loaded
    // after the first was closed.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "closed before the reward" : "reward earned");
        service.reports.clear();
        // Built anew in each pass, so skipReward is the only setting that differs.
        admob::Behaviour b;
        b.skipReward = skip;
        admob::MobileAds::SetBehaviour(b);
        Answer loaded;
        adapter.RequestRewardedVideo(loaded.Callback());
        WaitLoad();
        ASSERT_EQ(loaded.value, true);
        adapter.ShowRewardedVideo();
        // Two frames are enough to start the show but not to end it, so no result may be reported
        // yet.
        StepFrames(2);
        EXPECT_TRUE(service.reports.empty());  // playing
        WaitShow();
        EXPECT_EQ(service.reports,
                  std::vector<std::string>{skip ? "WatchVideoReward(false)" : "WatchVideoReward(true)"});
        EXPECT_FALSE(adapter.IsRewardedVideoLoaded());  // forgotten at its close
    }
    EXPECT_TRUE(console->Contains("[Admob] HandleRewardedAdRewarded event received for 1 and Reward"));
}

TEST_F(AdNetworkAdaptersTest, AdmobAppOpenAdReportsItsMilestonesAndItsRevenueInCurrencyUnits) {
    // Analytics is confirmed ready before the show; the second network's revenue test covers
    // sending while it is not.
    Analytics().ConfirmFirebaseReadyToUse();
    Ads::Admob adapter;
    Start(adapter);
    Answer loaded;
    adapter.RequestAppOpenAd(loaded.Callback());
    WaitLoad();
    ASSERT_EQ(loaded.value, true);
    // Unlike this network's interstitial, an app-open ad reports its load to the service in
    // addition to answering the callback.
    EXPECT_EQ(service.reports, std::vector<std::string>{"AppOpenAdLoaded"});
    adapter.ShowAppOpenAd();
    WaitShow();
    EXPECT_EQ(service.reports, (std::vector<std::string>{"AppOpenAdLoaded", "AppOpenAdDisplayed", "ClosedAppOpenAd"}));

    // 1,500,000 micro-units of USD.
    auto sent = Events("analytics");
    ASSERT_EQ(sent.size(), 1u);
    // The paid amount is divided by a million: 1,500,000 / 1,000,000 = 1.5. Comparing the dumped
    // text also pins the order of the keys and the number type of the value.
    EXPECT_EQ(sent[0].dump(), R"({"sdk":"analytics","name":"ad_impression","params":{"ad_platform":"Admob",)"
                              R"("ad_source":"SimulatedSource","ad_unit_name":"Simulated instance","ad_format":"aoa",)"
                              R"("currency":"USD","value":1.5}})");
    auto revenue = Events("attribution");
    ASSERT_EQ(revenue.size(), 1u);
    // The same amount appears twice in this event, as the number 1.5 under "revenue" and as the
    // text "1.5" under "value".
    EXPECT_EQ(revenue[0].dump(),
              R"({"sdk":"attribution","name":"ad_revenue","params":{"monetization_network":"Admob",)"
              R"("mediation_network":"GoogleAdMob","revenue":1.5,"revenue_currency":"USD","ad_platform":"Admob",)"
              R"("ad_source":"SimulatedSource","ad_unit_name":"Simulated instance","ad_format":"aoa",)"
              R"("currency":"USD","value":"1.5"}})");
    EXPECT_TRUE(console->Contains("[Admob] AppOpenAd HandleOnAppOpenAdPaid paid 1500000 USD."));
    EXPECT_TRUE(console->Contains("[Admob] ImpressionDataReadyEvent, value 1.5"));
}

// ---- second network ----

TEST_F(AdNetworkAdaptersTest, ApplovinFirstInterstitialRequestLoadsNothingAndLaterShowsAreReported) {
    max::Behaviour clicking;
    clicking.clickWhileOpen = true;
    max::MaxSdk::SetBehaviour(clicking);
    Ads::Applovin adapter;
    Start(adapter);
    Answer first;
    adapter.RequestInterstitial(first.Callback());
    WaitLoad();
    // Checks calls and not value, because the first request gets no answer at all, neither true
    // nor false. The load count of 0 confirms that the SDK was not asked.
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(max::MaxSdk::LoadCount("INTER"), 0);

    Answer second;
    adapter.RequestInterstitial(second.Callback());
    WaitLoad();
    EXPECT_EQ(second.value, true);
    adapter.ShowInterstitial();
    WaitShow();
    // This network reports the load and the display of an interstitial, where the first one
    // reports only the click and the close.
    EXPECT_EQ(service.reports, (std::vector<std::string>{"InterstitialLoaded", "InterstitialDisplayed", "Clicked",
                                                         "ClosedInterstitial"}));

    // A show with nothing ready still ends, as a failure.
    service.reports.clear();
    // The ad was used up by the show before. No frame is stepped after this call, so the failure
    // has to be reported inside it.
    adapter.ShowInterstitial();
    EXPECT_EQ(service.reports, std::vector<std::string>{"ShowInterstitialFailed"});
}

// Checks that a show ends with exactly one WatchVideoReward, also when the ad could not be
// displayed. In that case RewardedVideoDisplayed is missing but the false result still comes, so
// whoever waits for the reward is released.
TEST_F(AdNetworkAdaptersTest, ApplovinRewardResultIsReportedOnceAtTheEndOfEachShow) {
    Ads::Applovin adapter;
    Start(adapter);
    struct Case {
        std::string name;
        bool skipReward;
        bool failDisplay;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"rewarded", false, false, {"RewardedVideoLoaded", "RewardedVideoDisplayed", "WatchVideoReward(true)"}},
        {"closed before the reward",
         true,
         false,
         {"RewardedVideoLoaded", "RewardedVideoDisplayed", "WatchVideoReward(false)"}},
        {"not displayed", false, true, {"RewardedVideoLoaded", "WatchVideoReward(false)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The adapter lives through all cases, so the list is emptied to leave only the reports of
        // the current one.
        service.reports.clear();
        max::Behaviour b;
        b.skipReward = c.skipReward;
        b.failDisplay = c.failDisplay;
        max::MaxSdk::SetBehaviour(b);
        Answer loaded;
        adapter.RequestRewardedVideo(loaded.Callback());
        WaitLoad();
        // Even the case that fails to display loads its ad first; the failure belongs to the show.
        ASSERT_EQ(loaded.value, true);
        adapter.ShowRewardedVideo();
        WaitShow();
        EXPECT_EQ(service.reports, c.reports);
    }
}

TEST_F(AdNetworkAdaptersTest, ApplovinBannerIsMadeAgainOnlyAfterAFailure) {
    Ads::Applovin adapter;
    Start(adapter);
    // The first banner load finds no ad, which puts the adapter in the state from which it has to
    // make the banner again.
    engine::sdk::AdNetworkSimulation::SetFill(false);
    Answer failed;
    adapter.RequestBanner(failed.Callback());
    WaitLoad();
    EXPECT_EQ(failed.value, false);
    EXPECT_EQ(service.reports, std::vector<std::string>{"BannerLoaded(false)"});

    engine::sdk::AdNetworkSimulation::SetFill(true);
    Answer loaded;
    adapter.RequestBanner(loaded.Callback());
    WaitLoad();
    EXPECT_EQ(loaded.value, true);
    // One load failed and one succeeded, which makes 2. The third request is answered at once from
    // the loaded banner, so the count stays at 2 and no third report is added.
    EXPECT_EQ(max::MaxSdk::LoadCount("BANNER"), 2);
    Answer again;
    adapter.RequestBanner(again.Callback());
    EXPECT_EQ(again.value, true);
    EXPECT_EQ(max::MaxSdk::LoadCount("BANNER"), 2);
    EXPECT_EQ(service.reports, (std::vector<std::string>{"BannerLoaded(false)", "BannerLoaded(true)"}));
    EXPECT_EQ(max::MaxSdk::LastBannerParameters().at("adaptive_banner"), "true");
    const max::Colour background = max::MaxSdk::LastBannerBackground();
    // With colour channels from 0 to 1, a sum of 3 is possible only when all three are 1: the
    // background is white, and the alpha of 0 makes it fully transparent.
    EXPECT_EQ(background.r + background.g + background.b, 3.0f);
    EXPECT_EQ(background.a, 0.0f);
    adapter.ShowBanner();
    EXPECT_TRUE(max::MaxSdk::IsBannerVisible("unit-banner"));
}

TEST_F(AdNetworkAdaptersTest, ApplovinWaterfallLinesNameEachResponseButNoCredentials) {
    max::Behaviour b;
    // Holds a waterfall name, a test name, the total latency and three responses, one for each
    // load state. Each response carries a credential, and only the second has an error text.
    b.waterfall = {"Main",
                   "Control",
                   300,
                   {{"NetA", {{"app_key", "key-a"}}, "AdLoaded", 10, ""},
                    {"NetB", {{"app_key", "key-b"}}, "FailedToLoad", 20, "timeout"},
                    {"NetC", {{"app_key", "key-c"}}, "AdLoadNotAttempted", 0, ""}}};
    max::MaxSdk::SetBehaviour(b);
    Ads::Applovin adapter;
    Start(adapter);
    // Two requests are needed because the first interstitial request loads nothing. Both pass an
    // empty callback, which the adapter has to accept.
    adapter.RequestInterstitial({});
    adapter.RequestInterstitial({});
    WaitLoad();
    std::vector<std::string> responses;
    // Keeps only lines that begin with the prefix: rfind with start position 0 can match nowhere
    // but at the front.
    for (const auto& line : Lines())
        if (line.rfind("[Applovin] [Interstitial] Network -> ", 0) == 0) responses.push_back(line);
    // The error part is written only when there is one, so just the NetB line ends with "Error:
    // timeout".
    EXPECT_EQ(responses,
              (std::vector<std::string>{
                  "[Applovin] [Interstitial] Network -> NetA, Load State: AdLoaded, Latency: 10 milliseconds",
                  "[Applovin] [Interstitial] Network -> NetB, Load State: FailedToLoad, Latency: 20 "
                  "milliseconds, Error: timeout",
                  "[Applovin] [Interstitial] Network -> NetC, Load State: AdLoadNotAttempted, Latency: 0 "
                  "milliseconds"}));
    EXPECT_TRUE(console->Contains("[Applovin] [Interstitial] Waterfall Name: Main and Test Name: Control"));
    EXPECT_TRUE(console->Contains("[Applovin] [Interstitial] Waterfall latency was: 300 milliseconds"));
    // The three credential values begin with "key-", while the field name "app_key" does not
    // contain it, so this catches a logged value in any line.
    EXPECT_FALSE(console->Contains("key-"));
}

TEST_F(AdNetworkAdaptersTest, ApplovinRevenueGoesStraightToAnalyticsBeforeItIsReady) {
    Ads::Applovin adapter;
    Start(adapter);
    // The premise of the test: analytics is not ready, so an event that arrives at once cannot
    // have waited for it.
    ASSERT_FALSE(Analytics().IsReady());
    adapter.RequestRewardedVideo({});
    WaitLoad();
    adapter.ShowRewardedVideo();
    // The revenue arrives within two frames of the show, before the video has ended.
    StepFrames(2);
    auto sent = Events("analytics");
    ASSERT_EQ(sent.size(), 1u);
    // The amount 0.0025 is already in currency units and is passed on undivided. Here "value"
    // stands before "currency", the reverse of the first network's event, and the text comparison
    // depends on that order.
    EXPECT_EQ(sent[0].dump(), R"({"sdk":"analytics","name":"ad_impression","params":{"ad_platform":"AppLovin",)"
                              R"("ad_source":"SimulatedNetwork","ad_unit_name":"unit-rewarded","ad_format":"REWARDED",)"
                              R"("value":0.0025,"currency":"USD"}})");
    // Together with the one event sent, an empty queue shows that the impression went past the
    // queue and was not also stored for later.
    EXPECT_EQ(Analytics().QueuedCount(), 0u);
    auto revenue = Events("attribution");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0].dump(),
              R"({"sdk":"attribution","name":"ad_revenue","params":{"monetization_network":"AppLovin",)"
              R"("mediation_network":"ApplovinMax","revenue":0.0025,"revenue_currency":"USD",)"
              R"("ad_platform":"AppLovin","ad_source":"SimulatedNetwork","ad_unit_name":"unit-rewarded",)"
              R"("ad_format":"REWARDED","currency":"USD","value":"0.0025"}})");
    EXPECT_TRUE(console->Contains("[AppLovin] ImpressionDataReadyEvent, value 0.0025"));
}

TEST_F(AdNetworkAdaptersTest, ApplovinHasNoAppOpenAdsAndSaysSoWithoutThrowing) {
    Ads::Applovin adapter;
    Start(adapter);
    Answer answer;
    // A request for a format this network lacks is answered with false inside the call, so the
    // requester does not have to wait.
    EXPECT_NO_THROW(adapter.RequestAppOpenAd(answer.Callback()));
    EXPECT_EQ(answer.value, false);
    EXPECT_FALSE(adapter.IsAppOpenAdLoaded());
    EXPECT_NO_THROW(adapter.ShowAppOpenAd());
    // Gives a delayed report time to turn up before the list is checked: the show ends quietly,
    // with neither a display nor a close.
    StepFrames(5);
    EXPECT_TRUE(service.reports.empty());
}

TEST_F(AdNetworkAdaptersTest, ApplovinIsToldThePlayersConsentAnswer) {
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        // Consent is handed over in Init, so each answer gets its own adapter. The SDK state is
        // shared, and the second pass shows that a refusal replaces the consent given before.
        Ads::Applovin adapter;
        Start(adapter, consent);
        EXPECT_EQ(max::MaxSdk::HasUserConsent(), consent);
        // Do-not-sell is the opposite of consent: consent true gives false, and consent false
        // gives true.
        EXPECT_EQ(max::MaxSdk::DoNotSell(), !consent);
    }
}
