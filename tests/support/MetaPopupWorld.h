#pragma once
// The real UI service over the meta-game popups' panel list (and the message popup), with an ad
// service whose rewarded video the test loads and answers, and a stand-in "Rewards" popup that
// keeps the lists it is shown with.
#include <memory>
#include <string>
#include <vector>

#include "features/popups/MetaPopups.h"
#include "support/UIWorld.h"
#include "support/VideoAds.h"

namespace testing_support {

// Stands in for the rewards popup: opens and closes like one and keeps what it was shown.
class RewardsProbe : public ProbePanel {
public:
    static inline std::vector<std::vector<RewardData>>* shown = nullptr;
    static void Build(engine::GameObject& root) {
        namespace T = Kestro::UI::PanelTemplate;
        engine::RectTransform* container = T::Root(root);
        auto* panel = root.AddComponent<RewardsProbe>();
        T::Button<engine::Button>(T::Rect(container, "_closeButton", {0.5f, 0.5f}, {200.0f, 200.0f}), "UI/Button/Close",
                                  "X")
            ->onClick()
            .AddListener(engine::Delegate<void()>([panel] { panel->Close(); }));
    }

protected:
    void OnBeforeFocus() override {
        std::vector<RewardData> rewards;
        if (pArgs()) pArgs()->TryGetData("rewards", rewards);
        if (shown) shown->push_back(rewards);
    }
};

class MetaPopupWorld : public UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        using namespace Kestro::Services;
        ads = std::make_shared<VideoAds>();
        ServiceContainer::RegisterServiceInstance<IAdService, VideoAds>(ads);
        Kestro::Popups::RegisterMetaPopupTemplates();
        RewardsProbe::shown = &rewardsShown;
        engine::Resources::RegisterTemplate("Test/Rewards", &RewardsProbe::Build);
    }
    void TearDown() override {
        RewardsProbe::shown = nullptr;
        UIWorld::TearDown();
    }
    // The popups of the home scene; the rewards popup only when asked for.
    void LoadPopups(bool withRewards = true) {
        using Kestro::UI::PanelLayer;
        Kestro::UI::UIPrefabDefinitions lists;
        lists.Global = {TransitionEntry()};
        lists.Home = {Entry("DailyReward", PanelLayer::Popup, 6, "UI/Popups/DailyReward"),
                      Entry("PopupLuckySpin", PanelLayer::Popup, 7, "UI/Popups/PopupLuckySpin"),
                      Entry("PopupDailyTarget", PanelLayer::Popup, 8, "UI/Popups/PopupDailyTarget"),
                      Entry("PopupVipAccessRewards", PanelLayer::Popup, 9, "UI/Popups/PopupVipAccessRewards"),
                      Entry("Rating", PanelLayer::Popup, 10, "UI/Popups/Rating"),
                      Entry("PopupMessage", PanelLayer::Popup, 20, "UI/Popups/PopupMessage")};
        if (withRewards) lists.Home.push_back(Entry("Rewards", PanelLayer::Popup, 12, "Test/Rewards"));
        LoadScenePanels(lists, "Home");
    }
    // Opens the popup as the home screen does, and runs frames until it takes taps.
    void OpenPopup(const std::string& id, int frames = 80) {
        Core::ShowPopup(id);
        StepFrames(frames);
    }
    engine::GameObject* Widget(const std::string& id, const std::string& name) const {
        auto* panel = Panel<Kestro::UI::UIBasePanel>(id);
        return panel ? panel->FindWidget(name) : nullptr;
    }
    std::string Label(const std::string& id, const std::string& name) const {
        engine::GameObject* widget = Widget(id, name);
        if (widget == nullptr) return "<none>";
        auto* text = widget->GetComponent<engine::Text>();
        return text ? text->GetText() : "<no text>";
    }
    int Tickets() const { return DataShortcut::Currency().GetCurrency(CurrencyType::SpinTicket); }
    int Boosters(BoosterType type) const { return DataShortcut::Booster().GetBooster(type); }

    std::shared_ptr<VideoAds> ads;
    std::vector<std::vector<RewardData>> rewardsShown;
};

}  // namespace testing_support
