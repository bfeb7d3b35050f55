// The arguments that travel with every show: fresh presets, the first value for a key wins.
#include "framework/neighbours/PanelArgs.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

using Kestro::UI::PanelArgs;
using Kestro::UI::ShowMode;

TEST(PanelArgsTest, ThePresetsAreNewObjectsOnEveryRead) {
    auto popup = PanelArgs::Popup();
    // The popup is changed first, so a preset shared between reads would hand the new mode and
    // title to the next reader.
    popup->WithMode(ShowMode::APPEND).AddData("title", std::string("changed"));
    auto next = PanelArgs::Popup();
    // The first popup is still held here, so the two cannot differ merely by one having replaced
    // the other.
    EXPECT_NE(next, popup);
    EXPECT_EQ(next->mode, ShowMode::NON_PERSISTENT);
    EXPECT_TRUE(next->enableShadow);
    EXPECT_FLOAT_EQ(next->shadowAlpha, 0.8f);
    ASSERT_TRUE(next->data);
    // Popup comes with an empty bag, unlike a bare PanelArgs, which has none.
    EXPECT_EQ(next->data->Size(), 0u);
    auto plain = PanelArgs::Default();
    EXPECT_EQ(plain->mode, ShowMode::PERSISTENT);
    EXPECT_FALSE(plain->enableShadow);
    EXPECT_FALSE(PanelArgs().data) << "no bag until the first value";
}

TEST(PanelArgsTest, TheFirstValueForAKeyWinsAndMissingKeysGiveTheDefault) {
    PanelArgs args;
    // AddData returns the arguments for chaining and ignores the second title instead of
    // overwriting the first.
    args.AddData("title", std::string("first")).AddData("title", std::string("second")).AddData("count", 3);
    EXPECT_EQ(args.GetData<std::string>("title"), "first");
    EXPECT_EQ(args.GetData<int>("count"), 3);
    EXPECT_EQ(args.GetData<int>("missing"), 0);
    std::string value = "left";
    EXPECT_FALSE(PanelArgs().TryGetData("title", value));
    // A failed lookup still writes the output: "left" is replaced by the default value.
    EXPECT_EQ(value, "");
    EXPECT_TRUE(args.TryGetData("title", value));
    EXPECT_EQ(value, "first");
    // A value of another type is a programming error.
    EXPECT_THROW(args.GetData<std::string>("count"), std::bad_any_cast);
}
