#include <gtest/gtest.h>

#include <string>

#include "features/lives/LiveService.h"
#include "features/lives/LivesViews.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/data/RecordEvents.h"
#include "platform/ui/Graphic.h"
#include "support/EventRecorder.h"
#include "support/HomeWorld.h"

using namespace testing_support;
using engine::TimeSpan;
using Kestro::Live::FormatLiveTime;
using Kestro::Live::UICurrency_Live;
using Kestro::Live::UI::UIPopupMoreLives;

namespace {

class LivesViewsTest : public HomeWorld {
protected:
    void SetUp() override {
        HomeWorld::SetUp();
        LoadHome();
    }
    static Kestro::Services::LiveService& Lives() { return Core::Live(); }
    static void SetLives(int count) { DataShortcut::Currency().SetCurrency(CurrencyType::Live, count); }
    // The count is put to 5 first because the loss has to take it below the most to start a
    // refill. SetLives may follow to choose another count, as the timer keeps running.
    static void StartRefill() {
        SetLives(5);
        Lives().LostLive();
        StepFrames(2);
    }
    void OpenPopup() {
        Core::ShowPanel(UIPopupMoreLives::Id);
        Settle();
        ASSERT_TRUE(Open(UIPopupMoreLives::Id));
    }
    UIPopupMoreLives* Popup() const { return Panel<UIPopupMoreLives>(UIPopupMoreLives::Id); }
    static std::string Text(engine::Text* label) { return label ? label->GetText() : "(none)"; }
    static bool Shown(engine::Component* c) { return c && c->gameObject()->ActiveInHierarchy(); }
    static bool Shown(engine::GameObject* g) { return g && g->ActiveInHierarchy(); }
    // Null until the currency bar exists, so the bar has to be shown first.
    UICurrency_Live* Widget() const {
        auto* bar = dynamic_cast<Kestro::UI::UIBasePanel*>(ui->FindPanel("UICurrencyHome"));
        return bar ? bar->FindWidget<UICurrency_Live>("UICurrency_Live") : nullptr;
    }
};

TEST_F(LivesViewsTest, TimesShowMinutesAndSecondsOfTheHourWithoutSign) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Hours are dropped, not carried into the minutes: 7500 seconds are 2 hours and 5 minutes and
    // read "05m:00s". A negative time shows its size, so -61 reads "01m:01s".
    const Case cases[] = {{24 * 60 + 59, "24m:59s"}, {0, "00m:00s"}, {2 * 3600 + 5 * 60, "05m:00s"}, {-61, "01m:01s"}};
    for (const auto& c : cases) EXPECT_EQ(FormatLiveTime(TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
}

TEST_F(LivesViewsTest, TheWidgetReadsFullTheRefillTimeOrTheInfiniteTimeAndATapOpensThePopup) {
    Core::ShowPanel("UICurrencyHome");
    Settle();
    UICurrency_Live* widget = Widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(Text(widget->_quantityText), "FULL");
    EXPECT_FALSE(widget->_inifiniteIcon->Enabled());

    StartRefill();
    // A refill lasts 1500 seconds, which is 25 minutes.
    EXPECT_EQ(Text(widget->_quantityText), "25m:00s");
    StepFrames(50);  // one countdown tick a second
    EXPECT_EQ(Text(widget->_quantityText), "24m:59s");
    EXPECT_FALSE(widget->_inifiniteIcon->Enabled());

    RewardData infinite;
    infinite.RewardType = RewardType::InfiniteLive;
    infinite.Quantity = 2 * 3600 + 5 * 60;
    DataShortcut::ClaimRewards({infinite}, true);
    StepFrames(2);
    EXPECT_EQ(Text(widget->_quantityText), "05m:00s");
    EXPECT_TRUE(widget->_inifiniteIcon->Enabled());

    Tap("UICurrencyHome", "UICurrency_Live");
    Settle();
    EXPECT_TRUE(Open(UIPopupMoreLives::Id));
    EXPECT_FALSE(Popup()->pIsPopup()) << "opened with the default arguments";
}

TEST_F(LivesViewsTest, ThePopupShowsTheCountTheTimeAndTheOffersOnlyWhileARefillRuns) {
    OpenPopup();
    UIPopupMoreLives* popup = Popup();
    EXPECT_EQ(Text(popup->_labelCurrentLives), "5");
    EXPECT_EQ(Text(popup->_labelMessage), "You have FULL lives!");
    EXPECT_TRUE(Shown(popup->_panelTimeSpace));
    EXPECT_FALSE(Shown(popup->_panelTime));
    EXPECT_FALSE(Shown(popup->_groupButtons));

    StartRefill();
    SetLives(2);
    // SetLives alone is not relied on to refresh the popup, so the wait is long enough for a
    // countdown tick.
    StepFrames(55);  // the refill's next tick redraws it
    EXPECT_EQ(Text(popup->_labelCurrentLives), "2");
    EXPECT_EQ(Text(popup->_labelTimeMessage), "Next live in:");
    EXPECT_EQ(Text(popup->_labelLiveAmount_Ads), "x1");
    EXPECT_EQ(Text(popup->_labelLiveAmount_Coin), "x3");
    // The price covers the lives missing from 5, here 5 - 2 = 3, at the cost set for one life.
    EXPECT_EQ(Text(popup->_labelCost), std::to_string(3 * Core::Definition().Live().costPerLive));
    EXPECT_TRUE(Shown(popup->_groupButtons));
    EXPECT_FALSE(Shown(popup->_labelMessage));

    RewardData infinite;
    infinite.RewardType = RewardType::InfiniteLive;
    infinite.Quantity = 600;
    DataShortcut::ClaimRewards({infinite}, true);
    StepFrames(2);
    EXPECT_EQ(Text(popup->_labelMessage), "You have Infinite Lives!");
    EXPECT_EQ(Text(popup->_labelTimeMessage), "Time left:");
    EXPECT_EQ(Text(popup->_labelTime), "10m:00s");
    EXPECT_FALSE(Shown(popup->_labelCurrentLives));
    EXPECT_TRUE(popup->_iconInfinite->Enabled());
    EXPECT_FALSE(Shown(popup->_groupButtons));

    Tap(UIPopupMoreLives::Id, "_closeButton");
    Settle();
    EXPECT_FALSE(Open(UIPopupMoreLives::Id));
}

TEST_F(LivesViewsTest, TheCoinButtonPaysOnlyForTheLivesMissing) {
    const int perLife = Core::Definition().Live().costPerLive;
    struct Case {
        int lives;
        int coins;
        const char* amount;
        int coinsAfter;
        int livesAfter;
        bool poor;
    };
    // With the count at or over the most while the refill still runs, nothing is charged or given.
    const Case cases[] = {{2, 3 * perLife - 1, "x3", 3 * perLife - 1, 2, true},
                          {2, 3 * perLife, "x3", 0, 5, false},
                          {5, 100, "x0", 100, 5, false},
                          {7, 100, "x0", 100, 7, false}};
    for (const auto& c : cases) {
        StartRefill();
        // Must follow StartRefill, which sets its own count, and come before OpenPopup, which
        // draws the amount on offer.
        SetLives(c.lives);
        SetCoins(c.coins);
        OpenPopup();
        EXPECT_EQ(Text(Popup()->_labelLiveAmount_Coin), c.amount) << c.lives;
        // Created after the setup so that the coins and lives written above are not taken for
        // charges.
        Recorder<CurrencyChangedEvent> changes;
        Tap(UIPopupMoreLives::Id, "_buyButton");
        Settle();
        EXPECT_EQ(Coins(), c.coinsAfter) << c.lives << " " << c.coins;
        EXPECT_EQ(Lives().CurrentLive(), c.livesAfter) << c.lives << " " << c.coins;
        EXPECT_EQ(Open("PopupNotEnoughCoin"), c.poor) << c.lives << " " << c.coins;
        // Equal balances alone could hide a charge that was paid back, so these rows also demand
        // that no currency event was sent.
        if (c.livesAfter == c.lives && !c.poor) {
            EXPECT_TRUE(changes.seen.empty()) << "nothing charged at " << c.lives;
        }
        ui->ClosePanel("PopupNotEnoughCoin");
        ui->ClosePanel(UIPopupMoreLives::Id);
        Settle();
    }
}

TEST_F(LivesViewsTest, TheVideoGivesOneLifeOnlyWhenWatchedAndLeavesNoCallbackBehind) {
    StartRefill();
    SetLives(2);
    OpenPopup();

    ads->loaded = false;
    Tap(UIPopupMoreLives::Id, "_watchButton");
    Settle();
    EXPECT_TRUE(Open("PopupMessage"));
    EXPECT_EQ(ads->shows, 0);
    ui->ClosePanel("PopupMessage");
    Settle();
    // The popup is asked for again after the message, so that its watch button can be tapped
    // below.
    Core::ShowPanel(UIPopupMoreLives::Id);
    Settle();

    ads->loaded = true;
    // The unwatched video comes first: were its callback left behind, the watched one would find
    // two watchers and could pay twice.
    for (bool watched : {false, true}) {
        Tap(UIPopupMoreLives::Id, "_watchButton");
        ASSERT_EQ(ads->watchers.size(), 1u);
        ads->Finish(watched);
        EXPECT_TRUE(ads->watchers.empty());
        StepFrames(2);
    }
    EXPECT_EQ(ads->shows, 2);
    // Two videos were shown but one was watched to the end, so 2 lives become 3 and the coin offer
    // shrinks to 5 - 3 = 2.
    EXPECT_EQ(Lives().CurrentLive(), 3);
    EXPECT_EQ(Text(Popup()->_labelLiveAmount_Coin), "x2");
}

}  // namespace
