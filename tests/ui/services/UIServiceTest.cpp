// The screen manager over probe panels: the panel life cycle, the four show modes with the popup
// history and queue, the shared shadow, overlapping requests, and the panel lists.
#include "ui/services/UIService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/UIWorld.h"

using namespace testing_support;
namespace UI = Kestro::UI;
using UI::ShowMode;
using UI::PanelState;

namespace {

class UIServiceTest : public UIWorld {};

}  // namespace

TEST_F(UIServiceTest, APanelOpensAndClosesThroughItsHooksAndTakesTouchesOnlyWhenOpen) {
    LoadAll();
    auto* a = Panel("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pState(), PanelState::Closed);
    EXPECT_FALSE(a->pCanvas()->Enabled());
    EXPECT_FALSE(a->gameObject()->FindChild("Container")->ActiveSelf());

    ui->ShowPopup("A");
    EXPECT_EQ(a->pState(), PanelState::Opening);
    EXPECT_TRUE(a->pCanvas()->Enabled());
    EXPECT_TRUE(a->pRaycaster()->Enabled());
    EXPECT_FALSE(a->pCanvasGroup()->Interactable());
    Tap("A", "_closeButton");
    EXPECT_TRUE(Open("A")) << "a tap while opening reaches no button";
    Settle();
    EXPECT_EQ(a->pState(), PanelState::Opened);
    EXPECT_EQ(log, (std::vector<std::string>{"A:before focus", "A:in", "A:after focus"}));

    // Shown again while open: only the arguments change.
    auto again = UI::PanelArgs::Popup();
    ui->Show("A", again);
    Settle();
    EXPECT_EQ(a->pArgs(), again);
    EXPECT_EQ(log.size(), 3u);

    Tap("A", "_closeButton");
    Settle();
    EXPECT_EQ(a->pState(), PanelState::Closed);
    EXPECT_FALSE(a->pCanvas()->Enabled());
    EXPECT_FALSE(a->pRaycaster()->Enabled());
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()),
              (std::vector<std::string>{"A:before lost focus", "A:out", "A:after lost focus"}));

    // Closing a closed panel does nothing; an instant close skips only the animation.
    auto closed = a->CloseAsync(false);
    EXPECT_TRUE(closed.IsCompleted());
    EXPECT_EQ(log.size(), 6u);
    ui->ShowPopup("A");
    Settle();
    log.clear();
    auto instant = a->CloseAsync(true);
    EXPECT_TRUE(instant.IsCompleted());
    EXPECT_EQ(log, (std::vector<std::string>{"A:before lost focus", "A:after lost focus"}));
}

TEST_F(UIServiceTest, TheCanvasScalerMatchesHeightOnWideScreensAndWidthOnTallOnes) {
    struct Case {
        int width, height;
        float match;
    };
    for (const Case& c : {Case{1080, 1920, 0.0f}, Case{1536, 2048, 1.0f}, Case{1000, 1500, 1.0f}}) {
        engine::Screen::SetSize(c.width, c.height);
        auto* panel = engine::Instantiate(*engine::Resources::LoadTemplate("Test/A"))->GetComponent<ProbePanel>();
        panel->Init("Probe");
        EXPECT_FLOAT_EQ(panel->GetComponent<engine::CanvasScaler>()->MatchWidthOrHeight(), c.match)
            << c.width << "x" << c.height;
    }
}

TEST_F(UIServiceTest, TheShowModesDecideWhatClosesAndWhatWaits) {
    LoadAll();
    // ShowPanel makes the caller's arguments persistent.
    auto args = Popup(ShowMode::HISTORY);
    ui->ShowPanel("Screen", args);
    EXPECT_EQ(args->mode, ShowMode::PERSISTENT);
    EXPECT_FALSE(Panel("Screen")->pIsPopup());
    // No arguments: a popup with the shadow at 0.8.
    ui->ShowPopup("A");
    Settle();
    EXPECT_EQ(Panel("A")->pArgs()->mode, ShowMode::NON_PERSISTENT);
    EXPECT_FLOAT_EQ(ui->ShadowGroup()->Alpha(), 0.8f);
    // Another non-persistent popup closes A first; the persistent screen stays.
    ui->ShowPopup("B");
    Settle();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"B", "Screen"}));

    // Appended popups wait for the open one, then open in turn with their own arguments.
    auto c = Popup(ShowMode::APPEND);
    c->AddData("title", std::string("third"));
    auto first = ui->ShowPanelAsync("A", Popup(ShowMode::APPEND));
    auto second = ui->ShowPanelAsync("C", c);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.Result(), nullptr) << "queued";
    EXPECT_EQ(Opened(), (std::vector<std::string>{"B", "Screen"}));
    ui->Close("B");
    Settle();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"A", "Screen"}));
    ui->Close("A");
    Settle();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"C", "Screen"}));
    EXPECT_EQ(Panel("C")->pArgs()->GetData<std::string>("title"), "third");

    // Closing a persistent panel drops the queue: A never comes.
    Core::ShowPopupAppend("A");
    ui->Close("Screen");
    Settle();
    ui->Close("C");
    Settle();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(UIServiceTest, HistoryPopupsCoverEachOtherAndComeBackWhenClosedThroughTheService) {
    LoadAll();
    auto a = Popup(ShowMode::HISTORY);
    a->AddData("title", std::string("A's own"));
    ui->ShowPopup("A", a);
    Settle();
    ui->ShowPopup("B", Popup(ShowMode::HISTORY));
    Settle();
    EXPECT_EQ(Opened(), std::vector<std::string>{"B"});
    ui->Close("B");
    Settle();
    EXPECT_EQ(Opened(), std::vector<std::string>{"A"});
    EXPECT_EQ(Panel("A")->pArgs(), a) << "back with its last arguments";
    EXPECT_FLOAT_EQ(ui->ShadowGroup()->Alpha(), 0.8f);
    ui->Close("A");
    Settle();
    EXPECT_TRUE(Opened().empty());
    EXPECT_FLOAT_EQ(ui->ShadowGroup()->Alpha(), 0.0f);
    EXPECT_FALSE(ui->ShadowGroup()->BlocksRaycasts());

    // A non-persistent popup covered by a history one comes back too.
    ui->ShowPopup("C");
    Settle();
    ui->ShowPopup("B", Popup(ShowMode::HISTORY));
    Settle();
    EXPECT_EQ(Opened(), std::vector<std::string>{"B"});
    Tap("B", "_closeButton");
    Settle();
    EXPECT_EQ(Opened(), std::vector<std::string>{"C"});

    // Closed on its own, not through the service, a popup brings nothing back.
    ui->ShowPopup("A", Popup(ShowMode::HISTORY));
    Settle();
    auto own = Panel("A")->CloseAsync(false);
    Settle();
    EXPECT_TRUE(Opened().empty());
}

TEST_F(UIServiceTest, TheShadowSitsBetweenScreensAndPopupsAndAShowTurnsItsFadeOutBack) {
    LoadAll();
    auto* shadow = ui->ShadowGroup();
    ASSERT_NE(shadow, nullptr);
    const int order = shadow->gameObject()->Parent()->GetComponent<engine::Canvas>()->SortingOrder();
    EXPECT_GT(order, Panel("Screen")->pCanvas()->SortingOrder());
    EXPECT_LT(order, Panel("A")->pCanvas()->SortingOrder());

    ui->ShowPopup("A");
    ui->ShowPanel("Screen");
    Settle();
    // Closing one popup while another stays open leaves the shadow.
    ui->ShowPopup("B", Popup(ShowMode::APPEND));
    ui->Close("A");
    StepFrames(5);
    EXPECT_FLOAT_EQ(shadow->Alpha(), 0.8f);
    Settle();
    ASSERT_TRUE(Open("B"));

    // The last popup closes and the shadow fades; a new popup during the fade brings it back.
    ui->Close("B");
    StepFrames(12);
    EXPECT_GT(shadow->Alpha(), 0.0f);
    EXPECT_LT(shadow->Alpha(), 0.8f);
    ui->ShowPopup("C");
    Settle();
    EXPECT_FLOAT_EQ(shadow->Alpha(), 0.8f);
    EXPECT_TRUE(shadow->BlocksRaycasts());
    // Only the popup is above the shadow: the screen beneath takes no touch.
    log.clear();
    Tap("Screen", "_closeButton");
    Settle();
    EXPECT_TRUE(Open("Screen"));
}

TEST_F(UIServiceTest, AShadowedShowBeforeTheShadowExistsOpensThePopupAndLogsTheShadow) {
    auto panels = ui->LoadPanelsAsync("Game", {});
    ASSERT_GE(RunUntilDone(panels), 0);
    ui->ShowPopup("A");
    Settle();
    EXPECT_TRUE(Open("A"));
    EXPECT_TRUE(console->Contains("The shadow is not loaded yet"));
}

TEST_F(UIServiceTest, OverlappingShowsAndClosesOfAPanelRunInTurnAndTheLastWins) {
    LoadAll();
    auto* a = Panel("A");
    // Closed while still opening: the close waits, and the panel ends closed and switched off.
    ui->ShowPopup("A");
    StepFrames(3);
    ui->Close("A");
    Settle();
    EXPECT_EQ(a->pState(), PanelState::Closed);
    EXPECT_FALSE(a->pCanvas()->Enabled());
    EXPECT_FLOAT_EQ(ui->ShadowGroup()->Alpha(), 0.0f);

    // Shown again while closing: it ends open and visible, never "open" but switched off.
    ui->ShowPopup("A");
    Settle();
    ui->Close("A");
    StepFrames(3);
    ui->ShowPopup("A");
    Settle();
    EXPECT_EQ(a->pState(), PanelState::Opened);
    EXPECT_TRUE(a->pCanvas()->Enabled());
    EXPECT_TRUE(a->gameObject()->FindChild("Container")->ActiveSelf());
    EXPECT_TRUE(a->pCanvasGroup()->Interactable());

    // Show, close, show in one frame: the middle request is overtaken and dropped.
    ui->Close("A");
    Settle();
    log.clear();
    auto show = a->ShowAsync(UI::PanelArgs::Popup());
    auto close = a->CloseAsync(false);
    auto last = a->ShowAsync(UI::PanelArgs::Popup());
    Settle();
    EXPECT_EQ(a->pState(), PanelState::Opened);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:out"), 0);
}

TEST_F(UIServiceTest, AListLoadsOnePanelAFrameSkippingBrokenAndKnownEntries) {
    ui->LoadAdditional();
    auto panels = ui->LoadPanelsAsync("Game", {});
    const int frames = RunUntilDone(panels);
    // A, B, C, Screen, Shop, Over, PopupMessage: one frame each (the Global list loads alongside).
    EXPECT_GE(frames, 7);
    EXPECT_TRUE(console->Contains("Panel Missing skipped"));
    EXPECT_EQ(ui->FindPanel("Missing"), nullptr);
    EXPECT_EQ(Panel("A")->pCanvas()->SortingOrder(), 601) << "the first entry for an id wins";
    struct Case {
        const char* id;
        const char* name;
        int order;
    };
    for (const Case& c : {Case{"Shop", "Popup [Shop]", 603}, Case{"Over", "Panel [Over]", 704},
                          Case{"Screen", "Panel [Screen]", 501}, Case{"Transition", "Panel [Transition]", 710}}) {
        auto* panel = dynamic_cast<UI::UIBasePanel*>(ui->FindPanel(c.id));
        ASSERT_NE(panel, nullptr) << c.id;
        EXPECT_EQ(panel->gameObject()->Name(), c.name);
        EXPECT_EQ(panel->pCanvas()->SortingOrder(), c.order);
        EXPECT_EQ(panel->gameObject()->Parent(), ui->Container());
    }
    // A second load of the shadow and the Global list does nothing.
    const size_t children = ui->Container()->Children().size();
    ui->LoadAdditional();
    StepFrames(2);
    EXPECT_EQ(ui->Container()->Children().size(), children);
}

namespace {
// The loading screen's kind: registered by itself and unloaded with its scene.
class AttachedProbe final : public ProbePanel, public UI::IAttachedScenePanel {
public:
    std::string pAttachedSceneId() const override { return "Bootstrap"; }
};
}  // namespace

TEST_F(UIServiceTest, LeavingASceneUnloadsItsListAndItsAttachedPanels) {
    LoadAll();
    engine::Resources::RegisterTemplate("Test/Loading", [](engine::GameObject& root) {
        Kestro::UI::PanelTemplate::Root(root);
        root.AddComponent<AttachedProbe>();
    });
    auto* loading =
        engine::Instantiate(*engine::Resources::LoadTemplate("Test/Loading"))->GetComponent<AttachedProbe>();
    loading->gameObject()->SetName("LoadingScreen");
    ui->RegisterLazyPanel("Loading", loading, UI::PanelLayer::Default, 1);
    EXPECT_EQ(loading->pCanvas()->SortingOrder(), 1);
    EXPECT_EQ(loading->gameObject()->Name(), "Panel [LoadingScreen]");

    ui->ShowPopup("A");
    Settle();
    log.clear();
    engine::Ref<engine::GameObject> aObject(Panel("A")->gameObject());
    auto game = ui->UnloadPanelsAsync("Game", {});
    ASSERT_GE(RunUntilDone(game), 0);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:before lost focus", "A:after lost focus"})) << "closed at once";
    EXPECT_FALSE(aObject);
    EXPECT_EQ(ui->FindPanel("A"), nullptr);
    EXPECT_NE(ui->FindPanel("Transition"), nullptr) << "the Global list stays";
    EXPECT_NE(ui->FindPanel("Loading"), nullptr);

    auto bootstrap = ui->UnloadPanelsAsync("Bootstrap", {});
    ASSERT_GE(RunUntilDone(bootstrap), 0);
    EXPECT_EQ(ui->FindPanel("Loading"), nullptr);
    EXPECT_TRUE(console->Contains("Unload: Panel [LoadingScreen]"));
}

TEST_F(UIServiceTest, ACallersMistakeIsLoggedAndChangesNothing) {
    LoadAll();
    auto* a = Panel("A");
    ui->ShowPopup("A");
    Settle();
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* line;
    };
    const std::vector<Case> cases{
        {"close an unknown id", [&] { ui->Close("Nowhere"); }, "No panel Nowhere is loaded; nothing closes"},
        {"register a null page", [&] { ui->RegisterRelativePanel("Page", nullptr); },
         "No panel given for Page; nothing is registered"},
        {"register a null panel", [&] { ui->RegisterPanel(nullptr); }, "No panel given; nothing is registered"},
        {"register a null lazy panel", [&] { ui->RegisterLazyPanel("Lazy", nullptr, UI::PanelLayer::Default, 1); },
         "No panel given for Lazy; nothing is registered"},
        {"register a second panel under a known id",
         [&] { ui->RegisterLazyPanel("A", Panel("B"), UI::PanelLayer::Default, 1); },
         "A is registered already; it keeps its panel"},
    };
    for (const Case& c : cases) {
        console->Clear();
        c.act();
        Settle();
        EXPECT_TRUE(console->Contains(c.line)) << c.what;
        EXPECT_EQ(ui->FindPanel("A"), a) << c.what;
        EXPECT_TRUE(Open("A")) << c.what;
    }
    // The null page did not claim the id: a real one still registers under it.
    ui->RegisterRelativePanel("Page", Panel("B"));
    EXPECT_EQ(ui->FindPanel("Page"), Panel("B"));
}
