// A meta-game popup whose template leaves out a wired part (a field, a child found by name, a
// row template's part) stops the game where the popup is set up, naming the part.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "features/dailyreward/UIPopupDailyReward.h"
#include "features/dailytarget/UIPopupDailyTarget.h"
#include "features/luckywheel/UILuckyWheelPopup.h"
#include "framework/extensions/TransformExtensions.h"
#include "platform/core/Transform.h"
#include "platform/scene/Resources.h"
#include "support/MetaPopupWorld.h"

using namespace testing_support;

namespace {

struct Cut {
    const char* name;
    // The shipped template path taken over, and its builder.
    const char* path;
    engine::TemplateBuilder build;
    std::function<void(engine::GameObject&)> cut;
    // A popup to open once loaded, for parts set up as it shows.
    const char* open;
    const char* message;
};

using MetaPopupWiringDeathTest = MetaPopupWorld;

}  // namespace

TEST_F(MetaPopupWiringDeathTest, APopupWithoutOneOfItsPartsStopsTheGameNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Kestro::Extensions::TransformExtensions;
    const Cut cuts[] = {
        {"a daily reward card without its tick", Kestro::DailyReward::UI::UIPopupDailyReward::TemplatePath,
         &Kestro::DailyReward::UI::UIPopupDailyReward::BuildTemplate,
         [](engine::GameObject& root) {
             engine::Transform* card = TransformExtensions::FindDeep(root.transform(), "Item_2");
             TransformExtensions::FindDeep(card, "PanelCheck")->gameObject()->SetName("Tick");
         },
         "", "UIPopupDailyReward's card 'Item_2': wired part 'PanelCheck' is missing"},
        {"the wheel without its arrow", Kestro::LuckyWheel::UILuckyWheelPopup::TemplatePath,
         &Kestro::LuckyWheel::UILuckyWheelPopup::BuildTemplate,
         [](engine::GameObject& root) { root.GetComponent<Kestro::LuckyWheel::UILuckyWheelPopup>()->arrow = nullptr; },
         "", "UILuckyWheelPopup on '.*': wired part 'arrow' is missing"},
        {"a mission row without its claim button", "DailyTarget/MissionRow",
         &Kestro::DailyTarget::UIDailyTargetItem::BuildTemplate,
         [](engine::GameObject& root) {
             root.GetComponent<Kestro::DailyTarget::UIDailyTargetItem>()->rewardReadyButton = nullptr;
         },
         Kestro::DailyTarget::UIPopupDailyTarget::Id,
         "UIDailyTargetItem on '.*': wired part 'rewardReadyButton' is missing"},
    };
    for (const Cut& c : cuts) {
        EXPECT_DEATH(
            {
                engine::Resources::RegisterTemplate(c.path, [c](engine::GameObject& root) {
                    c.build(root);
                    c.cut(root);
                });
                LoadPopups(false);
                if (*c.open) OpenPopup(c.open);
            },
            c.message)
            << c.name;
    }
}
