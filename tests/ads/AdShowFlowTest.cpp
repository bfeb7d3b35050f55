// Showing interstitials, rewarded videos and app-open ads, the networks' reports (from any
// thread) and the attribution events they lead to.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fmt/format.h>

#include <thread>

#include "ads/AdWorld.h"
#include "ads/services/DummyAdService.h"
#include "platform/loop/Time.h"
#include "platform/sdk/Attribution.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveDatabase.h"

using namespace ads_testing;
using Kestro::Ads::NativeScreen;
using Kestro::Ads::NativeScreenTypes;
using Kestro::Services::ShowAOAStates;
using Kestro::Services::ShowInterstitialStates;

namespace {
// Plays whole ad shows with ads already loaded. A test calls one of the service's Show methods,
// then acts as the network by calling the Handle methods, and steps a frame for the follow-up. The
// service records its state inside the report, but hands out the rewarded result and asks for the
// next ad one frame later. Observers hear at once of a report made on the main thread, and in the
// next frame of one made on another thread. The fakes' counts, the observer's list and the
// attribution log show what came out.
class AdShowTest : public AdWorld {
protected:
    void SetUp() override {
        AdWorld::SetUp();
        StartWithAdsLoaded();
        // The reset comes last, so that events sent while the ads were loading do not show up in a
        // test's list.
        engine::sdk::Attribution::Reset();
    }
    void SetLevel(int index) { DataShortcut::Level().SetLevel(index); }

    // A screen offering a reward, as the screens do it.
    struct Screen {
        explicit Screen(Kestro::Services::AdService* service) : ads(service) {}
        Kestro::Services::AdService* ads = nullptr;
        std::vector<bool> results;
        void OnWatched(bool ok) {
            // The screen unsubscribes from inside the callback, so one offer gives one result. The
            // binding is made anew here and has to compare equal to the one subscribed in Offer.
            ads->UnsubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&Screen::OnWatched>(this));
            results.push_back(ok);
        }
        void Offer() {
            // Subscribing comes before the show, so the screen is already listening if the show
            // fails straight away.
            ads->SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&Screen::OnWatched>(this));
            ads->ShowRewardedVideo();
        }
    };
};
}  // namespace

// The count of videos watched is written off the game's thread: a show while another program
// holds the database neither waits for it nor loses the count, and counts go on from the last one
// handed over, not from what the database has taken so far.
TEST_F(AdShowTest, VideosShownWhileAnotherProgramHoldsTheDatabaseAreCountedOnceItLetsGo) {
    service->WaitForPreferences();  // the start-up's reset of the day's counts
    const std::string file = engine::SaveDatabase::Shared()->File().string();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Taking the lock can collide with a write the service is just finishing; this connection then
    // retries for up to 1000 ms instead of failing at once.
    sqlite3_busy_timeout(other, 1000);
    // BEGIN IMMEDIATE takes SQLite's write lock right away without changing anything, so the
    // service's writes are blocked until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int shown = 1; shown <= 2; ++shown) {
        Screen screen{service};
        screen.Offer();
        ASSERT_EQ(applovin->shows[kRewarded], shown);
        service->HandleOnWatchVideoReward(true);
        StepFrame();
        EXPECT_EQ(screen.results, std::vector<bool>{true});
        // A shown video is used up, so the next one has to be loaded before the second round can
        // show it.
        applovin->Answer(kRewarded, true);
        StepFrame();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // This wait must come after the lock is released, since the counts cannot be written before
    // that.
    service->WaitForPreferences();
    // The database still held 0 when the second video was shown. Counting from there would give 1
    // again; counting from the value handed over gives 2.
    EXPECT_EQ(engine::PreferenceStore::Shared().GetInt("prefs_watched_video_today_applovin"), 2);
}

TEST_F(AdShowTest, InterstitialsWaitForTheLevelAndTheIntervalOnceOneHasBeenDisplayed) {
    ads().showInterstitialFromLevelIndex = 4;
    ads().interstitialInterval = 30;
    // Level 3 is below the threshold of 4 and is refused; level 4 itself is allowed, so the limit
    // is inclusive.
    SetLevel(3);
    service->ShowInterstitial();
    EXPECT_EQ(admob->shows[kInterstitial], 0);
    EXPECT_TRUE(console->Entries().empty());  // refused silently

    SetLevel(4);
    service->ShowInterstitial();
    ASSERT_EQ(admob->shows[kInterstitial], 1);
    EXPECT_EQ(NativeScreen::CurrentScreen(), NativeScreenTypes::SHOWING_ADS);
    EXPECT_EQ(service->InterstitialState(), ShowInterstitialStates::CALL_SHOWING);
    // A network that reports only the close never starts the interval.
    service->HandleOnClosedInterstitial();
    StepFrame();
    EXPECT_EQ(service->InterstitialState(), ShowInterstitialStates::NONE);
    EXPECT_EQ(admob->requests[kInterstitial], 2);  // the next one is asked for
    admob->Answer(kInterstitial, true);
    // This show follows the last close within a frame or so, far inside the 30 seconds, and still
    // goes through because that ad was never reported as displayed.
    service->ShowInterstitial();
    ASSERT_EQ(admob->shows[kInterstitial], 2);

    service->HandleInterstitialDisplayed();
    service->HandleOnClosedInterstitial();
    StepFrame();
    // The time is read after the frame that follows up the close, as the log line checked below
    // must contain exactly this number.
    const float closedAt = engine::Time::TimeSinceLevelLoad();  // the interval runs from the close
    admob->Answer(kInterstitial, true);
    // A hundred frames stay well short of the interval. The console is cleared afterwards so that
    // the one refusal is the only line found.
    StepFrames(100);
    console->Clear();
    service->ShowInterstitial();
    EXPECT_EQ(admob->shows[kInterstitial], 2);
    const std::vector<std::string> refused = Logs("Not enough time for showing next interstitial!");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(fmt::format("Not enough time for showing next interstitial! Last shown: {}, current "
                                          "time: {}, interval: 30",
                                          closedAt, engine::Time::TimeSinceLevelLoad())),
              std::string::npos)
        << refused[0];
    // Together with the 100 frames before, 1550 frames have passed since the close.
    StepFrames(1450);  // past 30 seconds after the close
    service->ShowInterstitial();
    EXPECT_EQ(admob->shows[kInterstitial], 3);
    service->HandleOnClosedInterstitial();
    StepFrame();
    admob->Answer(kInterstitial, true);

    // A resume interstitial passes both gates.
    SetLevel(1);
    // Level 1 is below the threshold of 4, so an ordinary interstitial would be refused here.
    service->ShowInterstitial(Kestro::Services::InterstitialTypes::RESUME);
    EXPECT_EQ(admob->shows[kInterstitial], 4);
}

TEST_F(AdShowTest, ANetworkWithoutAnInterstitialIsPassedOverWithALogLine) {
    SetLevel(10);
    // Admob is asked first and has nothing, which gives the log line; applovin is next in order
    // and shows its ad within the same call.
    admob->loaded[kInterstitial] = false;
    applovin->loaded[kInterstitial] = true;
    service->ShowInterstitial();
    EXPECT_EQ(applovin->shows[kInterstitial], 1);
    EXPECT_EQ(Logs("[ADMOB] Interstitial has not loaded yet!").size(), 1u);
    // Nothing loaded anywhere, or ads off: nothing shown, nothing requested here.
    ads().enableAds = false;
    // Applovin is marked as loaded again so that the switch alone can be what holds the show back.
    applovin->loaded[kInterstitial] = true;
    service->ShowInterstitial();
    EXPECT_EQ(applovin->shows[kInterstitial], 1);
}

TEST_F(AdShowTest, DisplayFailuresEndTheShowAndTheNextAdIsAskedFor) {
    SetLevel(10);
    // Reported by the network...
    service->ShowInterstitial();
    service->HandleOnShowInterstitialFailed();
    StepFrame();
    EXPECT_EQ(service->InterstitialState(), ShowInterstitialStates::NONE);
    EXPECT_EQ(admob->requests[kInterstitial], 2);
    // ...or a show call that throws.
    admob->Answer(kInterstitial, true);
    StepFrame();
    admob->throwOnShow[kInterstitial] = true;
    service->ShowInterstitial();
    // A throwing show call leaves the failed state behind at once, without a report from the
    // network. The next frame clears it and asks for the third interstitial, after the one from
    // start-up and the one from the first failure.
    EXPECT_EQ(service->InterstitialState(), ShowInterstitialStates::SHOW_FAILED);
    StepFrame();
    EXPECT_EQ(admob->requests[kInterstitial], 3);

    admob->throwOnShow[kAppOpen] = true;
    service->ShowAppOpenAd();
    // A throwing app-open ad ends as closed, unlike the interstitial, which has a failed state of
    // its own.
    EXPECT_EQ(service->AppOpenState(), ShowAOAStates::CLOSED);
    StepFrame();
    EXPECT_EQ(service->AppOpenState(), ShowAOAStates::NONE);
    EXPECT_EQ(admob->requests[kAppOpen], 2);
    // When the show call throws, the failure is told before the call itself, because it is handled
    // inside the show: "failed_inters" precedes the second "call_inters", and "closed_aoa"
    // precedes "call_aoa". In the first show the failure comes later from the network, so the
    // order is the natural one.
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"call_inters", "failed_inters", "failed_inters", "call_inters",
                                                       "closed_aoa", "call_aoa"}));
}

TEST_F(AdShowTest, TheRewardedResultReachesEveryScreenInTheFrameAfterTheReport) {
    Screen first{service}, second{service};
    first.Offer();
    ASSERT_EQ(applovin->shows[kRewarded], 1);
    // The second screen only listens and shows nothing, yet it gets the result of the first
    // screen's video.
    second.ads->SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&Screen::OnWatched>(&second));
    service->WaitForPreferences();
    // The video is counted when it is shown: the count is already 1 before any result has been
    // reported.
    EXPECT_EQ(engine::PreferenceStore::Shared().GetInt("prefs_watched_video_today_applovin"), 1);
    service->HandleOnWatchVideoReward(true);
    EXPECT_TRUE(first.results.empty());  // not inside the report
    StepFrame();
    EXPECT_EQ(first.results, std::vector<bool>{true});
    EXPECT_EQ(second.results, std::vector<bool>{true});
    EXPECT_EQ(applovin->requests[kRewarded], 2);

    // Closed early, or the show call throws: false, and the next video is asked for.
    struct Case {
        bool throwOnShow;
    };
    // In the throwing case no network reports anything, so the false result has to come from the
    // service itself. The screen has unsubscribed by the end of each pass, before it goes out of
    // scope.
    for (Case c : {Case{false}, Case{true}}) {
        applovin->Answer(kRewarded, true);
        StepFrame();
        Screen screen{service};
        applovin->throwOnShow[kRewarded] = c.throwOnShow;
        screen.Offer();
        if (!c.throwOnShow) service->HandleOnWatchVideoReward(false);
        StepFrame();
        EXPECT_EQ(screen.results, std::vector<bool>{false}) << c.throwOnShow;
    }
}

TEST_F(AdShowTest, AResultLeftOverFromAnEarlierShowNeverPaysTheNextOne) {
    // A late report with no show open...
    service->HandleOnWatchVideoReward(true);
    StepFrame();
    Screen screen{service};
    screen.Offer();
    // If the earlier true were still stored, this frame would deliver it and pay for a video that
    // has only just started.
    StepFrame();
    EXPECT_TRUE(screen.results.empty());  // ...does not end this show
    service->HandleOnWatchVideoReward(false);
    StepFrame();
    EXPECT_EQ(screen.results, std::vector<bool>{false});
    // With no video loaded anywhere nothing happens at all.
    applovin->loaded[kRewarded] = admob->loaded[kRewarded] = false;
    Screen none{service};
    none.Offer();
    StepFrames(3);
    EXPECT_TRUE(none.results.empty());
    EXPECT_FALSE(service->IsShowingRewardedVideo());
}

TEST_F(AdShowTest, AReportFromANetworkThreadIsFollowedUpOnTheMainThreadInTheNextFrame) {
    SetLevel(10);
    service->ShowInterstitial();
    const int requests = admob->requests[kInterstitial];
    // Clearing drops the notice of the show call, leaving only what the thread's reports lead to.
    observer.seen.clear();
    std::thread network([this] {
        service->HandleInterstitialDisplayed();
        service->HandleOnAdsClicked();
        service->HandleOnClosedInterstitial();
    });
    // The join makes sure all three reports are complete before the main thread reads the state,
    // so the checks below do not depend on timing.
    network.join();
    // The state is recorded at once; nobody is told and nothing is asked yet.
    EXPECT_EQ(service->InterstitialState(), ShowInterstitialStates::CLOSED);
    // The click moved the screen state on, and the close after it does not take that back.
    EXPECT_EQ(NativeScreen::CurrentScreen(), NativeScreenTypes::CLICKED_ADS);
    EXPECT_TRUE(observer.seen.empty());
    EXPECT_EQ(admob->requests[kInterstitial], requests);
    StepFrame();
    // The notices come out in the order in which the thread reported them.
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"displayed_inters", "clicked", "closed_inters"}));
    EXPECT_EQ(admob->requests[kInterstitial], requests + 1);
    EXPECT_EQ(service->ShownInterstitialCountOneSession(), 1);
    EXPECT_EQ(ads().shownInterstitialCountAllTime, 1);
}

TEST_F(AdShowTest, AnObserverThatThrowsIsLoggedAndTheOthersStillHearOfIt) {
    RecordingObserver broken, after;
    broken.throws = true;
    service->SubscribeAdCallbacks(&broken);
    // This observer is subscribed after the broken one, so it would hear nothing if the exception
    // ended the round of calls.
    service->SubscribeAdCallbacks(&after);
    service->HandleOnClosedAppOpenAd();
    EXPECT_EQ(service->AppOpenState(), ShowAOAStates::CLOSED);
    EXPECT_EQ(after.seen, std::vector<std::string>{"closed_aoa"});
    EXPECT_EQ(observer.seen, std::vector<std::string>{"closed_aoa"});
    EXPECT_EQ(Logs("Ad observer failed in OnClosedAppOpenAd: observer broke").size(), 1u);
    StepFrame();
    // The exception does not stop the follow-up either: the next app-open ad is asked for, the
    // second after the one from start-up.
    EXPECT_EQ(admob->requests[kAppOpen], 2);
}

TEST_F(AdShowTest, AttributionCountsDisplayedInterstitialsNumberingTheFirstTwenty) {
    SetLevel(10);
    // Starting from 18, the three shows are numbers 19, 20 and 21. The first two send a numbered
    // event and then the plain one; the third is past twenty and sends only the plain one.
    ads().shownInterstitialCountAllTime = 18;
    for (int i = 0; i < 3; ++i) {
        // The resume type is used because the interval would refuse an ordinary interstitial so
        // soon after one that was displayed.
        service->ShowInterstitial(Kestro::Services::InterstitialTypes::RESUME);
        service->HandleInterstitialDisplayed();
        service->HandleOnClosedInterstitial();
        StepFrame();
        admob->Answer(kInterstitial, true);
        StepFrame();
    }
    using Names = std::vector<std::string>;
    EXPECT_EQ(engine::sdk::Attribution::SentNames(),
              (Names{"af_inters_ad_eligible", "af_inters_displayed_19", "af_inters_displayed", "af_inters_ad_eligible",
                     "af_inters_displayed_20", "af_inters_displayed", "af_inters_ad_eligible", "af_inters_displayed"}));
    EXPECT_EQ(ads().shownInterstitialCountAllTime, 21);

    // The other milestones, one event each or none.
    struct Case {
        std::function<void()> report;
        Names sent;
    };
    // The rows run in order on the same service. The events are read straight after each call with
    // no frame between, so they have to be sent inside the call; an empty list means nothing may
    // be sent.
    const Case cases[] = {
        {[this] { service->HandleInterstitialLoaded(); }, {"af_inters_api_called"}},
        {[this] { service->HandleRewardedVideoLoaded(); }, {"af_rewarded_api_called"}},
        {[this] { service->HandleRewardedVideoDisplayed(); }, {"af_rewarded_ad_displayed"}},
        {[this] { service->HandleAppOpenAdLoaded(); }, {"af_aoa_api_called"}},
        {[this] { service->HandleAppOpenAdDisplayed(); }, {"af_aoa_displayed"}},
        {[this] { service->ShowRewardedVideo(); }, {"af_rewarded_ad_eligible"}},
        {[this] { service->ShowAppOpenAd(); }, {"af_aoa_ad_eligible"}},
        {[this] { service->HandleOnAdsClicked(); }, {}},
        {[this] { service->HandleOnClosedInterstitial(); }, {}},
        {[this] { service->HandleOnShowInterstitialFailed(); }, {}},
        {[this] { service->HandleOnWatchVideoReward(true); }, {}},
        {[this] { service->HandleBannerLoaded(true); }, {}},
        {[this] { service->HandleOnClosedAppOpenAd(); }, {}},
    };
    for (const Case& c : cases) {
        engine::sdk::Attribution::Reset();
        c.report();
        EXPECT_EQ(engine::sdk::Attribution::SentNames(), c.sent);
    }
}

// A subscriber that is not there is a wiring mistake, not an offer nobody hears: both services stop
// the game naming it.
TEST(AdSubscriptionDeathTest, AMissingObserverOrVideoCallbackStopsTheGameNamingIt) {
    // In this style the death test runs the test program anew in the child process instead of only
    // forking, so it does not depend on threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both services are used without being started, so the check of the argument has to work
    // before any start-up.
    Kestro::Services::AdService service;
    Kestro::Services::DummyAdService dummy;
    Kestro::Services::IAdService& real = service;
    Kestro::Services::IAdService& development = dummy;
    EXPECT_DEATH(real.SubscribeAdCallbacks(nullptr), "AdService: wired part 'ad callback handler' is missing");
    // The braces make an empty callback, which counts as missing just like a null observer.
    EXPECT_DEATH(real.SubscribeRewardedVideoWatchedCallback({}),
                 "AdService: wired part 'rewarded video callback' is missing");
    // The message begins with the name of the service, so it shows which of the two was wired
    // wrongly.
    EXPECT_DEATH(development.SubscribeRewardedVideoWatchedCallback({}),
                 "DummyAdService: wired part 'rewarded video callback' is missing");
}
