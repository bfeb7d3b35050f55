/*
 * Checks which greeting popups HomeController opens on the home screen, in what order and on which
 * conditions. SetUp loads the home, attaches the controller to a new object and hands it to Core
 * before a frame runs. A test then writes the player's records and calls Greetings, which
 * activates the controller and closes each popup so that the next can open. The records live on
 * between calls within a test, so a rating request already shown affects the later ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/home/HomeController.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "platform/scene/SceneManager.h"
#include "support/HomeWorld.h"

using namespace testing_support;
using Kestro::Controller::HomeController;

namespace {

class HomeControllerTest : public HomeWorld {
protected:
    void SetUp() override {
        HomeWorld::SetUp();
        LoadHome();
        auto* object = engine::GameObject::Create("HomeController");
        controller = object->AddComponent<HomeController>();
        Core::SetController(controller);
        StepFrames(1);
    }
    // The popups that opened, in order, closing each as it opens so the queue goes on.
    std::vector<std::string> Greetings() {
        controller->Activate();
        std::vector<std::string> opened;
        // Three known popups need three rounds and an empty one to end the loop; the cap of five
        // keeps a popup that reopens from looping for ever.
        for (int round = 0; round < 5; ++round) {
            Settle();
            std::string open;
            // Were two open at once, the later id in this list would win, so a round records one
            // popup at most.
            for (const char* id : {"DailyReward", "PopupVipAccessRewards", "Rating"})
                if (Open(id)) open = id;
            if (open.empty()) break;
            opened.push_back(open);
            Tap(open, "_closeButton");
        }
        return opened;
    }
    // A new day: the daily reward claimable again (unless claimed now), VIP rewards not claimed.
    static void NewDay(bool dailyDue) {
        engine::WallClock::Advance(engine::TimeSpan::FromDays(1));
        DataShortcut::User().openedGameTime = 2;
        auto& daily = DataShortcut::DailyReward();
        // Setup runs after the clock has moved on and Claim after Setup, so the claim falls on the
        // new day's reward.
        daily.Setup();
        if (!dailyDue) daily.Claim();
    }
    HomeController* controller = nullptr;
};

TEST_F(HomeControllerTest, GreetingsOpenOneAfterAnotherInTheirOrderEachWhenDue) {
    struct Case {
        bool daily;
        bool vip;
        bool vipClaimed;
        int level;
        bool rated;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, true, false, 5, false, {"DailyReward", "PopupVipAccessRewards", "Rating"}},
        {false, true, true, 20, false, {"Rating"}},
        {true, false, false, 6, false, {"DailyReward"}},
        {false, true, false, 30, true, {"PopupVipAccessRewards"}},
        {false, false, false, 5, false, {}},  // level 6's request was shown in the first row
    };
    for (const auto& c : cases) {
        NewDay(c.daily);
        auto& vip = DataShortcut::VipAccess();
        vip.SetIsSubscribed(c.vip);
        if (c.vipClaimed) vip.Claim();
        DataShortcut::Level().SetLevel(c.level);
        DataShortcut::Rating().alreadyRated = c.rated;
        EXPECT_EQ(Greetings(), c.expected) << "level " << c.level;
    }
}

TEST_F(HomeControllerTest, TheRatingRequestNeedsTheRemoteSwitchAndComesOncePerLevel) {
    NewDay(false);
    DataShortcut::Level().SetLevel(20);
    DataShortcut::Rating().enableRatingPopup = false;
    EXPECT_TRUE(Greetings().empty());
    DataShortcut::Rating().enableRatingPopup = true;
    EXPECT_EQ(Greetings(), std::vector<std::string>{"Rating"});
    // The level and the switch are as they were for the call above; what differs is that level 20
    // now counts as shown.
    EXPECT_TRUE(Greetings().empty());
    EXPECT_EQ(DataShortcut::Rating().alreadyShownRatingLevels, std::vector<int>{20});
}

}  // namespace
