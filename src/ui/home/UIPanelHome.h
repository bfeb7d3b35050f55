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
    // Stops the game when a wired part is missing.
    void Init(const std::string& id) override;

    // The buttons listen only while the screen is open. Play sets GAME; the wheel and daily
    // targets do nothing while locked; each screen a button opens must be registered, else the
    // tap is logged and does nothing (see ShowIfRegistered).
    void HandleOnBattleClicked();
    // Opens "PopupLuckySpin" and fires OnOpenLuckySpin{true}, which the currency bar answers
    // with its counters' icons.
    void HandleOnLuckySpinClicked();
    void HandleDailyTargetClicked();
    void OnClickDailyGiftClicked();
    void HandleSettingOnClicked();
    // The shop opens as a persistent panel, the others as popups.
    void HandleOnShopClicked();
    void LeftBuildingBtnOnClick();
    void RightBuildingBtnOnClick();
    // Hides the arrow that would lead past the first or the last building.
    void ActiveButton();
    // Asks the building view to move one building (-1 left, 1 right) and follows it with the
    // arrows; 0 is logged and changes nothing. The record's current building does not change.
    void SwitchBuilding(int direction);
    // The building looked at; each show starts from the record's current one.
    int CurrentBuildingIndex() const { return _currentBuildingIndex; }

    using IContainRewardTarget::GetRewardTarget;
    // The currency bar's counter while the bar is open, else the screen's own; null for a
    // currency neither shows.
    IRewardTarget* GetRewardTarget(CurrencyType type) override;
    // Any booster lands on the play button.
    IRewardTarget* GetRewardTarget(BoosterType type) override;

protected:
    // Reads the counters and the current building.
    void OnBeforeFocus() override;
    // Adds the listeners and writes the labels: the level to play and the locked features.
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    // Also opens the currency bar, persistent; closing the screen leaves the bar open.
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    int _currentBuildingIndex = 0;
};

// The pager host: its template holds the navigation, which each show re-creates its pages in.

class UIPanelHome_Navigation final : public UIBasePanel {
public:
    static constexpr const char* TemplatePath = "UI/Panels/HomeNavigation";

    Navigation::UINavigation* _navigation = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    // Stops the game when the navigation is not wired.
    void Init(const std::string& id) override;

protected:
    // Hands the navigation this panel as its host (UINavigation::Init).
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
};

// Shows a panel through the UI service (as a popup, or persistent) when one is registered under
// the id; otherwise logs an error line and does nothing else. True when it was shown.
bool ShowIfRegistered(const std::string& id, bool asPopup);

// The home screen, the pager host, the pager's tab and the level-map marker templates; a second
// call replaces them.
void RegisterHomePanelTemplates();

}  // namespace Kestro::UI
