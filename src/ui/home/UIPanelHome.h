#pragma once
// "Home": the home screen over the buildings (play, the lucky wheel, daily targets, daily gift,
// settings, shop, the building arrows and the counters), and its pager variant, a host whose
// template holds the navigation pager.
#include <string>

#include "framework/data/features/HomeBuildingData.h"
#include "ui/navigation/UINavigation.h"

#include "ui/panels/UIBasePanel.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class Text;
}
namespace Kestro::UI {
class NiceButton;
class UICurrency;
}  // namespace Kestro::UI
class MapViewUI;

namespace Kestro::UI {

class UIPanelHome final : public UIBasePanel, public IContainRewardTarget {
public:
    static constexpr const char* Id = "Home";
    static constexpr const char* TemplatePath = "UI/Panels/Home";
    // The home currency bar, shown as the screen opens.
    static constexpr const char* CurrencyBarId = "UICurrencyHome";
    // The unlock levels the two locked labels name.
    static constexpr int LuckySpinUnlockLevel = 1;
    static constexpr int DailyTargetUnlockLevel = 10;
    static constexpr int LastBuilding = 2;

    engine::Button* battleButton = nullptr;
    engine::Text* levelText = nullptr;
    engine::Button* luckySpinButton = nullptr;
    engine::Text* textStatus = nullptr;
    engine::Button* luckyDailyTarget = nullptr;
    engine::Text* textDailyTargetStatus = nullptr;
    engine::Button* shopButton = nullptr;
    engine::Button* buttonSetting = nullptr;
    MapViewUI* mapViewUI = nullptr;
    NiceButton* leftBuildingBtn = nullptr;
    NiceButton* rightBuildingBtn = nullptr;
    NiceButton* dailyGiftBtn = nullptr;
    UICurrency* coinCurrency = nullptr;
    UICurrency* gemCurrency = nullptr;
    UICurrency* spinTicketCurrency = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;

    void HandleOnBattleClicked();
    void HandleOnLuckySpinClicked();
    void HandleDailyTargetClicked();
    void OnClickDailyGiftClicked();
    void HandleSettingOnClicked();
    void HandleOnShopClicked();
    void LeftBuildingBtnOnClick();
    void RightBuildingBtnOnClick();
    void ActiveButton();
    void SwitchBuilding(int direction);
    int CurrentBuildingIndex() const { return _currentBuildingIndex; }

    using IContainRewardTarget::GetRewardTarget;
    IRewardTarget* GetRewardTarget(CurrencyType type) override;
    // Any booster lands on the play button.
    IRewardTarget* GetRewardTarget(BoosterType type) override;

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    int _currentBuildingIndex = 0;
};

class UIPanelHome_Navigation final : public UIBasePanel {
public:
    static constexpr const char* TemplatePath = "UI/Panels/HomeNavigation";

    Navigation::UINavigation* _navigation = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;

protected:
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
};

// Shows a panel through the UI service when one is registered under the id; otherwise says so
// in the log and does nothing else. True when it was shown.
bool ShowIfRegistered(const std::string& id, bool asPopup);

// The home screen, the pager host, the pager's tab and the level-map marker templates.
void RegisterHomePanelTemplates();

}  // namespace Kestro::UI
