// The lucky wheel popup through the real UI service and the pointer path: the draw and the turn,
// the free ticket every 12 hours, tickets bought for coins or a video.
#include "features/luckywheel/UILuckyWheelPopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Random.h"
#include "support/EventRecorder.h"
#include "support/MetaPopupWorld.h"
#include "ui/widgets/UICurrency.h"

using namespace testing_support;
using Kestro::LuckyWheel::LuckyWheelSpinEvent;
using Kestro::LuckyWheel::UILuckyWheelPopup;

namespace {

// Time is counted in frames at 50 to the second, so the frame constants below turn the popup's own
// durations into steps and follow them when they change. The tests share the player record behind
// DataShortcut, and SpinOnce holds the checks for one complete spin.
class LuckyWheelPopupTest : public MetaPopupWorld {
protected:
    static constexpr const char* Id = "PopupLuckySpin";
    // The turn, the pause, the settle, and a frame or two.
    static constexpr int SpinFrames =
        static_cast<int>((UILuckyWheelPopup::DURATION_ROTATE + UILuckyWheelPopup::TurnBackDelay +
                          UILuckyWheelPopup::TurnBackLength) *
                         50) +
        3;
    // The first ticket's wait and flight.
    static constexpr int TicketFrames =
        static_cast<int>((UILuckyWheelPopup::FirstTicketDelay + UILuckyWheelPopup::TicketEmitDelay +
                          UILuckyWheelPopup::TicketFlightLength) *
                         50) +
        5;

    UILuckyWheelPopup* Popup() const { return Panel<UILuckyWheelPopup>(Id); }
    auto& Wheel() { return DataShortcut::LuckyWheel(); }
    // A player past level 1 whose first free ticket came long ago and whose next one is due in
    // that many seconds (negative: already due).
    void Granted(double nextInSeconds) {
        DataShortcut::Level().SetLevel(3);
        Wheel().FirstSpinTicketGranted = true;
        Wheel().NextSpinDate = engine::DateTime::Now().AddSeconds(nextInSeconds);
    }
    // Defined outside the class and returning void, as the ASSERT macros inside it need. A failed
    // ASSERT leaves only this helper, and the calling test goes on with its next line.
    void SpinOnce(bool withRewardsPopup);
    float WheelAngle() const {
        // fmod keeps the sign of its first argument, so a wheel turned clockwise can give a
        // negative rest. -30 stays -30 and becomes 330 here, while 750 becomes 30; the result lies
        // from 0 up to 360 and can be compared with slot angles.
        float z = std::fmod(Popup()->wheel->LocalEulerAngles().z, 360.0f);
        return z < 0.0f ? z + 360.0f : z;
    }
};

}  // namespace

// Pins the two pure lookups without opening a popup. The lower edge belongs to the slot that
// begins there: 0.1249 is still slot 0 and 0.125 is slot 1. 1.0 times eight would give index 8,
// one past the last slot, so it has to be held at 7.
TEST_F(LuckyWheelPopupTest, EachDrawHasOneSlotAndTheArrowFlicksAtTheBorders) {
    struct Draw {
        float r;
        int slot;
    };
    // Equal eighths; r = 1 falls on the last slot instead of on none.
    for (const Draw& d :
         {Draw{0.0f, 0}, Draw{0.1249f, 0}, Draw{0.125f, 1}, Draw{0.5f, 4}, Draw{0.999f, 7}, Draw{1.0f, 7}})
        EXPECT_EQ(UILuckyWheelPopup::SlotOfDraw(d.r), d.slot) << d.r;
    struct Point {
        float angle;
        int border;
    };
    // A border stands at each multiple of 45 degrees and is felt only in the 8 degrees after it.
    // 142.9 is 7.9 past border 3, 143.0 is already out of reach and gives -1, and 359.9 gives -1
    // because it lies before border 0, not after it. Negative angles wrap first: -45 is 315, which
    // is border 7.
    for (const Point& p : {Point{135.0f, 3}, Point{142.9f, 3}, Point{143.0f, -1}, Point{0.0f, 0}, Point{359.9f, -1},
                           Point{-45.0f, 7}, Point{315.0f + 7.9f, 7}})
        EXPECT_EQ(UILuckyWheelPopup::PointAt(p.angle), p.border) << p.angle;
}

TEST_F(LuckyWheelPopupTest, TheSlotsStandRoundTheWheelWithTheirAmounts) {
    LoadPopups();
    auto* wheel = Popup()->wheel;
    const auto& slots = Core::Definition().LuckyWheel().luckySpinItemData;
    ASSERT_EQ(wheel->ChildCount(), 8);
    for (int i = 0; i < 8; ++i) {
        auto* view = wheel->GetChild(i);
        // The slots run clockwise while the angle of cos and sin grows counterclockwise, hence the
        // subtraction from 360. Slot 0 gives 427.5, the same as 67.5 degrees, so x is about 110.2
        // and y about 266.1; slot 1 gives 22.5. Turning the wheel by 22.5 brings slot 0 to 90,
        // straight up.
        const double a = (360.0 - (45.0 * i - 90.0 + 22.5)) * 3.14159265358979 / 180.0;
        EXPECT_NEAR(view->LocalPosition().x, 288.0 * std::cos(a), 1e-3) << i;
        EXPECT_NEAR(view->LocalPosition().y, 288.0 * std::sin(a), 1e-3) << i;
        EXPECT_EQ(view->GetChild(0)->gameObject()->GetComponent<engine::Text>()->GetText(),
                  std::to_string(slots[static_cast<size_t>(i)].rewardAmount));
        EXPECT_EQ(view->gameObject()->GetComponent<engine::Image>()->GetSprite()->name,
                  slots[static_cast<size_t>(i)].icon);
    }
    // Slot 0 sits under the arrow at its settle angle.
    EXPECT_FLOAT_EQ(UILuckyWheelPopup::SettleAngle(0) + 67.5f, 90.0f);
}

// One spin with one ticket, its prize shown in the rewards popup or, without one, credited.
void LuckyWheelPopupTest::SpinOnce(bool withRewardsPopup) {
    // The next free ticket is an hour away, so the one ticket set below is the only one the spin
    // can use and the count of 0 after the tap is exact.
    Granted(3600);
    DataShortcut::Currency().SetCurrency(CurrencyType::SpinTicket, 1);
    // The list outlives a single call, and the check for exactly one shown reward needs it empty
    // at the start.
    rewardsShown.clear();
    OpenPopup(Id, 40);
    Recorder<LuckyWheelSpinEvent> spins;
    const int coins = Coins();
    // The order has to match the numeric values of BoosterType, because the prize check further
    // down indexes this array with the slot's booster type cast to int.
    const int boosters[] = {Boosters(BoosterType::UNDO), Boosters(BoosterType::MORE_SLOTS),
                            Boosters(BoosterType::SHUFFLE), Boosters(BoosterType::MAGNET)};
    Tap(Id, "btnSpin");
    // The prize is settled by the tap, before the wheel has turned; the animation only leads to
    // it. The ticket is spent and the event sent at the same moment, so the checks below come
    // before any StepFrames.
    ASSERT_NE(Popup()->Drawn(), nullptr);
    EXPECT_EQ(Tickets(), 0);
    EXPECT_EQ(spins.seen.size(), 1u);
    EXPECT_FALSE(Popup()->btnSpin->Interactable()) << "no ticket left";
    Tap(Id, "btnSpin");
    EXPECT_EQ(spins.seen.size(), 1u) << "one spin at a time";
    StepFrames(100);
    Tap(Id, "btnClose");
    StepFrames(20);
    EXPECT_TRUE(Open(Id)) << "the close button waits for the spin";

    // The 100 and 20 frames stepped above are taken off, so the whole count since the spin began
    // comes to SpinFrames and the wheel has just settled.
    StepFrames(SpinFrames - 120);
    const auto& slots = Core::Definition().LuckyWheel().luckySpinItemData;
    // Drawn points into the definition's own slot list, so subtracting the start of that list
    // gives the slot's index. This holds only while both pointers belong to the same container.
    const auto index = static_cast<int>(Popup()->Drawn() - slots.data());
    EXPECT_NEAR(WheelAngle(), UILuckyWheelPopup::SettleAngle(index), 0.01f);
    const auto& slot = slots[static_cast<size_t>(index)];
    // The rewards popup comes over the wheel once the wheel has stepped back (HISTORY).
    StepFrames(15);
    if (withRewardsPopup) {
        ASSERT_EQ(rewardsShown.size(), 1u);
        ASSERT_EQ(rewardsShown[0].size(), 1u);
        EXPECT_EQ(rewardsShown[0][0].RewardType, slot.type);
        EXPECT_EQ(rewardsShown[0][0].Quantity, slot.rewardAmount);
        EXPECT_EQ(Coins(), coins) << "the rewards popup credits it";
    } else if (slot.type == RewardType::Currency && slot.currencyType == CurrencyType::Coin) {
        EXPECT_EQ(Coins() - coins, slot.rewardAmount);
    } else if (slot.type == RewardType::Booster) {
        // Measured as a gain over the count taken before the spin, since the caller may spin
        // several times and earlier prizes stay in the record.
        EXPECT_EQ(Boosters(slot.boosterType) - boosters[static_cast<int>(slot.boosterType)], slot.rewardAmount);
    } else if (slot.type == RewardType::InfiniteLive) {
        EXPECT_TRUE(DataShortcut::Live().IsInfinite());
    }
    EXPECT_TRUE(Popup()->IsSpinning()) << "a second after the result";
    // With the 15 frames above this makes 55, or 1.1 seconds after the result, just past the
    // second for which the popup still counts as spinning.
    StepFrames(40);
    EXPECT_FALSE(Popup()->IsSpinning());
    if (withRewardsPopup) {
        Tap("Rewards", "_closeButton");
        StepFrames(30);
        ASSERT_TRUE(Open(Id)) << "back after the rewards popup";
    }
    // The same button that was ignored during the turn has to work now. The popup must also end up
    // closed so that the next SpinOnce can open it afresh.
    Tap(Id, "btnClose");
    StepFrames(20);
    EXPECT_FALSE(Open(Id));
}

TEST_F(LuckyWheelPopupTest, ASpinSpendsTheTicketAndItsPrizeShowsInTheRewardsPopup) {
    LoadPopups(true);
    SpinOnce(true);
}

TEST_F(LuckyWheelPopupTest, ASpinsPrizeIsCreditedWhenNoRewardsPopupIsLoaded) {
    LoadPopups(false);
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        // Seeding makes the draw of each round repeatable, and the trace above puts the seed into
        // a failure message.
        engine::Random::InitState(seed);
        SpinOnce(false);
    }
}

TEST_F(LuckyWheelPopupTest, TheTurnGoesEightTimesRoundClockwiseOntoAPointOfTheDrawnSlot) {
    Granted(3600);
    DataShortcut::Currency().SetCurrency(CurrencyType::SpinTicket, 3);
    LoadPopups(false);
    OpenPopup(Id, 40);
    for (int spin = 0; spin < 3; ++spin) {
        const float start = WheelAngle();
        Tap(Id, "btnSpin");
        const auto& slots = Core::Definition().LuckyWheel().luckySpinItemData;
        // Kept as a float for the angle sums below. Slot 3 covers 135 to 180 degrees: the turn may
        // stop anywhere in that span, and the settle then brings the wheel to its middle, 157.5.
        const auto index = static_cast<float>(Popup()->Drawn() - slots.data());
        // The turn alone: the settle waits a quarter second after it.
        StepFrames(static_cast<int>(UILuckyWheelPopup::DURATION_ROTATE * 50) + 2);
        const float z = Popup()->wheel->LocalEulerAngles().z;
        const float landed = WheelAngle();
        EXPECT_GE(landed, 45.0f * index - 0.01f) << spin;
        EXPECT_LE(landed, 45.0f * index + 45.0f + 0.01f) << spin;
        (void)z;
        const float turned = 2880.0f + start - landed;
        EXPECT_GE(turned, 2520.0f - 0.01f);
        EXPECT_LE(turned, 3240.0f + 0.01f);
        // Long enough for the settle and for the second in which the popup still counts as
        // spinning; a tap made earlier would be ignored and the next round would read the old
        // draw.
        StepFrames(SpinFrames + 60);
        EXPECT_NEAR(WheelAngle(), 45.0f * index + 22.5f, 0.01f) << spin;
    }
}

TEST_F(LuckyWheelPopupTest, TheFirstOpeningGivesAFreeTicketAndStartsTheCountdown) {
    DataShortcut::Level().SetLevel(1);
    LoadPopups();
    OpenPopup(Id, 10);
    // Widget gives null for a button that is not on show. The first ticket is handed out without a
    // claim, so no button may appear.
    EXPECT_EQ(Widget(Id, "btnClaimFreeTicket"), nullptr);
    EXPECT_EQ(Label(Id, "textTimer"), "<color=yellow>Free Ticket Now</color>");
    // Opened again before it lands: still one ticket.
    Core::ClosePanel(Id);
    StepFrames(15);
    OpenPopup(Id, 10);
    StepFrames(TicketFrames);
    EXPECT_EQ(Tickets(), 1);
    EXPECT_TRUE(Wheel().FirstSpinTicketGranted);
    // 43200 seconds are twelve hours. The two seconds of tolerance take up the time that passes
    // between setting the date and reading it here.
    EXPECT_NEAR((Wheel().NextSpinDate - engine::DateTime::Now()).TotalSeconds(), 43200.0, 2.0);
    StepFrames(60);
    // rfind with position 0 tests only whether the text begins with the prefix. The seconds are
    // left out because they depend on how many frames have run.
    EXPECT_EQ(Label(Id, "textTimer").rfind("Free in <br>11h:59m:", 0), 0u) << Label(Id, "textTimer");
    StepFrames(200);
    EXPECT_EQ(Tickets(), 1);
}

TEST_F(LuckyWheelPopupTest, ADueFreeTicketIsClaimedOnceInTwelveHours) {
    Granted(-5);
    LoadPopups();
    OpenPopup(Id, 40);
    ASSERT_NE(Widget(Id, "btnClaimFreeTicket"), nullptr);
    // A due ticket shows a full bar: 43200 is the whole twelve-hour wait in seconds.
    EXPECT_FLOAT_EQ(Popup()->sliderCountDown->Value(), 43200.0f);
    EXPECT_EQ(Label(Id, "textTimer"), "<color=yellow>Claim Free Ticket Now</color>");
    Tap(Id, "btnClaimFreeTicket");
    EXPECT_EQ(Widget(Id, "btnClaimFreeTicket"), nullptr);
    StepFrames(TicketFrames);
    EXPECT_EQ(Tickets(), 1);
    EXPECT_EQ(Label(Id, "textTimer").rfind("Free in <br>11h:59m:", 0), 0u) << Label(Id, "textTimer");
    // Eleven hours on, the button has not come back; past twelve it has.
    engine::WallClock::Advance(engine::TimeSpan::FromSeconds(11 * 3600));
    // Gives the popup time to notice the moved clock. Of the twelve hours, eleven are gone and a
    // few seconds more, so the label reads 59 minutes and not a full hour.
    StepFrames(60);
    EXPECT_EQ(Widget(Id, "btnClaimFreeTicket"), nullptr);
    EXPECT_EQ(Label(Id, "textTimer").rfind("Free in <br>00h:59m:", 0), 0u) << Label(Id, "textTimer");
    engine::WallClock::Advance(engine::TimeSpan::FromSeconds(3600));
    StepFrames(60);
    EXPECT_NE(Widget(Id, "btnClaimFreeTicket"), nullptr);
}

TEST_F(LuckyWheelPopupTest, AtTheEndOfTimeTheFreeTicketComesOnceAndAFullCounterStaysFull) {
    engine::WallClock::SetFixed(engine::DateTime::MaxValue().AddSeconds(-10));
    Granted(-5);
    // One more ticket would overflow an int, so adding the claimed one has to stop at the limit.
    DataShortcut::Currency().SetCurrency(CurrencyType::SpinTicket, std::numeric_limits<int>::max());
    LoadPopups();
    OpenPopup(Id, 40);
    ASSERT_NE(Widget(Id, "btnClaimFreeTicket"), nullptr);
    Tap(Id, "btnClaimFreeTicket");
    StepFrames(TicketFrames);
    EXPECT_EQ(Tickets(), std::numeric_limits<int>::max()) << "saturates, never wraps";
    EXPECT_TRUE(Popup()->btnSpin->Interactable());
    // "Now" and "now + 12 h" both stand at the largest date from here on: nothing is due again.
    for (int second = 0; second < 25; ++second) {
        // The clock began 10 seconds before the largest date, and these 25 rounds of a second each
        // run well beyond that, checking the button every time.
        StepFrames(50);
        EXPECT_EQ(Widget(Id, "btnClaimFreeTicket"), nullptr) << second;
    }
    Core::ClosePanel(Id);
    StepFrames(40);
    OpenPopup(Id, 40);
    EXPECT_EQ(Widget(Id, "btnClaimFreeTicket"), nullptr) << "nor on the next opening";
}

TEST_F(LuckyWheelPopupTest, BoughtTicketsCountAtOnceAndPushTheNextFreeOne) {
    struct Case {
        const char* what;
        int coins;
        const char* button;
        bool videoLoaded;
        int tickets;
        int coinsLeft;
    };
    // The price is 250 coins, tested at the limit and one below it; a refused purchase must leave
    // the 249 coins untouched.
    const Case cases[] = {
        {"exactly 250 coins", 250, "btnAddByTicket", true, 1, 0},
        {"249 coins", 249, "btnAddByTicket", true, 0, 249},
        {"a watched video", 0, "btnAddByAds", true, 1, 0},
        {"no video loaded", 0, "btnAddByAds", false, 0, 0},
    };
    LoadPopups();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the free ticket one hour off, so finding it twelve hours off later
        // shows that the purchase itself moved the date.
        Granted(3600);
        DataShortcut::Currency().SetCurrency(CurrencyType::Coin, c.coins);
        DataShortcut::Currency().SetCurrency(CurrencyType::SpinTicket, 0);
        ads->loaded = c.videoLoaded;
        OpenPopup(Id, 40);
        // The ticket counter's add button opens the add-ticket panel.
        Core::Event().Fire(OnClickAddCurrencyButton{CurrencyType::SpinTicket, nullptr});
        StepFrames(20);
        Tap(Id, c.button);
        // The button is compared as a std::string because == on two char pointers would compare
        // addresses. Finish(true) reports the video as watched, which makes sense only when one
        // was loaded and started.
        if (c.videoLoaded && std::string(c.button) == "btnAddByAds") ads->Finish(true);
        // A single frame is far too short for the ticket's flight, so a count that is right here
        // was credited by the purchase and not by the landing.
        StepFrames(1);
        EXPECT_EQ(Tickets(), c.tickets) << "counted when bought, not when it lands";
        EXPECT_EQ(Coins(), c.coinsLeft);
        if (c.tickets == 1) {
            EXPECT_NEAR((Wheel().NextSpinDate - engine::DateTime::Now()).TotalSeconds(), 43200.0, 1.0);
            EXPECT_TRUE(Popup()->btnSpin->Interactable());
        }
        if (!c.videoLoaded) {
            StepFrames(40);
            EXPECT_TRUE(Open("PopupMessage")) << "the no-ads message";
        }
        StepFrames(60);
        EXPECT_EQ(Tickets(), c.tickets) << "the flight adds nothing more";
        // The message is dismissed before the wheel popup is closed, so that the next case does
        // not start with it still open.
        if (!c.videoLoaded) Tap("PopupMessage", "_okayButton");
        StepFrames(40);
        Core::ClosePanel(Id);
        StepFrames(20);
    }
}
