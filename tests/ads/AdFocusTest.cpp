// Leaving the game and coming back: the debounced focus callback, the refill and the resume ad.
#include <gtest/gtest.h>

#include <thread>

#include "ads/AdWorld.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/sdk/AppStateNotifier.h"

using namespace ads_testing;
using ads_testing::AdWorld;
using Kestro::Ads::NativeScreen;
using Kestro::Ads::NativeScreenTypes;

namespace {
class AdFocusTest : public AdWorld {
protected:
    // The level is raised to 1 because coming back on level 0 shows no ad, as the table of cases
    // below checks.
    void SetUp() override {
        AdWorld::SetUp();
        StartWithAdsLoaded();
        DataShortcut::Level().SetLevel(1);
    }
    // The player leaves for the background and comes back.
    static void LeaveAndComeBack() {
        // Focus is lost before the pause and regained after it, so one round trip gives the
        // networks exactly one pause and one resume.
        engine::Application::SetFocus(false);
        engine::Application::SetPaused(true);
        engine::Application::SetPaused(false);
        engine::Application::SetFocus(true);
    }
    // Frames for the focus callback's 0.35 seconds of game time.
    static void WaitBreak() { StepFrames(18); }
    // Adds up both networks, so a test can count requests without knowing which network was asked.
    int Requests(Fmt f) const { return admob->requests[f] + applovin->requests[f]; }
};
}  // namespace

TEST_F(AdFocusTest, ComingBackShowsAResumeInterstitialAfterTheBreakWhateverTheGates) {
    // Sets up the first of two gates that would stop a general interstitial: the minimum level is
    // 4 and the player is on 1. The display just below sets up the second, the interval since the
    // last ad.
    ads().showInterstitialFromLevelIndex = 4;  // level 1 is below it
    service->ShowInterstitial(Kestro::Services::InterstitialTypes::RESUME);
    service->HandleInterstitialDisplayed();  // the interval would hold a general one back
    service->HandleOnClosedInterstitial();
    StepFrame();
    // Answers the load with success so that an interstitial is ready again for the return.
    admob->Answer(kInterstitial, true);
    StepFrame();
    // Without this reset the marker could still say that an ad is open, and the return would be
    // taken for the end of that ad.
    NativeScreen::SetCurrentScreen(NativeScreenTypes::NORMAL);
    const int shown = admob->shows[kInterstitial];

    LeaveAndComeBack();
    EXPECT_EQ(admob->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(applovin->pauses, (std::vector<bool>{true, false}));
    // At 0.02 seconds a frame, 16 frames are 0.32 seconds, short of the 0.35 second break, so
    // nothing may show yet. The 18 frames of WaitBreak then carry the clock past it.
    StepFrames(16);
    EXPECT_EQ(admob->shows[kInterstitial], shown);
    WaitBreak();
    EXPECT_EQ(admob->shows[kInterstitial], shown + 1);
    EXPECT_EQ(NativeScreen::CurrentScreen(), NativeScreenTypes::SHOWING_ADS);
    EXPECT_EQ(Logs("Show Resume Ads : enableResume ? True, enableAppOpenAdsForResume ? False, isInterstitialLoaded ? "
                   "True, showInterstitialState ? NONE")
                  .size(),
              1u);

    // Returning from that ad shows no second one and asks for nothing.
    service->HandleOnClosedInterstitial();
    StepFrame();
    admob->Answer(kInterstitial, true);
    // Taken after the load was answered, so any later rise would come from the return itself.
    const int requests = Requests(kInterstitial) + Requests(kRewarded) + Requests(kAppOpen);
    LeaveAndComeBack();
    WaitBreak();
    EXPECT_EQ(admob->shows[kInterstitial], shown + 1);
    EXPECT_EQ(NativeScreen::CurrentScreen(), NativeScreenTypes::NORMAL);
    EXPECT_EQ(Requests(kInterstitial) + Requests(kRewarded) + Requests(kAppOpen), requests);
}

TEST_F(AdFocusTest, APageOrAnAdTheGameOpenedIsNotTakenForThePlayerComingBack) {
    for (NativeScreenTypes marker : {NativeScreenTypes::SHOWING_ADS, NativeScreenTypes::CLICKED_ADS,
                                     NativeScreenTypes::RATING, NativeScreenTypes::POLICY}) {
        SCOPED_TRACE(Kestro::Ads::ToString(marker));
        NativeScreen::SetCurrentScreen(marker);
        // With the app-open ad missing, a refill would have something to ask for; the unchanged
        // request count therefore shows that the refill is skipped along with the ad.
        admob->loaded[kAppOpen] = false;
        const int appOpenRequests = admob->requests[kAppOpen];
        LeaveAndComeBack();
        WaitBreak();
        EXPECT_EQ(admob->shows[kInterstitial], 0);
        // The marker is used up by one return: it is back to NORMAL, so the next return counts as
        // the player's own.
        EXPECT_EQ(NativeScreen::CurrentScreen(), NativeScreenTypes::NORMAL);
        EXPECT_EQ(admob->requests[kAppOpen], appOpenRequests);
        admob->loaded[kAppOpen] = true;
    }
}

TEST_F(AdFocusTest, WhatComingBackShowsDependsOnTheSwitchesTheLevelAndWhatIsLoaded) {
    struct Case {
        const char* name;
        int level;
        bool appOpenForResume;
        bool appOpenLoaded;
        bool background;  // false: focus lost without leaving
        int interstitials, appOpens;
    };
    const Case cases[] = {
        {"interstitial", 1, false, true, true, 1, 0},
        {"app-open ad", 1, true, true, true, 0, 1},
        {"app-open wanted, none loaded: no fall-back", 1, true, false, true, 0, 0},
        {"first level", 0, false, true, true, 0, 0},
        {"focus lost only", 1, false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts the show counters at zero, which is why they are
        // compared with plain 0 and 1 and not with a difference.
        Restart();
        StartWithAdsLoaded();
        DataShortcut::Level().SetLevel(c.level);
        ads().enableAppOpenAdsForResume = c.appOpenForResume;
        admob->loaded[kAppOpen] = c.appOpenLoaded;
        // Rewarded ads are missing on both networks, yet the sum rises by just one. That holds in
        // every case, including level 0 and a mere loss of focus, so the refill does not depend on
        // whether an ad is shown.
        admob->loaded[kRewarded] = applovin->loaded[kRewarded] = false;
        const int rewardedRequests = Requests(kRewarded);
        if (c.background) {
            LeaveAndComeBack();
        } else {
            engine::Application::SetFocus(false);
            engine::Application::SetFocus(true);
        }
        WaitBreak();
        EXPECT_EQ(admob->shows[kInterstitial], c.interstitials);
        EXPECT_EQ(admob->shows[kAppOpen], c.appOpens);
        EXPECT_EQ(Requests(kRewarded), rewardedRequests + 1);  // missing ads are asked for
        const bool shown = c.interstitials + c.appOpens > 0;
        EXPECT_EQ(NativeScreen::CurrentScreen(), shown ? NativeScreenTypes::SHOWING_ADS : NativeScreenTypes::NORMAL);
        NativeScreen::SetCurrentScreen(NativeScreenTypes::NORMAL);
    }
}

TEST_F(AdFocusTest, TheBreakRunsOnGameTimeAndANoticeFromTheSdkThreadWaitsForTheMainThread) {
    // A frozen game clock keeps the break from ending, however many frames pass.
    engine::Time::SetTimeScale(0.0f);
    std::thread sdk([] { engine::sdk::AppStateNotifier::Notify(engine::sdk::AppState::Foreground); });
    // The join makes sure the notice has been sent before the check. No frame has run since, so it
    // is still waiting for the main thread and Pending is NONE.
    sdk.join();
    EXPECT_EQ(focus->Pending(), Kestro::Services::AppFocusService::ProcessTask::NONE);
    // The frames deliver the notice, which becomes APP_STATE, but 60 of them at time scale 0 add
    // no game time, so the ad stays back.
    StepFrames(60);
    EXPECT_EQ(focus->Pending(), Kestro::Services::AppFocusService::ProcessTask::APP_STATE);
    EXPECT_EQ(admob->shows[kInterstitial], 0);
    engine::Time::SetTimeScale(1.0f);
    WaitBreak();
    EXPECT_EQ(admob->shows[kInterstitial], 1);
}

// Uses AdWorld directly, without the loading of ads in AdFocusTest, and steps few frames to stay
// inside the first second.
TEST_F(AdWorld, InTheFirstSecondOfTheRunComingBackDoesNothing) {
    StartAds();
    DataShortcut::Level().SetLevel(1);
    NativeScreen::SetCurrentScreen(NativeScreenTypes::RATING);
    StepFrame();
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    StepFrames(18);
    // Guards the premise: past one second of real time the checks below would test a different
    // case.
    ASSERT_LE(engine::Time::RealtimeSinceStartup(), 1.0);
    // A handled return would have reset RATING to NORMAL. The log line then shows that the
    // callback did run and chose to do nothing.
    EXPECT_EQ(NativeScreen::CurrentScreen(), NativeScreenTypes::RATING);
    EXPECT_EQ(Logs("AdManager OnApplicationFocus: currentScreenType RATING").size(), 1u);
}
