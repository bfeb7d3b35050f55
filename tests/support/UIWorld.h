/*
 * Gives UI tests a running panel service whose panels report what happens to them. SetUp points
 * the probes' shared log at the fixture's own list, starts the services, registers one probe
 * builder under six template names and hands the service its panel lists. The scene's panels are
 * then loaded with LoadAll or LoadScenePanels, after which a test can drive panels through ui or
 * Tap, step frames until the transitions end, and check the log or Opened(). The log pointer and
 * the transition length are static, so all probes share them.
 */
#pragma once
// The real UI service over a small panel list of probe panels (each records its hooks and takes
// a set time to open and close), with the shipped panel templates, the data and definitions.
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/gamestate/GameStateService.h"
#include "platform/async/Awaitables.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/DataWorld.h"
#include "support/EngineWorld.h"
#include "ui/panels/CommonPanels.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/services/UIService.h"

namespace testing_support {

// A panel that writes "id:hook" for each step of its life to a shared log.
class ProbePanel : public Kestro::UI::UIBasePanel {
public:
    // While this is null, Note drops the entry. In a UIWorld test it points at the fixture's log
    // member, so it has to be cleared before the fixture goes.
    static inline std::vector<std::string>* log = nullptr;
    // Frames each transition takes.
    static inline int transitionFrames = 10;

    // No id is set here, which is why one builder can serve all six Test paths.
    static void Build(engine::GameObject& root) {
        namespace T = Kestro::UI::PanelTemplate;
        engine::RectTransform* container = T::Root(root);
        auto* panel = root.AddComponent<ProbePanel>();
        panel->close = T::Button<engine::Button>(T::Rect(container, "_closeButton", {0.5f, 0.5f}, {200.0f, 200.0f}),
                                                 "UI/Button/Close", "X");
        // The listener keeps the raw panel pointer, so it is valid only while the panel lives. A
        // tap on the button closes the panel through its own Close.
        panel->close->onClick().AddListener(engine::Delegate<void()>([panel] { panel->Close(); }));
    }

    engine::Button* close = nullptr;

protected:
    void Note(const std::string& hook) {
        if (log) log->push_back(pId() + ":" + hook);
    }
    void OnBeforeFocus() override { Note("before focus"); }
    void OnAfterFocus() override { Note("after focus"); }
    void OnBeforeLostFocus() override { Note("before lost focus"); }
    void OnAfterLostFocus() override { Note("after lost focus"); }
    engine::Task<> TransitionInAsync(engine::CancellationToken) override {
        Note("in");
        // The count is read again on each pass, so changing transitionFrames also changes
        // transitions already under way. The token has no name and this loop never checks it.
        for (int i = 0; i < transitionFrames; ++i) co_await engine::NextFrame();
    }
    engine::Task<> TransitionOutAsync(engine::CancellationToken) override {
        Note("out");
        for (int i = 0; i < transitionFrames; ++i) co_await engine::NextFrame();
    }
};

class UIWorld : public HeadlessFixture<DataWorld> {
protected:
    using Datum = Kestro::UI::UIPrefabDefinitions::Datum;
    using PanelLayer = Kestro::UI::PanelLayer;

    static Datum Entry(const std::string& id, PanelLayer layer, int order, const std::string& path) {
        Datum d;
        d._id = id;
        d.Layer = layer;
        d.Order = order;
        d.PrefabReference.ResourcePath = path;
        return d;
    }

    void SetUp() override {
        HeadlessFixture<DataWorld>::SetUp();
        ProbePanel::log = &log;
        // Static, so a length set by an earlier test would otherwise carry over.
        ProbePanel::transitionFrames = 10;
        using namespace Kestro::Services;
        StartServices();
        ServiceContainer::RegisterService<IGameStateService, GameStateService>();
        Kestro::UI::RegisterPanelTemplates();
        for (const char* name : {"Test/A", "Test/B", "Test/C", "Test/Screen", "Test/Shop", "Test/Over"})
            engine::Resources::RegisterTemplate(name, &ProbePanel::Build);
        // The cast reaches the concrete service, which the helpers below use for calls such as
        // SetPanelLists and LoadedPanels.
        ui = dynamic_cast<Kestro::UI::UIService*>(
            &ServiceContainer::RegisterService<Kestro::UI::IUIService, Kestro::UI::UIService>());
        Kestro::UI::UIPrefabDefinitions lists;
        lists.Global = {TransitionEntry()};
        // The list includes edge cases: "Missing" names a path that this SetUp registers no probe
        // for, "A" appears twice with different orders and paths, and "C" and "Shop" share order 3
        // in the Popup layer.
        lists.Game = {Entry("A", PanelLayer::Popup, 1, "Test/A"),
                      Entry("B", PanelLayer::Popup, 2, "Test/B"),
                      Entry("Missing", PanelLayer::Popup, 5, "Test/Nowhere"),
                      Entry("C", PanelLayer::Popup, 3, "Test/C"),
                      Entry("A", PanelLayer::Popup, 9, "Test/C"),
                      Entry("Screen", PanelLayer::Default, 1, "Test/Screen"),
                      Entry("Shop", PanelLayer::Popup, 3, "Test/Shop"),
                      Entry("Over", PanelLayer::Overlay, 4, "Test/Over"),
                      Entry("PopupMessage", PanelLayer::Popup, 20, "UI/Popups/PopupMessage")};
        ui->SetPanelLists(lists);
    }
    void TearDown() override {
        // Cleared before the base teardown, so a probe hook that runs during it writes nothing.
        ProbePanel::log = nullptr;
        HeadlessFixture<DataWorld>::TearDown();
    }

    // The Global list's transition overlay, which every scene's lists go with.
    static Datum TransitionEntry() { return Entry("Transition", PanelLayer::Overlay, 10, "UI/Panels/Transition"); }
    // The lists as a scene loads them: the shadow and the Global list, then the scene's own list.
    void LoadScenePanels(const std::string& scene) {
        ui->LoadAdditional();
        auto panels = ui->LoadPanelsAsync(scene, {});
        // A failed ASSERT returns from this helper only; the calling test goes on unless it checks
        // for the failure itself. The same holds for the ASSERTs in Tap.
        ASSERT_GE(RunUntilDone(panels), 0);
        StepFrames(2);
    }
    // The lists are set before the load that is to use them. The caller's object carries its own
    // Global list, so a test that needs the transition overlay puts TransitionEntry there.
    void LoadScenePanels(const Kestro::UI::UIPrefabDefinitions& lists, const std::string& scene) {
        ui->SetPanelLists(lists);
        LoadScenePanels(scene);
    }
    void LoadAll() { LoadScenePanels("Game"); }
    static void SetCoins(int coins) { DataShortcut::Currency().SetCurrency(CurrencyType::Coin, coins); }
    static int Coins() { return DataShortcut::Currency().GetCurrency(CurrencyType::Coin); }
    template <class P = ProbePanel>
    P* Panel(const std::string& id) const {
        // Null when the service finds no such panel and also when the panel is of another class,
        // so a panel that is not a probe must be asked for with its own class as P.
        return dynamic_cast<P*>(ui->FindPanel(id));
    }
    // A touch at the centre of the panel's widget, through the pointer path.
    void Tap(const std::string& id, const std::string& widget) {
        auto* panel = dynamic_cast<Kestro::UI::UIBasePanel*>(ui->FindPanel(id));
        ASSERT_NE(panel, nullptr) << id;
        engine::GameObject* found = panel->FindWidget(widget);
        ASSERT_NE(found, nullptr) << id << " " << widget;
        engine::PointerEvents::Tap(Kestro::UI::WidgetScreenCentre(found));
    }
    bool Open(const std::string& id) const { return ui->FindPanel(id) && ui->FindPanel(id)->pIsOpen(); }
    std::vector<std::string> Opened() const {
        std::vector<std::string> ids;
        // The ids come in the order of LoadedPanels, not in the order in which the panels were
        // opened.
        for (auto* panel : ui->LoadedPanels())
            if (panel->pIsOpen()) ids.push_back(panel->pId());
        return ids;
    }
    // Enough frames for any probe transition and the shadow fade.
    void Settle() { StepFrames(40); }
    static std::shared_ptr<Kestro::UI::PanelArgs> Popup(Kestro::UI::ShowMode mode) {
        auto args = Kestro::UI::PanelArgs::Popup();
        args->WithMode(mode);
        return args;
    }

    Kestro::UI::UIService* ui = nullptr;
    std::vector<std::string> log;
};

}  // namespace testing_support
