// The VIP rewards and rating popups through the real UI service and the pointer path.
#include "features/vipaccess/VipAndRatingPopups.h"

#include <gtest/gtest.h>

#include "framework/neighbours/NativeScreen.h"
#include "platform/loop/Application.h"
#include "platform/loop/WallClock.h"
#include "support/MetaPopupWorld.h"

using namespace testing_support;
using Kestro::UI::UIPopupRating;

namespace {

class VipAndRatingPopupsTest : public MetaPopupWorld {
protected:
    // The base world is set up first. The opened addresses and the current screen are static and
    // would carry over from an earlier test, while the rating test counts addresses from zero and
    // expects the screen to change from NORMAL.
    void SetUp() override {
        MetaPopupWorld::SetUp();
        engine::Application::Reset();
        Kestro::Ads::NativeScreen::SetCurrentScreen(Kestro::Ads::NativeScreenTypes::NORMAL);
    }
};

}  // namespace

TEST_F(VipAndRatingPopupsTest, TheVipRewardsAreClaimedOnceADayUnchanged) {
    DataShortcut::VipAccess().SetIsSubscribed(true);
    // A copy, not a reference: it keeps the amounts as they were before the claim. The end of the
    // test reads the definition again and compares, which shows that paying out does not write
    // into the shared data.
    const auto rewards = Core::Definition().VipAccess().dailyRewards;
    ASSERT_FALSE(rewards.empty());
    LoadPopups();
    OpenPopup("PopupVipAccessRewards", 30);
    Tap("PopupVipAccessRewards", "_claimButton");
    // The second tap comes with no frames stepped in between, as in a quick double tap, and must
    // not pay again.
    Tap("PopupVipAccessRewards", "_claimButton");
    StepFrames(30);
    EXPECT_FALSE(Open("PopupVipAccessRewards"));
    EXPECT_TRUE(DataShortcut::VipAccess().IsClaimedToday());
    for (const RewardData& r : rewards) {
        // Infinite lives have no amount to count, so only the state is checked and the comparison
        // below is skipped.
        if (r.RewardType == RewardType::InfiniteLive) {
            EXPECT_TRUE(DataShortcut::Live().IsInfinite());
            continue;
        }
        // The whole holding is compared, not a gain. This works because the player starts with
        // none of these and no two rewards are of the same kind; a second reward of one kind would
        // raise the holding above either quantity.
        const int owned = r.RewardType == RewardType::Booster ? Boosters(r.BoosterType())
                                                              : DataShortcut::Currency().GetCurrency(r.CurrencyType());
        EXPECT_EQ(owned, r.Quantity) << r.Id() << ": credited once, as authored";
    }
    const auto& after = Core::Definition().VipAccess().dailyRewards;
    ASSERT_EQ(after.size(), rewards.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].Quantity, rewards[i].Quantity);
}

TEST_F(VipAndRatingPopupsTest, TheVipClaimPaysOnceACalendarDateHoweverOftenThePopupOpens) {
    DataShortcut::VipAccess().SetIsSubscribed(true);
    const auto rewards = Core::Definition().VipAccess().dailyRewards;
    ASSERT_FALSE(rewards.empty());
    LoadPopups();
    // Adds up coins, gems and boosters into one figure, in 64 bits so that the sum of several int
    // counters cannot overflow. Any payment in these kinds raises it; infinite lives are not
    // included.
    auto wealth = [this] {
        std::int64_t total = 0;
        for (CurrencyType type : {CurrencyType::Coin, CurrencyType::Gem})
            total += DataShortcut::Currency().GetCurrency(type);
        for (BoosterType type : AllBoosterTypes) total += Boosters(type);
        return total;
    };
    // The popup has to close after the tap whether or not anything was paid, so this check holds
    // for the refused claims too.
    auto claim = [this] {
        OpenPopup("PopupVipAccessRewards", 30);
        Tap("PopupVipAccessRewards", "_claimButton");
        StepFrames(60);
        EXPECT_FALSE(Open("PopupVipAccessRewards"));
    };
    // Read once before the clock is touched, so that the shifts of -3 and +1 days below both count
    // from the date of the first claim.
    const engine::DateTime today = engine::DateTime::Now();
    claim();
    const std::int64_t once = wealth();
    // Without a real first payment the equalities that follow would hold with nothing ever paid,
    // so the test stops here.
    ASSERT_GT(once, 0);
    claim();
    claim();
    EXPECT_EQ(wealth(), once) << "opened three times on one date, paid once";

    // An earlier date also differs from the date of the last claim, so a rule that only asked for
    // a different date would pay here. The claim must require a later one.
    engine::WallClock::SetFixed(today.AddDays(-3));
    claim();
    EXPECT_EQ(wealth(), once) << "a clock set back pays nothing";

    engine::WallClock::SetFixed(today.AddDays(1));
    claim();
    EXPECT_GT(wealth(), once) << "the next date pays again";
}

TEST_F(VipAndRatingPopupsTest, RatingOpensTheStorePageAndRemembersIt) {
    struct Case {
        const char* button;
        bool rated;
    };
    DataShortcut::VipAccess().SetIsSubscribed(true);
    LoadPopups();
    // The order matters: the rated flag and the list of opened addresses last through the loop.
    // Closing goes first and must leave false and 0, then rating leaves true and 1.
    for (const Case& c : {Case{"_closeButton", false}, Case{"_rateButton", true}}) {
        SCOPED_TRACE(c.button);
        OpenPopup("Rating", 30);
        EXPECT_NE(Widget("Rating", "_vipIcon"), nullptr) << "a subscriber sees the badge";
        Tap("Rating", c.button);
        StepFrames(30);
        EXPECT_FALSE(Open("Rating"));
        EXPECT_EQ(DataShortcut::Rating().alreadyRated, c.rated);
        EXPECT_EQ(engine::Application::OpenedUrls().size(), c.rated ? 1u : 0u);
    }
    EXPECT_EQ(engine::Application::OpenedUrls().back(),
              "https://play.google.com/store/apps/details?id=com.kestro.petalpaint");
    EXPECT_TRUE(console->Contains("Opened page https://play.google.com/store/apps/details?id=com.kestro.petalpaint"))
        << "recorded and logged";
    EXPECT_EQ(Kestro::Ads::NativeScreen::CurrentScreen(), Kestro::Ads::NativeScreenTypes::RATING);
}

// StorePage takes the settings as JSON text and gives the address joined with the identifier, or
// nothing when either part is unfit. Damaged JSON also has to end in nothing instead of an
// exception.
TEST_F(VipAndRatingPopupsTest, TheStorePageIsAFixedHttpsAddressAndAPlainIdentifier) {
    struct Case {
        const char* settings;
        std::optional<std::string> page;
    };
    // Each refused row differs from a good one in one respect: the scheme, a missing host, a blank
    // in the address, an identifier with characters that would add another query parameter, an
    // empty one, a number in place of text, and JSON that breaks off.
    const Case cases[] = {
        {R"({"storePageUrl":"https://store.example/app?id=","applicationIdentifier":"com.a_b.c1"})",
         "https://store.example/app?id=com.a_b.c1"},
        {R"({"storePageUrl":"http://store.example/app?id=","applicationIdentifier":"com.a"})", std::nullopt},
        {R"({"storePageUrl":"javascript:alert(1)//","applicationIdentifier":"com.a"})", std::nullopt},
        {R"({"storePageUrl":"https://","applicationIdentifier":"com.a"})", std::nullopt},
        {R"({"storePageUrl":"https://store.example/ x","applicationIdentifier":"com.a"})", std::nullopt},
        {R"({"storePageUrl":"https://store.example/?id=","applicationIdentifier":"com.a&ref=evil"})", std::nullopt},
        {R"({"storePageUrl":"https://store.example/?id=","applicationIdentifier":""})", std::nullopt},
        {R"({"storePageUrl":"https://store.example/?id=","applicationIdentifier":7})", std::nullopt},
        {R"({"storePageUrl":)", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(UIPopupRating::StorePage(c.settings), c.page) << c.settings;
    EXPECT_EQ(UIPopupRating::StorePage(R"({"applicationIdentifier":")" + std::string(151, 'a') + R"("})"),
              std::nullopt);
}
