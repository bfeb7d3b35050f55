// The congratulation panel and the rewards popup, shown through the UI service and touched
// through the pointer path.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "support/RewardsWorld.h"

using namespace testing_support;
using Kestro::UI::UIPanelCongratulation;
using Kestro::UI::UIPopupRewards;
namespace UI = Kestro::UI;

namespace {

// Kind, sub-type and quantity (a reward's id keeps what its constructor made).
std::string Describe(const RewardData& reward) {
    // Only currencies and boosters have their sub-type read. The other kinds leave it empty but
    // keep the underscore, so an hour of lives reads "InfiniteLive_ 3600".
    std::string sub = reward.RewardType == RewardType::Currency  ? EnumName(reward.CurrencyType())
                      : reward.RewardType == RewardType::Booster ? EnumName(reward.BoosterType())
                                                                 : "";
    return EnumName(reward.RewardType) + "_" + sub + " " + std::to_string(reward.Quantity);
}

std::vector<std::string> Describe(const std::vector<RewardData>& rewards) {
    std::vector<std::string> out;
    for (const auto& reward : rewards) out.push_back(Describe(reward));
    return out;
}

class RewardPanelsTest : public RewardsWorld {
protected:
    UIPanelCongratulation* Congratulation() const { return Panel<UIPanelCongratulation>(UIPanelCongratulation::Id); }
    UIPopupRewards* Rewards() const { return Panel<UIPopupRewards>(UIPopupRewards::Id); }

    // The list travels under the key "reward_data" as a std::vector<RewardData>; the rewards popup
    // below uses the key "rewards" instead.
    void Congratulate(std::vector<RewardData> rewards) {
        auto args = UI::PanelArgs::Default();
        args->AddData("reward_data", std::move(rewards));
        Core::UI().ShowPanel(UIPanelCongratulation::Id, args);
    }
    // The popup shown as the lucky wheel shows it; the list the popup reorders and doubles.
    std::vector<RewardData>* ShowRewards(std::vector<RewardData> rewards) {
        auto args = UI::PanelArgs::Popup();
        args->WithMode(UI::ShowMode::HISTORY);
        args->AddData("rewards", std::move(rewards));
        // The pointer form of any_cast points into the stored list instead of copying it, so a
        // test sees what the popup does to it in place. The pointer is good only while the
        // arguments and that entry live.
        auto* list = std::any_cast<std::vector<RewardData>>(args->data->Find("rewards"));
        Core::ShowPopup(UIPopupRewards::Id, args);
        return list;
    }
    int Undo() const { return DataShortcut::Booster().GetBooster(BoosterType::UNDO); }
};

}  // namespace

TEST_F(RewardPanelsTest, TheCongratulationPanelPutsCurrenciesAndLivesFirstAndReadsEachKind) {
    struct Case {
        std::vector<RewardData> rewards;
        std::vector<std::string> order;
    };
    // Each expected order is exact, including between equals: in the second case the two boosters
    // come out swapped, SHUFFLE ahead of UNDO, so Order is not a stable sort.
    const Case cases[] = {
        // The pivot is a currency, so every element passes and the order stays.
        {{Reward(RewardType::Booster, 2), Reward(RewardType::Currency, 500)}, {"Booster_UNDO 2", "Currency_Coin 500"}},
        {{Reward(RewardType::Booster, 1), Reward(RewardType::Currency, 1000),
          Reward(RewardType::Booster, 1, BoosterType::SHUFFLE), Reward(RewardType::InfiniteLive, 3600)},
         {"Currency_Coin 1000", "Booster_SHUFFLE 1", "Booster_UNDO 1", "InfiniteLive_ 3600"}},
    };
    for (const Case& c : cases) {
        // Order works in place, so it gets a copy. The case keeps its unsorted list, which the
        // panel is shown with further down.
        std::vector<RewardData> rewards = c.rewards;
        UIPanelCongratulation::Order(rewards);
        EXPECT_EQ(Describe(rewards), c.order);
    }

    // The list goes in unsorted, so the panel has to order it itself: the 1000 coins become the
    // main reward, and the two boosters and the lives fill the three further views.
    Congratulate(cases[1].rewards);
    // The button is due 1.5 s after the 0.6 s fade-in, at 2.1 s. This stops at 2.0 s, and the next
    // 0.2 s passes the mark.
    Run(0.6f + 1.4f);
    auto* panel = Congratulation();
    EXPECT_FALSE(panel->m_BtnClose->gameObject()->ActiveInHierarchy()) << "1.5 s after the fade-in, not before";
    Run(0.2f);
    EXPECT_TRUE(panel->m_BtnClose->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(panel->m_MainQuantity->GetText(), "x1000");
    EXPECT_EQ(panel->m_MainIcon->GetSprite(), panel->m_SprMainCoin);
    ASSERT_EQ(panel->Items().size(), 3u);
    EXPECT_EQ(panel->Items()[0].lblQuantity->GetText(), "x1");
    // Lives are kept in seconds and shown as a duration: 3600 s reads "1h".
    EXPECT_EQ(panel->Items()[2].lblQuantity->GetText(), "1h");
    EXPECT_EQ(panel->Items()[2].icon->GetSprite()->path, Core::Definition().Rewards().infiniteLive.icon);
    // Credited once as it opened, counters at once.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 1000);
    // One, not two: the SHUFFLE booster has its own count, and a second crediting would have
    // raised this one.
    EXPECT_EQ(Undo(), 1);

    TapAt(panel->m_BtnClose);
    Run(0.5f);
    EXPECT_FALSE(Open(UIPanelCongratulation::Id));
    // The panel pointer is still used after the close, and the same view is looked at again in the
    // next showing.
    EXPECT_FALSE(panel->Items()[0].root->gameObject()->ActiveSelf()) << "further views are put away on close";

    // A single reward: no further views, the button 1.25 s after the fade-in; days for lives.
    Congratulate({Reward(RewardType::InfiniteLive, 172800)});
    // 1.9 s in all, just past the 1.85 s (0.6 + 1.25) at which the button of a single reward comes
    // up.
    Run(0.6f + 1.3f);
    EXPECT_TRUE(panel->m_BtnClose->gameObject()->ActiveInHierarchy());
    // 172800 s is 48 hours, shown as whole days.
    EXPECT_EQ(panel->m_MainQuantity->GetText(), "2d");
    EXPECT_FALSE(panel->Items()[0].root->gameObject()->ActiveSelf());
}

TEST_F(RewardPanelsTest, ANoAdsRewardShowsItsIconWithoutQuantityAndRemovesAds) {
    Congratulate({Reward(RewardType::NoAds, 1)});
    // Long enough for the single reward to be fully shown. Nothing is tapped, so the removal of
    // ads checked below comes from opening the panel, not from closing it.
    Run(2.5f);
    EXPECT_EQ(Congratulation()->m_MainQuantity->GetText(), "");
    EXPECT_EQ(Congratulation()->m_MainIcon->GetSprite()->path, Core::Definition().Rewards().noAds.icon);
    EXPECT_TRUE(DataShortcut::Ads().isAdsRemoved);
}

TEST_F(RewardPanelsTest, TheRewardsPopupShowsTheGemFirstAndDoublesCoinsAndBoostersForAWatchedVideo) {
    // The gem is given second so that its place in front has to come from the popup. Its booster
    // argument is there only to reach the currency argument behind it.
    auto* list = ShowRewards({Reward(RewardType::Currency, 100),
                              Reward(RewardType::Currency, 5, BoosterType::UNDO, CurrencyType::Gem),
                              Reward(RewardType::Booster, 1), Reward(RewardType::InfiniteLive, 3600)});
    Run(0.2f);
    auto* popup = Rewards();
    EXPECT_EQ(popup->_mainRewardQuantity->GetText(), "X5");
    ASSERT_EQ(popup->Items().size(), 3u);
    EXPECT_EQ(popup->Items()[0]->_quantityText->GetText(), "X100");
    EXPECT_EQ(popup->Items()[1]->_quantityText->GetText(), "X1");
    EXPECT_EQ(popup->Items()[2]->_quantityText->GetText(), "X3600") << "lives read as stored";
    // The buttons answer only once the rows are in.
    TapAt(popup->_claimX2Button);
    // Only 0.2 s have passed, so the tap must not reach the ad service. After 2 s more the same
    // tap does.
    EXPECT_EQ(ads->shows, 0);
    Run(2.0f);

    TapAt(popup->_claimX2Button);
    TapAt(popup->_claimX2Button);
    EXPECT_EQ(ads->shows, 1) << "a second press before the result does nothing";
    // An unrewarded end changes no quantity and frees the button, which is pressed again below.
    // The list already has the gem first, because showing it reordered it in place.
    ads->Finish(false);
    EXPECT_TRUE(Open(UIPopupRewards::Id)) << "a skipped video leaves the popup open";
    EXPECT_EQ(Describe(*list), (std::vector<std::string>{"Currency_Gem 5", "Currency_Coin 100", "Booster_UNDO 1",
                                                         "InfiniteLive_ 3600"}));

    TapAt(popup->_claimX2Button);
    // The rewarded end doubles currencies and boosters (5 to 10, 100 to 200, 1 to 2) and leaves
    // the lives at 3600.
    ads->Finish(true);
    EXPECT_EQ(Describe(*list), (std::vector<std::string>{"Currency_Gem 10", "Currency_Coin 200", "Booster_UNDO 2",
                                                         "InfiniteLive_ 3600"}));
    // No screen named to fly to: credited all the same.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Gem), 10);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 200);
    EXPECT_EQ(Undo(), 2);
    // No close button is tapped: the popup closes by itself after the doubled claim.
    Run(1.0f);
    EXPECT_FALSE(Open(UIPopupRewards::Id));
}

TEST_F(RewardPanelsTest, ClosedWhileItsVideoRunsTheRewardsPopupPaysOnceAndAgainNextShowing) {
    std::vector<std::string> screens;
    // The handler credits the rewards itself, so the booster count shows what was handed on and
    // the list of screens shows how often.
    UIPopupRewards::RegisterHandOn("Home", [&](const std::vector<RewardData>& rewards) {
        screens.push_back("Home");
        DataShortcut::ClaimRewards(rewards, true);
        return true;
    });
    auto show = [&] {
        auto args = UI::PanelArgs::Popup();
        args->AddData("rewards", std::vector<RewardData>{Reward(RewardType::Booster, 1)});
        args->AddData("screen", std::string("Home"));
        Core::ShowPopup(UIPopupRewards::Id, args);
        Run(2.0f);
    };
    show();
    TapAt(Rewards()->_claimX2Button);
    // Closing with the video still pending hands on the plain reward: one booster.
    TapAt(Rewards()->_closeButton);
    EXPECT_EQ(Undo(), 1);
    ads->Finish(true);
    EXPECT_EQ(Undo(), 1) << "the video that ends after the close pays nothing";
    // The popup must not stay subscribed to the ad result once it is closed, or a later video
    // would reach an old showing.
    EXPECT_TRUE(ads->watchers.empty());
    Run(1.0f);

    show();
    TapAt(Rewards()->_claimX2Button);
    EXPECT_EQ(ads->shows, 2) << "the next showing may ask for a video again";
    // This time the video ends before the close, so the doubled reward, two boosters, is handed
    // on. The close and the second result after it add nothing.
    ads->Finish(true);
    TapAt(Rewards()->_closeButton);
    ads->Finish(true);
    // 1 from the first showing and 2 from the second.
    EXPECT_EQ(Undo(), 3);
    EXPECT_EQ(screens, (std::vector<std::string>{"Home", "Home"}));
}

TEST_F(RewardPanelsTest, WithoutAVideoTheRewardsPopupSaysSoAndStaysAsItWas) {
    ads->loaded = false;
    ShowRewards({Reward(RewardType::Currency, 50)});
    Run(2.0f);
    // A single reward takes the main place and leaves no rows.
    EXPECT_TRUE(Rewards()->Items().empty());
    TapAt(Rewards()->_claimX2Button);
    Run(0.5f);
    EXPECT_TRUE(Open("PopupMessage"));
    EXPECT_EQ(ads->shows, 0);
    // Neither the tap nor the message claims anything, so the 50 coins are still not credited.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 0);
}

TEST_F(RewardPanelsTest, ADoubledQuantityPastHalfTheIntRangeStopsAtItsTop) {
    // Twice this is 3000000000, above the int limit of 2147483647, so the doubling has to clamp
    // instead of overflowing.
    constexpr int big = 1500000000;
    auto* list = ShowRewards({Reward(RewardType::Currency, big), Reward(RewardType::Booster, big)});
    Run(2.0f);
    TapAt(Rewards()->_claimX2Button);
    ads->Finish(true);
    EXPECT_EQ(Describe(*list), (std::vector<std::string>{"Currency_Coin 2147483647", "Booster_UNDO 2147483647"}));
    // The balance starts at 0, so the clamped quantity just fits.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 2147483647);
}

TEST_F(RewardPanelsTest, TheRewardsPopupShownWithoutAListSaysSoAndHandsNothingOn) {
    struct Case {
        const char* what;
        std::function<void(UI::PanelArgs&)> fill;
        const char* line;
    };
    // The cases differ in what sits under "rewards": no entry, an empty vector, or a value of
    // another type. The last has its own message, so a wrong type is told apart from a missing
    // list.
    const std::vector<Case> cases{
        {"no list", [](UI::PanelArgs&) {}, "No rewards to show"},
        {"an empty list", [](UI::PanelArgs& a) { a.AddData("rewards", std::vector<RewardData>{}); },
         "No rewards to show"},
        {"a list of another type", [](UI::PanelArgs& a) { a.AddData("rewards", std::string("coins")); },
         "is not a reward list"},
    };
    for (const Case& c : cases) {
        // Two cases expect the same line, so the console is emptied to keep one case from passing
        // on the output of another.
        console->Clear();
        auto args = UI::PanelArgs::Popup();
        c.fill(*args);
        Core::ShowPopup(UIPopupRewards::Id, args);
        Run(2.0f);
        EXPECT_TRUE(console->Contains(c.line)) << c.what;
        EXPECT_TRUE(Rewards()->Items().empty()) << c.what;
        // The popup must still close normally without a list, which also leaves it closed for the
        // next case.
        TapAt(Rewards()->_closeButton);
        Run(1.0f);
        EXPECT_FALSE(Open(UIPopupRewards::Id)) << c.what;
        EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 0) << c.what;
    }
}
