/*
 * Drives the player's records through DataShortcut and checks what a change stores, which events
 * and analytics it sends, and what text a save writes. The fixture has the services running before
 * a test body starts, so records can be asked for at once. A Recorder keeps the events sent during
 * its lifetime, so it is declared before the change it watches. Tests about dates pin the wall
 * clock first, and tests about saved text go through Pause or NextRun before they look at the
 * result.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/data/RecordEvents.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "support/DataWorld.h"
#include "support/EventRecorder.h"

using namespace testing_support;
using Step = TutorialData::TutorialStep;

namespace {

class RecordsTest : public DataWorld {
protected:
    void SetUp() override {
        DataWorld::SetUp();
        StartServices();
    }
};

TEST_F(RecordsTest, CurrencySumsStayWithinZeroAndTheLargestAmount) {
    struct Case {
        int start, add, stored;
    };
    // 30 - 50 would be -20 and is stored as 0; 2147483000 + 1000 would pass the largest int and is
    // stored as 2147483647. The smallest int is written as a subtraction because 2147483648 does
    // not fit an int literal.
    const Case cases[] = {
        {30, -50, 0}, {30, 20, 50}, {2147483000, 1000, 2147483647}, {5, -2147483647 - 1, 0}, {7, 0, 7}};
    Recorder<CurrencyChangedEvent> events;
    for (const auto& c : cases) {
        CurrencyData& currency = DataShortcut::Currency();
        currency.SetCurrency(CurrencyType::Coin, c.start);
        currency.AddCurrency(CurrencyType::Coin, c.add, false);
        EXPECT_EQ(currency.GetCurrency(CurrencyType::Coin), c.stored) << c.start << " + " << c.add;
        ASSERT_FALSE(events.seen.empty());
        // SetCurrency sends an event as well, so the last one seen has to be AddCurrency's. This
        // holds for the row that adds 0 too: a change of nothing is still announced, with both
        // quantities at 7.
        EXPECT_EQ(events.seen.back().lastQuantity, c.start);
        EXPECT_EQ(events.seen.back().quantity, c.stored);
        EXPECT_FALSE(events.seen.back().isInstant);
    }
    // SetCurrency stores its value as it is and is shown at once.
    DataShortcut::Currency().SetCurrency(CurrencyType::Gem, -4);
    // The floor of zero belongs to AddCurrency, so a negative amount can still be stored through
    // SetCurrency.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Gem), -4);
    EXPECT_TRUE(events.seen.back().isInstant);
}

TEST_F(RecordsTest, ATypeMissingFromTheMapCountsAsZero) {
    Recorder<CurrencyChangedEvent> currencies;
    Recorder<BoosterChangedEvent> boosters;
    DataShortcut::Currency().AddCurrency(CurrencyType::Money, 3, true);
    EXPECT_EQ(currencies.seen.back().lastQuantity, 0);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Money), 3);
    // Adding 0 to a booster still sends one event, whose old and new quantities agree.
    DataShortcut::Booster().AddBooster(BoosterType::MAGNET, 0, true);
    ASSERT_EQ(boosters.seen.size(), 1u);
    EXPECT_EQ(boosters.seen[0].lastQuantity, boosters.seen[0].quantity);
    EXPECT_EQ(DataShortcut::Booster().GetBooster(static_cast<BoosterType>(9)), 0);
    // The size is taken after both the add and the lookup of type 9, so an entry slipped in by
    // either would be counted.
    EXPECT_EQ(DataShortcut::Booster().Boosters().Size(), 5u);
}

TEST_F(RecordsTest, ClaimRewardsCreditsInOrderAndStopsAtAnUnknownKind) {
    // With the clock held at 12:00:00, the 1800 seconds of infinite lives below must end at
    // exactly 12:30:00.
    engine::WallClock::SetFixed(engine::DateTime(2024, 6, 1, 12, 0, 0));
    Recorder<OnRemoveAds> removed;
    // A default reward is already a Coin currency reward, so the first one needs just its currency
    // type and quantity changed.
    std::vector<RewardData> rewards(5);
    rewards[0].SetCurrencyType(CurrencyType::SpinTicket);
    rewards[0].Quantity = 2;
    rewards[1] = RewardData(RewardType::Booster, BoosterType::SHUFFLE, 3);
    rewards[2].RewardType = RewardType::InfiniteLive;
    rewards[2].Quantity = 1800;
    rewards[3].RewardType = RewardType::NoAds;
    rewards[4].RewardType = RewardType::Skin;
    // Comes before the claim so that the infinite-lives reward has a refill to end; IsRefilling is
    // checked afterwards.
    DataShortcut::Live().Refill(600);
    DataShortcut::ClaimRewards(rewards, true);
    // A second no-ads reward is accepted but sends no further OnRemoveAds, hence the single event
    // expected below.
    DataShortcut::ClaimRewards({rewards[3]}, true);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::SpinTicket), 2);
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::SHUFFLE), 3);
    EXPECT_EQ(DataShortcut::Live().InfiniteLiveEndTime(), engine::DateTime(2024, 6, 1, 12, 30, 0));
    EXPECT_FALSE(DataShortcut::Live().IsRefilling());
    EXPECT_TRUE(DataShortcut::Ads().isAdsRemoved);
    EXPECT_EQ(removed.seen.size(), 1u);
    EXPECT_TRUE(DataShortcut::SkinShop().JustRewardedNutIds.empty());

    // Claiming is not all or nothing: the 10 coins of the first reward are credited before kind 7
    // throws, and they stay credited. A caller that catches the exception and claims the same list
    // again would pay them twice.
    std::vector<RewardData> bad(2);
    bad[0].Quantity = 10;
    bad[1].RewardType = static_cast<RewardType>(7);
    EXPECT_THROW(DataShortcut::ClaimRewards(bad, false), std::out_of_range);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 10);
}

TEST_F(RecordsTest, RewardIdsFollowTheKindAtConstruction) {
    EXPECT_EQ(RewardData().Id(), "Currency_Coin");
    // The id stays the one the parameterless constructor formed.
    EXPECT_EQ(RewardData(RewardType::Booster, BoosterType::MAGNET, 1).Id(), "Currency_Coin");
    // A decoded reward carries the id from its text, Booster_UNDO here, and not the Currency_Coin
    // a default reward starts with.
    RewardData authored = Kestro::Json::Decode<RewardData>(
        Kestro::Json::Parse(R"({"_id":"Booster_UNDO","RewardType":1,"_boosterType":0,"Quantity":2})"));
    EXPECT_EQ(authored.Id(), "Booster_UNDO");
    EXPECT_EQ(authored.Quantity, 2);
}

TEST_F(RecordsTest, UnlockingASkinSendsItsEventOnlyWhenItIsNew) {
    DataShortcut::Level().SetLevel(6);
    SkinShopData& shop = DataShortcut::SkinShop();
    // This first call makes theme 15 new and sends the one event. The two repeats send none, yet
    // each still adds 15 to the just-rewarded list because their last argument is true.
    shop.UnlockSkin(SkinType::THEME, 15, false);
    shop.UnlockSkin(SkinType::THEME, 15, true);
    shop.UnlockSkin(SkinType::THEME, 15, true);
    shop.UnlockSkin(static_cast<SkinType>(5), 1, true);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name, "buy_item_background");
    ASSERT_TRUE(analytics->events[0].parameters.has_value());
    ASSERT_EQ(analytics->events[0].parameters->size(), 1u);
    EXPECT_EQ((*analytics->events[0].parameters)[0].name, "level");
    // The event carries the level counted from one: stored level 6 is reported as 7.
    EXPECT_EQ(std::get<std::int64_t>((*analytics->events[0].parameters)[0].value), 7);
    EXPECT_EQ(shop.JustRewardedThemeIds, (std::vector<int>{15, 15}));
    EXPECT_TRUE(shop.IsSkinUnlocked(SkinType::THEME, 15));
    EXPECT_FALSE(shop.IsSkinUnlocked(static_cast<SkinType>(5), 15));
    EXPECT_EQ(shop.GetSelectedId(static_cast<SkinType>(5)), -1);

    Recorder<OnSkinShopNotifyChanged> notices;
    // Id 99 was never rewarded, so nothing leaves the list, but the notice goes out all the same.
    shop.CheckoutJustRewardedSkin(SkinType::THEME, 99);
    shop.CheckoutJustRewardedSkin(SkinType::THEME, 15);
    // A checkout takes out one occurrence, not all of them: {15, 15} becomes {15}, and so
    // HasNotify stays true for 15.
    EXPECT_EQ(shop.JustRewardedThemeIds, (std::vector<int>{15}));
    ASSERT_EQ(notices.seen.size(), 2u);
    EXPECT_EQ(notices.seen[0].skinId, 99);
    EXPECT_TRUE(shop.HasNotify(SkinType::THEME, 15));
}

// A skin type outside the three is a caller's mistake: each change says so and changes nothing.
TEST_F(RecordsTest, AChangeWithAnUnknownSkinTypeIsLoggedAndChangesNothing) {
    const auto unknown = static_cast<SkinType>(5);
    struct Case {
        const char* operation;
        void (*change)(SkinShopData&, SkinType);
    };
    const Case cases[] = {
        {"UnlockSkin", [](SkinShopData& shop, SkinType type) { shop.UnlockSkin(type, 7, true); }},
        {"Use", [](SkinShopData& shop, SkinType type) { shop.Use(type, 7); }},
        {"CheckoutJustRewardedSkin", [](SkinShopData& shop, SkinType type) { shop.CheckoutJustRewardedSkin(type, 7); }},
    };
    SkinShopData& shop = DataShortcut::SkinShop();
    // The cases use the same id 7. If an unknown type fell through to the nuts, unlocking would
    // add a second 7 to the just-rewarded list and a checkout would remove the one there, and the
    // comparisons below would show it.
    shop.UnlockSkin(SkinType::NUT, 7, true);
    // This must be a copy; a reference would compare the record with itself.
    const SkinShopData before = shop;
    for (const auto& c : cases) {
        // Emptied for each case, since the messages are compared as a whole and must hold exactly
        // one error.
        console->Clear();
        c.change(shop, unknown);
        EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
                  std::vector<std::string>{std::string("SkinShopData.") + c.operation +
                                           ": skin type 5 is none of NUT, BOLT, THEME"});
        EXPECT_EQ(shop.UnlockedNutIds, before.UnlockedNutIds) << c.operation;
        EXPECT_EQ(shop.JustRewardedNutIds, before.JustRewardedNutIds) << c.operation;
        EXPECT_EQ(shop.SelectedNutId(), before.SelectedNutId()) << c.operation;
        EXPECT_EQ(shop.SelectedBoltId(), before.SelectedBoltId()) << c.operation;
        EXPECT_EQ(shop.SelectedThemeId(), before.SelectedThemeId()) << c.operation;
    }
    console->Clear();
    shop.UnlockSkin(SkinType::BOLT, 8, false);
    EXPECT_TRUE(console->Messages(engine::ConsoleEntryType::Error).empty());
}

TEST_F(RecordsTest, WithoutAnalyticsAnUnlockStillHappens) {
    // SetUp has already started services, so taking analytics away needs a new run.
    NextRun(/*withRemote=*/true, /*withAnalytics=*/false);
    DataShortcut::SkinShop().UnlockSkin(SkinType::NUT, 4, false);
    EXPECT_TRUE(DataShortcut::SkinShop().IsSkinUnlocked(SkinType::NUT, 4));
}

TEST_F(RecordsTest, BoosterGuidesFollowTheUnlockLevelsInBoosterOrder) {
    TutorialData& tutorial = DataShortcut::Tutorial();
    // Starts at a value the call must overwrite: the out parameter is set to UNDO even when the
    // answer is false.
    BoosterType booster = BoosterType::MAGNET;
    EXPECT_FALSE(tutorial.IsBoosterNecessary(booster));
    EXPECT_EQ(booster, BoosterType::UNDO);

    // At the level of the shuffle guide the undo guide is still open, and the earlier booster is
    // offered first.
    DataShortcut::Level().SetLevel(tutorial.GetLevelGuiding(Step::GUIDE_SHUFFLE));
    EXPECT_TRUE(tutorial.IsBoosterNecessary(booster));
    EXPECT_EQ(booster, BoosterType::UNDO);
    tutorial.Save(Step::GUIDE_UNDO);
    // Saving a step again does not add it twice, so these four Save calls leave three passed
    // steps.
    tutorial.Save(Step::GUIDE_UNDO);
    tutorial.Save(Step::GUIDE_MORE_SLOTS);
    EXPECT_TRUE(tutorial.IsBoosterNecessary(booster));
    EXPECT_EQ(booster, BoosterType::SHUFFLE);
    tutorial.Save(Step::GUIDE_SHUFFLE);
    EXPECT_FALSE(tutorial.IsBoosterNecessary(booster));
    EXPECT_EQ(tutorial.PassedSteps().size(), 3u);
    EXPECT_THROW(tutorial.GetLevelGuiding(static_cast<Step>(4)), std::out_of_range);
}

TEST_F(RecordsTest, VipClaimsCountByLocalCalendarDay) {
    VipAccessData& vip = DataShortcut::VipAccess();
    engine::WallClock::SetFixed(engine::DateTime(2024, 6, 1, 23, 59, 0));
    EXPECT_FALSE(vip.IsClaimedToday());
    vip.Claim();
    EXPECT_TRUE(vip.IsClaimedToday());
    // 23:59:00 plus 120 seconds is 00:01 on 2 June. Two minutes are enough for a new claim because
    // the date decides, not the time passed.
    engine::WallClock::Advance(engine::TimeSpan::FromSeconds(120));
    EXPECT_FALSE(vip.IsClaimedToday());
    // A clock set back to an earlier date gives no second claim.
    vip.Claim();
    engine::WallClock::SetFixed(engine::DateTime(2024, 5, 31, 10, 0, 0));
    EXPECT_TRUE(vip.IsClaimedToday());
    // The latest claim was made on 2 June, so the first instant of 3 June already allows another.
    engine::WallClock::SetFixed(engine::DateTime(2024, 6, 3, 0, 0, 0));
    EXPECT_FALSE(vip.IsClaimedToday());
}

TEST_F(RecordsTest, LevelsAndFlowersOnlyMoveAsTold) {
    EXPECT_EQ(DataShortcut::Level().CompleteLevel(), 1);
    EXPECT_EQ(DataShortcut::Level().CompleteLevel(), 2);
    HomeBuildingData& home = DataShortcut::HomeBuilding();
    home.AddFlower(3);
    // 3 - 5 would leave -2 flowers; the count stops at 0.
    home.AddFlower(-5);
    EXPECT_EQ(home.Flower(), 0);
}

TEST_F(RecordsTest, SavedMissionsLeaveTheirIconOut) {
    Kestro::DailyTarget::DailyTargetData& targets = DataShortcut::DailyTarget();
    targets.DailyTargetItemData.push_back(
        Kestro::Services::ServiceContainer::Get<Kestro::Services::DefinitionService>().DailyTarget().entries.at(0));
    // The icon has to be present in memory, or its absence from the saved text would prove
    // nothing.
    ASSERT_FALSE(targets.DailyTargetItemData[0].icon.empty());
    Pause();
    // The full text is compared, so a renamed, added or reordered field fails here too.
    EXPECT_EQ(
        SavedText("DailyTargetData"),
        R"({"starInProgress":0,"starMax":0,"DailyTargetItemData":[{"id":1,"priority":0,"missionKey":0,)"
        R"("additionalType":0,"additionalColor":null,"description":"Use {0} boosters","progress":0,)"
        R"("winStreakCount":0,"isClaimed":false,"isCompleted":false,"targets":{"require":3,"trophy":2}}],"SavedDate":0})");
}

TEST_F(RecordsTest, FillStatusMapsAreSavedWithDecimalPartKeysAndItemPairs) {
    HomeBuildingData& home = DataShortcut::HomeBuilding();
    home.FillStatus.resize(2);
    // Key 3 is set before key 0 on purpose: the map keeps insertion order through a save and a
    // load, so 3 comes back first.
    home.FillStatus[0].Set(3, {12, 1.15f});
    home.FillStatus[0].Set(0, {1, 0.25f});
    NextRun();
    // Asked for again because home refers to the record of the run that NextRun ended.
    const auto& read = DataShortcut::HomeBuilding().FillStatus;
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].Size(), 2u);
    EXPECT_EQ(read[0].Items()[0].first, 3);
    EXPECT_EQ(read[0].Items()[0].second, std::make_pair(12, 1.15f));
    Pause();
    // The float 1.15f must be written as 1.15 and not as the longer digits it has when widened to
    // double. The second, empty map is saved as {}.
    EXPECT_NE(SavedText("HomeBuildingData")
                  ->find(R"("FillStatus":[{"3":{"Item1":12,"Item2":1.15},"0":{"Item1":1,"Item2":0.25}},{}])"),
              std::string::npos);
}

}  // namespace
