// A screen whose template leaves out a wired part stops the game as the screen manager loads it,
// naming the screen and the part, instead of loading a screen that quietly does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Transform.h"
#include "platform/scene/Resources.h"
#include "support/UIWorld.h"
#include "ui/home/UIPanelHome.h"
#include "ui/panels/GamePanels.h"
#include "ui/panels/LevelEndPanels.h"
#include "ui/panels/SettingsPopups.h"
#include "ui/rewards/UIPanelCongratulation.h"
#include "ui/rewards/UIPopupRewards.h"

using namespace testing_support;
namespace UI = Kestro::UI;

namespace {

struct Cut {
    const char* name;
    engine::TemplateBuilder build;
    // Takes one part away from the freshly built screen.
    std::function<void(engine::GameObject&)> cut;
    const char* message;
};

template <class P>
P& Of(engine::GameObject& root) {
    return *root.GetComponent<P>();
}

class WiredPartsDeathTest : public UIWorld {
protected:
    // Through the screen manager's own loading of a scene's list.
    void Load(const Cut& c, const std::string& id = "Cut") {
        engine::Resources::RegisterTemplate("Test/" + id, [c](engine::GameObject& root) {
            c.build(root);
            c.cut(root);
        });
        UI::UIPrefabDefinitions lists;
        lists.Game = {Entry(id, PanelLayer::Popup, 1, "Test/" + id)};
        ui->SetPanelLists(lists);
        auto panels = ui->LoadPanelsAsync("Game", {});
        RunUntilDone(panels);
    }
};

}  // namespace

TEST_F(WiredPartsDeathTest, AScreenLoadedWithoutOneOfItsPartsStopsTheGameNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UI::RegisterHomePanelTemplates();
    UI::RegisterRewardPanelTemplates();
    const Cut cuts[] = {
        {"pause without its restart button", &UI::UIPopupPause::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPopupPause>(root).m_BtnQuit = nullptr; },
         "UIPopupPause on '.*': wired part 'm_BtnQuit' is missing"},
        // The popup base's own part.
        {"lose without its animator", &UI::UIPopupLose::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPopupLose>(root)._animator = nullptr; },
         "UIPopupLose on '.*': wired part '_animator' is missing"},
        {"win without its picture", &UI::UIPanelWin::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPanelWin>(root)._pictureImage = nullptr; },
         "UIPanelWin on '.*': wired part '_pictureImage' is missing"},
        {"in-game screen without a booster", &UI::UIPanelGame::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPanelGame>(root).m_BoosterMagnet = nullptr; },
         "UIPanelGame on '.*': wired part 'm_BoosterMagnet' is missing"},
        // A part of a part: the booster button checks its own as it wakes with the screen.
        {"a booster without its unlock label", &UI::UIPanelGame::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPanelGame>(root).m_BoosterShuffle->m_LabelLevelUnlock = nullptr; },
         "UIBooster on 'm_BoosterShuffle': wired part 'm_LabelLevelUnlock' is missing"},
        {"home without its play button", &UI::UIPanelHome::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPanelHome>(root).battleButton = nullptr; },
         "UIPanelHome on '.*': wired part 'battleButton' is missing"},
        // A prefab link: the rewards popup's row template.
        {"rewards without its row template", &UI::UIPopupRewards::BuildTemplate,
         [](engine::GameObject& root) { Of<UI::UIPopupRewards>(root)._rewardItemPrefab = nullptr; },
         "UIPopupRewards on '.*': wired part '_rewardItemPrefab' is missing"},
    };
    for (const Cut& c : cuts) EXPECT_DEATH(Load(c), c.message) << c.name;
}

TEST_F(WiredPartsDeathTest, TheShippedScreensLoadWithEveryPart) {
    UI::RegisterHomePanelTemplates();
    int n = 0;
    // (The rewards popup needs the pools this world does not start; its own tests load it whole.)
    for (engine::TemplateBuilder build : {&UI::UIPopupPause::BuildTemplate, &UI::UIPanelWin::BuildTemplate,
                                          &UI::UIPanelGame::BuildTemplate, &UI::UIPanelHome::BuildTemplate}) {
        const std::string id = "Whole" + std::to_string(n++);
        Load({"whole", build, [](engine::GameObject&) {}, ""}, id);
        EXPECT_NE(ui->FindPanel(id), nullptr) << id;
    }
}
