// The reward fly-in through the shortcut every screen uses: crediting, particles per reward,
// the order and timing of rewards, targets on a screen that is open, closed or absent, and runs
// that overlap.
#include "ui/reward/UIObtainRewardPanel.h"

#include <gtest/gtest.h>

#include "platform/ui/UIParticle.h"
#include "support/RewardWorld.h"
#include "ui/widgets/NumberFormat.h"

using namespace testing_support;
namespace UI = Kestro::UI;

namespace {
// The tests share one pattern: start a run, check what was credited before any frame passes, step
// frames until the task ends, then read the recorded lines, whose text says which target was told
// what and whose frame says when.
class UIObtainRewardPanelTest : public RewardWorld {
protected:
    // The saved amounts are checked straight after this returns, so crediting must not wait for a
    // frame. The flight itself needs the returned task to be driven by stepping frames.
    engine::Task<> Fly(std::vector<RewardData> rewards) {
        return Core::ShowObtainRewardPanelAsync<RewardScreen>(std::move(rewards));
    }
    // Reads the text on the label, not the saved amount, because the two differ while particles
    // are in the air.
    std::string CoinText() const { return Screen()->coin->_quantityText->GetText(); }
};
}  // namespace

TEST_F(UIObtainRewardPanelTest, EachRewardSendsItsQuantityInParticlesUpToTenAndEveryLandingPassesTheWhole) {
    LoadAll();
    OpenScreen();
    struct Case {
        int quantity;
        int particles;
    };
    // Zero still sends one particle, 7 sends seven, and 25 is held to ten. The cases run on the
    // same world, so the starting amount is read again for each one.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{25, 10}, Case{7, 7}}) {
        // Lines pile up across runs, so without this the counts below would include the previous
        // case.
        lines.clear();
        const int before = Saved(CurrencyType::Coin);
        auto run = Fly({Coins(c.quantity)});
        // Credited at once; the counter keeps the old amount until particles land.
        EXPECT_EQ(Saved(CurrencyType::Coin), before + c.quantity) << c.quantity;
        EXPECT_EQ(CoinText(), UI::FormatN0(before)) << c.quantity;
        EXPECT_TRUE(Overlay()->pIsOpen());
        ASSERT_GE(RunUntilDone(run, 500), 0) << c.quantity;
        auto arrivals = Lines("Coin:arrive:");
        EXPECT_EQ(static_cast<int>(arrivals.size()), c.particles) << c.quantity;
        // The quantity is not split between particles: for 25, all ten landings say 25, not 2 or
        // 3.
        for (const auto& line : arrivals) EXPECT_EQ(line.text, "Coin:arrive:" + std::to_string(c.quantity));
        ASSERT_EQ(Lines("Coin:last").size(), 1u) << c.quantity;
        // The last notice may share a frame with the final landing but must not come before it.
        EXPECT_GE(Lines("Coin:last")[0].frame, arrivals.back().frame);
        EXPECT_EQ(Lines("Coin:appear").size(), 1u);
        EXPECT_FALSE(Overlay()->pIsOpen()) << "closes itself once every particle has landed";
        // Sixty frames are 1.2 seconds, time for the counter to finish counting up.
        StepFrames(60);
        EXPECT_EQ(CoinText(), UI::FormatN0(before + c.quantity)) << "counted up to the saved amount";
    }
}

TEST_F(UIObtainRewardPanelTest, RewardsFlyInListOrderAFifthOfASecondApartEachToItsOwnWidget) {
    LoadAll();
    OpenScreen();
    const int undoBefore = DataShortcut::Booster().GetBooster(BoosterType::UNDO);
    auto run = Fly({Coins(3), RewardData(RewardType::Booster, BoosterType::UNDO, 2), Gems(4)});
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::UNDO), undoBefore + 2);
    ASSERT_GE(RunUntilDone(run, 500), 0);
    auto coin = Lines("Coin:arrive");
    auto undo = Lines("UNDO:arrive");
    auto gem = Lines("Gem:arrive");
    // Fatal checks, because the timing checks below index into these lists.
    ASSERT_EQ(coin.size(), 3u);
    ASSERT_EQ(undo.size(), 2u);
    ASSERT_EQ(gem.size(), 4u);
    // 0.2 s is ten frames at 50 a second.
    EXPECT_NEAR(undo[0].frame - coin[0].frame, 10, 1);
    // The gap is taken between first landings, so it shows the gap between starts only while the
    // flights take about equally long. One frame of slack covers rounding.
    EXPECT_NEAR(gem[0].frame - undo[0].frame, 10, 1);
    // Particles of one reward leave a tenth of a second apart.
    EXPECT_NEAR(coin[1].frame - coin[0].frame, 5, 1);
    EXPECT_TRUE(Lines("MORE_SLOTS").empty());
    // Each target was told to appear before its particles started.
    ASSERT_EQ(Lines("UNDO:appear").size(), 1u);
    EXPECT_LT(Lines("UNDO:appear")[0].frame, undo[0].frame);
}

TEST_F(UIObtainRewardPanelTest, WithoutAnOpenScreenTheRewardsAreCreditedAndFlyToNoTarget) {
    LoadAll();
    struct Case {
        const char* name;
        bool loaded;
    };
    // The unloaded case has to come last, since unregistering removes the screen for the rest of
    // the test.
    for (const Case& c : {Case{"screen loaded but closed", true}, Case{"screen not loaded", false}}) {
        if (!c.loaded) ui->UnregisterPanel("RewardScreen");
        lines.clear();
        const int before = Saved(CurrencyType::Coin);
        auto run = Fly({Coins(5)});
        // Emitters are looked at after one frame, while the run is still going; once it ends there
        // would be nothing left to see.
        StepFrame();
        EXPECT_TRUE(Overlay()->_coinParticle->IsPlaying()) << c.name << ": particles fly all the same";
        EXPECT_EQ(Overlay()->_coinParticle->Attractor(), nullptr) << c.name;
        ASSERT_GE(RunUntilDone(run, 500), 0) << c.name;
        EXPECT_EQ(Saved(CurrencyType::Coin), before + 5) << c.name;
        EXPECT_TRUE(lines.empty()) << c.name;
        EXPECT_FALSE(Overlay()->pIsOpen()) << c.name;
    }
}

TEST_F(UIObtainRewardPanelTest, RewardsWithoutAnEmitterAreCreditedAndSendNothing) {
    LoadAll();
    OpenScreen();
    RewardData noAds(RewardType::NoAds, BoosterType::UNDO, 1);
    RewardData tickets(RewardType::Currency, BoosterType::UNDO, 3);
    tickets.SetCurrencyType(CurrencyType::SpinTicket);
    const int ticketsBefore = Saved(CurrencyType::SpinTicket);
    auto run = Fly({noAds, tickets});
    StepFrame();
    for (engine::UIParticle* emitter :
         {Overlay()->_coinParticle, Overlay()->_gemParticle, Overlay()->_booster1Particle})
        EXPECT_FALSE(emitter->IsPlaying());
    ASSERT_GE(RunUntilDone(run, 100), 0);
    EXPECT_TRUE(DataShortcut::Ads().isAdsRemoved);
    EXPECT_EQ(Saved(CurrencyType::SpinTicket), ticketsBefore + 3);
    // Also shows that the UNDO passed to both constructors is ignored when the reward is not a
    // booster.
    EXPECT_TRUE(lines.empty());
    // An empty list closes at the first check.
    auto empty = Fly({});
    EXPECT_LE(RunUntilDone(empty, 100), 2);
    EXPECT_FALSE(Overlay()->pIsOpen());
}

TEST_F(UIObtainRewardPanelTest, WithoutTheOverlayTheRewardsAreCreditedAtOnceAndTheMissingOverlayIsLogged) {
    LoadAll();
    OpenScreen();
    ui->UnregisterPanel(UI::UIObtainRewardPanel::Id);
    const int before = Saved(CurrencyType::Coin);
    // This form gives no task to wait for, so everything below is checked without stepping a
    // frame.
    Core::ShowObtainRewardPanel<RewardScreen>({Coins(40)});
    EXPECT_EQ(Saved(CurrencyType::Coin), before + 40);
    // Credited as instant, so the counters show it straight away.
    EXPECT_EQ(CoinText(), UI::FormatN0(before + 40));
    EXPECT_TRUE(console->Contains("No reward fly-in is registered"));
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 1u);
}

TEST_F(UIObtainRewardPanelTest, ASecondRunWaitsForTheFirstSoEveryParticleOfBothReachesItsCounter) {
    LoadAll();
    OpenScreen();
    const int before = Saved(CurrencyType::Coin);
    auto first = Fly({Coins(10)});
    // Eight frames leave the first run unfinished: ten particles leaving five frames apart take
    // about 45 frames to set off.
    StepFrames(8);
    auto second = Fly({Coins(3), Gems(2)});
    // Both credited as soon as they are asked for.
    EXPECT_EQ(Saved(CurrencyType::Coin), before + 13);
    // The count takes in the run in flight as well as the one waiting.
    EXPECT_EQ(Overlay()->PendingRuns(), 2);
    ASSERT_GE(RunUntilDone(first, 500), 0);
    EXPECT_FALSE(second.IsCompleted());
    EXPECT_TRUE(Overlay()->pIsOpen()) << "kept open for the run that waits";
    ASSERT_GE(RunUntilDone(second, 500), 0);
    auto coin = Lines("Coin:arrive:");
    ASSERT_EQ(coin.size(), 13u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(coin[i].text, "Coin:arrive:10");
    // Ten landings of 10 followed by three of 3 show that the runs do not mix, and that the second
    // does not change the quantity the first one passes.
    for (size_t i = 10; i < 13; ++i) EXPECT_EQ(coin[i].text, "Coin:arrive:3");
    // One last notice per run, even though both runs fly to the same counter.
    EXPECT_EQ(Lines("Coin:last").size(), 2u);
    EXPECT_EQ(Lines("Gem:arrive:").size(), 2u);
    EXPECT_FALSE(Overlay()->pIsOpen());
    EXPECT_EQ(Overlay()->PendingRuns(), 0);
    StepFrames(60);
    EXPECT_EQ(CoinText(), UI::FormatN0(before + 13));
}
