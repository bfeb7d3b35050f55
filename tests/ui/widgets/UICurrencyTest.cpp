// The currency counter and the progress slider on a real screen: amounts as shown, instant and
// counted changes, the add button through the pointer path, and the slider's tweens.
#include "ui/widgets/UICurrency.h"

#include <gtest/gtest.h>

#include "platform/ui/Slider.h"
#include "support/EventRecorder.h"
#include "support/RewardWorld.h"
#include "ui/widgets/NumberFormat.h"
#include "ui/widgets/UISlider.h"

using namespace testing_support;
namespace UI = Kestro::UI;

namespace {
class UICurrencyTest : public RewardWorld {
protected:
    std::string Shown() const { return Screen()->coin->_quantityText->GetText(); }
};
}  // namespace

TEST(NumberFormatTest, WholeNumbersWithCommaGroupsRoundedHalfAwayFromZero) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{2500000, "2,500,000"}, Case{-1234, "-1,234"},
          Case{57.4, "57"}, Case{57.5, "58"}, Case{-0.4, "0"}, Case{2147483647, "2,147,483,647"}})
        EXPECT_EQ(UI::FormatN0(c.value), c.text) << c.value;
}

TEST_F(UICurrencyTest, InstantChangesShowAtOnceAndRewardsCountUpFromTheAmountReached) {
    LoadAll();
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 2500000);
    OpenScreen();
    EXPECT_EQ(Shown(), "2,500,000");
    // Spending is instant: shown at once, no count.
    DataShortcut::Currency().AddCurrency(CurrencyType::Coin, -500000, true);
    EXPECT_EQ(Shown(), "2,000,000");
    // An instant change of another currency refreshes too.
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 1000);
    DataShortcut::Currency().AddCurrency(CurrencyType::Gem, 1, true);
    EXPECT_EQ(Shown(), "1,000");
    // A credit that is not instant waits for the particles.
    DataShortcut::Currency().AddCurrency(CurrencyType::Coin, 1000, false);
    EXPECT_EQ(Shown(), "1,000");

    UI::UICurrency* coin = Screen()->coin;
    coin->OnRewardReachedTarget(1000);
    StepFrames(25);  // half of the one-second count
    const int reached = coin->CurrentQuantity();
    EXPECT_GT(reached, 1000);
    EXPECT_LT(reached, 2000);
    // A second arrival within the second restarts from the amount reached, to the same total.
    coin->OnRewardReachedTarget(1000);
    StepFrame();
    EXPECT_GE(coin->CurrentQuantity(), reached);
    StepFrames(25);
    EXPECT_LT(coin->CurrentQuantity(), 2000) << "a fresh second from the amount reached";
    StepFrames(30);
    EXPECT_EQ(coin->CurrentQuantity(), 2000);
    EXPECT_EQ(Shown(), "2,000");
}

TEST_F(UICurrencyTest, TheAddButtonOpensTheShopOnItsCurrencyThenCallsBackAndTellsTheBus) {
    LoadAll();
    OpenScreen();
    Recorder<OnClickAddCurrencyButton> clicks;
    std::vector<CurrencyType> calledBack;
    Screen()->coin->onClick = SimpleEnumCallback<CurrencyType>([&](CurrencyType type) { calledBack.push_back(type); });
    Tap("RewardScreen", "_addButton");
    Settle();
    EXPECT_TRUE(Open("Shop"));
    ASSERT_NE(ui->FindPanel("Shop")->pArgs(), nullptr);
    EXPECT_EQ(ui->FindPanel("Shop")->pArgs()->GetData<CurrencyType>("currency"), CurrencyType::Coin);
    EXPECT_EQ(calledBack, std::vector<CurrencyType>{CurrencyType::Coin});
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(clicks.seen[0].Type, CurrencyType::Coin);
    EXPECT_EQ(clicks.seen[0].TargetAtractor, Screen()->coin->CurrencyIconRectTransform());
}

TEST_F(UICurrencyTest, TheSliderShowsWholePercentsAndASecondRunTakesOverFromTheValueReached) {
    auto* parent = engine::GameObject::Create("Bar")->AddComponent<engine::RectTransform>();
    UI::UISlider* slider = UI::UISlider::Create(parent, "_slider", {0.5f, 0.5f}, {600.0f, 60.0f});
    auto* control = slider->gameObject()->GetComponent<engine::Slider>();
    EXPECT_EQ(slider->Value(), 0.0f);
    EXPECT_EQ(control->MaxValue(), 100.0f);
    EXPECT_FALSE(control->Interactable());

    std::vector<float> told;
    slider->SetOnValueChanged(SimpleFloatCallback([&](float v) { told.push_back(v); }));
    auto slow = slider->ProcessAsync(100.0f, 8.0f);
    StepFrames(100);  // two of the eight seconds
    const float reached = slider->Value();
    EXPECT_GT(reached, 0.0f);
    auto fast = slider->ProcessAsync(100.0f, 1.0f);
    StepFrame();
    EXPECT_GE(slider->Value(), reached) << "from the value reached, not from 0";
    EXPECT_NEAR(RunUntilDone(fast), 50, 2);
    EXPECT_EQ(slider->Value(), 100.0f);
    EXPECT_EQ(slider->ValueText()->GetText(), "100%");
    StepFrames(400);
    EXPECT_EQ(slider->Value(), 100.0f) << "the first run was stopped";

    auto partial = slider->ProcessAsync(57.4f, 0.2f);
    RunUntilDone(partial);
    EXPECT_EQ(slider->ValueText()->GetText(), "57%");
    // Past the end the bar holds at 100; ProcessAsync tells the step value, Proceed the bar's.
    told.clear();
    auto over = slider->ProcessAsync(150.0f, 0.1f);
    RunUntilDone(over);
    EXPECT_EQ(slider->Value(), 100.0f);
    EXPECT_FLOAT_EQ(told.back(), 150.0f);
    told.clear();
    slider->Proceed(150.0f, 0.1f);
    StepFrames(10);
    EXPECT_FLOAT_EQ(told.back(), 100.0f);
}
