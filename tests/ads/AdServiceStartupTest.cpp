// Start-up of the ad service: consent, networks, the initialisation wait, loading by priority,
// the health check and the daily counters.
#include <gtest/gtest.h>

#include "ads/AdWorld.h"
#include "platform/device/Network.h"
#include "platform/loop/Time.h"
#include "platform/loop/WallClock.h"
#include "platform/sdk/Consent.h"
#include "platform/storage/PreferenceStore.h"

using namespace ads_testing;
using Kestro::Ads::AdProvider;
using engine::sdk::Consent;
using engine::sdk::ConsentAnswers;
using engine::sdk::ConsentError;

namespace {
// Runs the ad service's start-up against fake networks and a scripted consent SDK. A test sets the
// consent answers, the stored preferences or the network factories first and then calls StartAds,
// because start-up takes them in as it runs. After that it moves the clock with StepFrame or
// RunFor, plays the networks' answers through the fakes and reads the fakes' request and show
// counts. The admob and applovin pointers are filled when start-up creates a network, so they can
// be null before that or when consent is refused. Restart allows several start-ups in one test.
class AdStartupTest : public AdWorld {};
}  // namespace

TEST_F(AdStartupTest, ConsentDecidesTheFirstNetworkAndEveryNetworkHearsThePlayersAnswer) {
    struct Case {
        const char* name;
        ConsentAnswers answers;
        bool admobStarted;
        bool consentGiven;
        const char* logLine;
    };
    // In the rows that spell out all three answers, the last one, not the error, goes with whether
    // the first network starts. An error still makes the consent passed on false: with error 3
    // "offline" and true, admob starts but hears no consent. The log texts are matched with their
    // doubled spaces.
    const Case cases[] = {
        {"granted", ConsentAnswers{}, true, true, "Did user consent information?? True"},
        {"refresh error", ConsentAnswers{ConsentError{3, "offline"}, std::nullopt, true}, true, false,
         "Ad Checking Consent 3  | ErrorMessage:  offline "},
        {"form error", ConsentAnswers{std::nullopt, ConsentError{7, "no form"}, true}, true, false,
         "Ad Loading Consent 7  | ErrorMessage:  no form "},
        {"refused", ConsentAnswers{std::nullopt, std::nullopt, false}, false, false,
         "Did user consent information?? False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The reset comes before SetAnswers, so that this row's answers are the ones in place when
        // StartAds asks for consent.
        Consent::Reset();
        Consent::SetAnswers(c.answers);
        console->Clear();
        StartAds();
        EXPECT_TRUE(service->HasInitialized());
        EXPECT_EQ(admob != nullptr, c.admobStarted);
        ASSERT_NE(applovin, nullptr);
        EXPECT_EQ(applovin->consent.hasUserConsent, c.consentGiven);
        // In the refused row there is no first network to look at, while the second one is
        // required in every row.
        if (admob) {
            EXPECT_EQ(admob->consent.hasUserConsent, c.consentGiven);
        }
        EXPECT_EQ(Logs(c.logLine).size(), 1u);
        ASSERT_TRUE(Consent::LastParameters());
        EXPECT_FALSE(Consent::LastParameters()->tagForUnderAgeOfConsent);
        // Each network gets its own settings asset.
        ASSERT_NE(applovin->settings, nullptr);
        EXPECT_EQ(applovin->settings->Provider, AdProvider::APPLOVIN);
        EXPECT_EQ(applovin->settings->ProviderToString(), "Applovin");
    }
    // Without the first network, its entries are skipped: the interstitial goes to the second.
    EXPECT_EQ(applovin->requests[kInterstitial], 1);
}

TEST_F(AdStartupTest, GameTimeStandsStillWhileThePlayerAnswersAndRunsAgainAfter) {
    ConsentAnswers held;
    held.holdAnswers = true;
    Consent::SetAnswers(held);
    StartAds();
    // Five frames pass with the refresh unanswered. The missing network shows that none is created
    // until consent is settled.
    StepFrames(5);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(service->HasInitialized());
    EXPECT_EQ(applovin, nullptr);
    // A request made meanwhile finds no network; start-up clears its flag once done.
    service->RequestRewardedVideo();
    // The refresh and the form are held one after the other, so each needs its own release, with a
    // frame between for start-up to go on from the first answer to the second.
    Consent::ReleaseHeld();  // the refresh
    StepFrame();
    Consent::ReleaseHeld();  // the form
    StepFrame();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(service->HasInitialized());
    service->RequestRewardedVideo();
    // The count of 1 belongs to the call just above: the request made during the wait reached no
    // network, and start-up's own rewarded request comes only five seconds later.
    EXPECT_EQ(applovin->requests[kRewarded], 1);
}

// An exception counts as no consent, not as a refusal: the first network starts, but the networks
// hear false. Time must run again on this path too, or the game would stay frozen at scale 0.
TEST_F(AdStartupTest, AConsentSdkThatThrowsStillLetsTimeRunAndStartsTheNetworks) {
    ConsentAnswers broken;
    broken.throwOnUpdate = true;
    Consent::SetAnswers(broken);
    StartAds();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(service->HasInitialized());
    EXPECT_NE(admob, nullptr);
    EXPECT_FALSE(applovin->consent.hasUserConsent);
    EXPECT_EQ(Logs("Ad consent step failed: consent information unavailable").size(), 1u);
}

TEST_F(AdStartupTest, StartUpWaitsAtMostFiveSecondsForANetworkToStart) {
    // These factories take the place of the usual ones so that no fake reports itself started
    // until the test says so. The service gets ownership of the fake; the raw pointer is kept only
    // to change and inspect it.
    Kestro::Ads::AdControllerFactory::Register(AdProvider::APPLOVIN, [this] {
        auto fake = std::make_unique<FakeNetwork>();
        fake->initialized = false;
        applovin = fake.get();
        return fake;
    });
    Kestro::Ads::AdControllerFactory::Register(AdProvider::ADMOB, [this] {
        auto fake = std::make_unique<FakeNetwork>();
        fake->initialized = false;
        admob = fake.get();
        return fake;
    });
    StartAds();
    RunFor(2.0);
    EXPECT_FALSE(service->HasInitialized());
    // One started network is enough: applovin stays uninitialised, and start-up still finishes in
    // the next frame, well before the five seconds are over.
    admob->initialized = true;
    StepFrame();
    EXPECT_TRUE(service->HasInitialized());

    // Nobody starting: start-up goes on after five seconds, keeping both networks.
    Restart();
    StartAds();
    // The factories registered above still apply, so neither network is started here. 4.9 and then
    // 0.2 more seconds put the two checks just before and just after the limit of 5.
    RunFor(4.9);
    EXPECT_FALSE(service->HasInitialized());
    RunFor(0.2);
    EXPECT_TRUE(service->HasInitialized());
    // The list has admob first although applovin was registered first, so the order of
    // registration does not decide it.
    EXPECT_EQ(service->StartedNetworks(), (std::vector<AdProvider>{AdProvider::ADMOB, AdProvider::APPLOVIN}));
}

TEST_F(AdStartupTest, EachFormatLoadsByPriorityWaitingFifteenSecondsForANetworkThatDoesNotAnswer) {
    StartAds();
    // Interstitial and app-open at once; the rewarded video five seconds later.
    EXPECT_EQ(admob->requests[kInterstitial], 1);
    EXPECT_EQ(admob->requests[kAppOpen], 1);
    EXPECT_EQ(applovin->requests[kRewarded], 0);
    RunFor(5.05);
    EXPECT_EQ(applovin->requests[kRewarded], 1);

    // A false answer does not end the wait: the next network is asked after 15 seconds.
    admob->Answer(kInterstitial, false);
    // The wait is counted from the request, not from the false answer: 5.05 + 9.0 = 14.05 seconds
    // is still too early, and 1.1 more makes 15.15.
    RunFor(9.0);
    EXPECT_EQ(applovin->requests[kInterstitial], 0);
    RunFor(1.1);
    EXPECT_EQ(applovin->requests[kInterstitial], 1);
    applovin->Answer(kInterstitial, true);
    StepFrame();
    EXPECT_TRUE(service->IsInterstitialLoaded());
    // The waterfall is over, so a new one may start.
    service->RequestInterstitial();
    // A new round begins at the top of the priority list again, not at the network that loaded
    // last, and runs even though an interstitial is already loaded.
    EXPECT_EQ(admob->requests[kInterstitial], 2);
    admob->Answer(kInterstitial, true);
    StepFrame();
    service->RequestInterstitial();
    EXPECT_EQ(admob->requests[kInterstitial], 3);
    // One running waterfall per format.
    service->RequestInterstitial();
    // Admob has not answered the third request, so that round is still running and this call is
    // dropped.
    EXPECT_EQ(admob->requests[kInterstitial], 3);
}

TEST_F(AdStartupTest, ANetworkThatThrowsOnARequestDoesNotStopLoadingForTheRestOfTheRun) {
    StartAds();
    RunFor(5.05);
    applovin->Answer(kRewarded, true);
    StepFrame();
    // The fake counts a request before it throws, hence 2 below. The frame after it lets the
    // failed round end; if its running flag stayed set, the last request would be ignored and the
    // count would stop at 2.
    applovin->throwOnRequest[kRewarded] = true;
    service->RequestRewardedVideo();
    EXPECT_EQ(applovin->requests[kRewarded], 2);
    StepFrame();
    applovin->throwOnRequest[kRewarded] = false;
    service->RequestRewardedVideo();
    EXPECT_EQ(applovin->requests[kRewarded], 3);
}

TEST_F(AdStartupTest, TheHealthCheckRequestsWhatIsMissingEveryTenSecondsWhileOnline) {
    StartAds();
    admob->Answer(kInterstitial, true);
    admob->Answer(kAppOpen, true);
    RunFor(5.05);
    applovin->Answer(kRewarded, true);
    // 5.05 + 5.0 seconds brings the clock just past the first check at ten. The other three
    // formats have been answered by then, so the banner alone is missing.
    RunFor(5.0);  // the first check asks for the banner
    ASSERT_EQ(applovin->requests[kBanner], 1);
    applovin->Answer(kBanner, true);
    StepFrame();
    const int interstitials = admob->requests[kInterstitial];
    RunFor(10.0);  // everything is loaded: nothing is asked
    EXPECT_EQ(admob->requests[kInterstitial], interstitials);

    admob->loaded[kInterstitial] = false;  // the ad expired
    engine::Network::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // Twenty seconds are long enough for two checks, and neither may ask while the device is
    // offline. Once it is back, 10.1 seconds hold one check, hence exactly one more request.
    RunFor(20.0);
    EXPECT_EQ(admob->requests[kInterstitial], interstitials);
    engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    RunFor(10.1);
    EXPECT_EQ(admob->requests[kInterstitial], interstitials + 1);
    EXPECT_EQ(applovin->requests[kBanner], 1);
}

TEST_F(AdStartupTest, TheBannerWaitsForItsFirstNetworkAndIsShownTheFrameAfterItLoads) {
    StartAds();
    service->RequestBanner(0);
    StepFrame();
    EXPECT_EQ(Logs("Start requesting banner!").size(), 1u);
    ASSERT_EQ(applovin->requests[kBanner], 1);
    applovin->Answer(kBanner, true);
    // Answer settles the request on the fake network, while HandleBannerLoaded is the report to
    // the service that leads to the show one frame later.
    service->HandleBannerLoaded(true);
    StepFrame();
    EXPECT_EQ(applovin->shows[kBanner], 1);
    EXPECT_EQ(Logs("[APPLOVIN] showing banner!").size(), 1u);
    EXPECT_TRUE(service->IsShowingBanner());
    // A hidden banner comes back in the next frame, unless ads were removed meanwhile.
    service->HideBanner();
    EXPECT_EQ(applovin->hides, 1);
    StepFrame();
    EXPECT_EQ(applovin->shows[kBanner], 2);
    // The flag is set before hiding, so the return in the next frame must look at it then. The
    // request that follows is refused as well: the count stays at 1 from the first load.
    ads().isAdsRemoved = true;
    service->HideBanner();
    StepFrame();
    EXPECT_EQ(applovin->shows[kBanner], 2);
    service->RequestBanner(0);
    StepFrame();
    EXPECT_EQ(applovin->requests[kBanner], 1);
}

TEST_F(AdStartupTest, TheDailyCountersAreResetOnTheFirstStartOfALaterDay) {
    // The fixed clock reads 14/03/2025 09:30.
    struct Case {
        const char* stored;  // nullptr: no date stored
        bool reset;
    };
    // Dates are read as day/month/year. Text in another form, or a day that does not exist such as
    // 31/02/2025, resets nothing and is left stored as it is.
    const Case cases[] = {{nullptr, true},      {"13/03/2025", true},  {"14/03/2025", false},
                          {"01/01/2024", true}, {"2025-03-13", false}, {"31/02/2025", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        Restart();
        engine::PreferenceStore prefs = engine::PreferenceStore::Shared();
        prefs.DeleteKey("prefs_last_watched_video_date");
        if (c.stored) prefs.SetString("prefs_last_watched_video_date", c.stored);
        for (const char* key : {"admob", "engine", "fan", "iron", "applovin"})
            prefs.SetInt(std::string("prefs_watched_video_today_") + key, 4);
        StartAds();
        // The preferences are written off the game's thread, so reading them without this wait
        // could still find the old counts.
        service->WaitForPreferences();
        for (const char* key : {"admob", "engine", "fan", "iron", "applovin"})
            EXPECT_EQ(prefs.GetInt(std::string("prefs_watched_video_today_") + key), c.reset ? 0 : 4) << key;
        // The stored text is turned into a string only in rows without a reset, so the row with a
        // null date never gets there.
        EXPECT_EQ(prefs.GetString("prefs_last_watched_video_date", ""), c.reset ? "14/03/2025" : std::string(c.stored));
    }
}
