/*
 * Builds and drives the home screen, and hosts the pager variant. RegisterHomePanelTemplates hands
 * the build functions to the resource store; a built panel is then checked for its wired parts in
 * Init, reads its counters and building index before focus, and adds button listeners and labels
 * after it. Taps go through Core: play changes the game state, the others open panels by id or
 * fire events on the event bus. The building index is the screen's own copy, which the arrows move
 * until the next show reads the record again.
 */
#include "ui/home/UIPanelHome.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollSnap.h"
#include "ui/home/MapViewUI.h"
#include "ui/navigation/UINavigationPages.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/reward/UIBaseRewardTarget.h"
#include "ui/widgets/NiceButton.h"
#include "ui/widgets/UICurrency.h"

namespace Kestro::UI {

namespace T = PanelTemplate;
using Listener = engine::Delegate<void()>;

namespace {

// Each entry ties a member to its name. BuildTemplate assigns the member through it and Init
// checks it, so a new part needs an entry here, a Set in BuildTemplate and a place in Init's
// RequireWired list.
constexpr WiredPart HomeBattle{&UIPanelHome::battleButton, "battleButton"};
constexpr WiredPart HomeLevel{&UIPanelHome::levelText, "levelText"};
constexpr WiredPart HomeLuckySpin{&UIPanelHome::luckySpinButton, "luckySpinButton"};
constexpr WiredPart HomeSpinStatus{&UIPanelHome::textStatus, "textStatus"};
constexpr WiredPart HomeDailyTarget{&UIPanelHome::luckyDailyTarget, "luckyDailyTarget"};
constexpr WiredPart HomeDailyTargetStatus{&UIPanelHome::textDailyTargetStatus, "textDailyTargetStatus"};
constexpr WiredPart HomeShop{&UIPanelHome::shopButton, "shopButton"};
constexpr WiredPart HomeSetting{&UIPanelHome::buttonSetting, "buttonSetting"};
constexpr WiredPart HomeMap{&UIPanelHome::mapViewUI, "mapViewUI"};
constexpr WiredPart HomeLeft{&UIPanelHome::leftBuildingBtn, "leftBuildingBtn"};
constexpr WiredPart HomeRight{&UIPanelHome::rightBuildingBtn, "rightBuildingBtn"};
constexpr WiredPart HomeDailyGift{&UIPanelHome::dailyGiftBtn, "dailyGiftBtn"};
constexpr WiredPart HomeCoin{&UIPanelHome::coinCurrency, "coinCurrency"};
constexpr WiredPart HomeGem{&UIPanelHome::gemCurrency, "gemCurrency"};
constexpr WiredPart HomeSpinTicket{&UIPanelHome::spinTicketCurrency, "spinTicketCurrency"};

constexpr WiredPart PagerNavigation{&UIPanelHome_Navigation::_navigation, "_navigation"};

}  // namespace

// The lookup comes first, so an unknown id never reaches the show calls. The result lets a caller
// hold back work that makes sense only with the panel open, as HandleOnLuckySpinClicked does with
// its event.
bool ShowIfRegistered(const std::string& id, bool asPopup) {
    if (Core::UI().FindPanel(id) == nullptr) {
        QLogger::LogError("[Home] No panel " + id + " is registered; the button does nothing");
        return false;
    }
    if (asPopup)
        Core::ShowPopup(id);
    else
        Core::ShowPanel(id);
    return true;
}

// ---- The home screen ----

void UIPanelHome::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelHome>();
    // Two makers, because the fields differ in type: button makes a plain engine::Button, nice
    // makes a NiceButton. Positions are anchors given as fractions of the container, with y
    // counted from the bottom.
    auto button = [&](const char* name, engine::Vector2 anchor, engine::Vector2 size, const char* sprite,
                      const char* label) {
        return T::Button<engine::Button>(T::Rect(container, name, anchor, size), sprite, label);
    };
    auto nice = [&](const char* name, engine::Vector2 anchor, engine::Vector2 size, const char* sprite,
                    const char* label) {
        return T::Button<NiceButton>(T::Rect(container, name, anchor, size), sprite, label);
    };

    // The counters are hidden below but must still exist: Init requires them, OnBeforeFocus
    // initialises them and GetRewardTarget falls back on them when the currency bar is not open.
    HomeCoin.Set(panel, UICurrency::Create(container, HomeCoin.name, CurrencyType::Coin, {0.2f, 0.955f}));
    HomeGem.Set(panel, UICurrency::Create(container, HomeGem.name, CurrencyType::Gem, {0.5f, 0.955f}));
    HomeSpinTicket.Set(panel,
                       UICurrency::Create(container, HomeSpinTicket.name, CurrencyType::SpinTicket, {0.8f, 0.955f}));
    // The currency bar shows these amounts along the same top edge; two rows would only repeat.
    for (UICurrency* counter : {panel->coinCurrency, panel->gemCurrency, panel->spinTicketCurrency})
        counter->gameObject()->SetActive(false);
    HomeSetting.Set(panel, button(HomeSetting.name, {0.9f, 0.88f}, {130.0f, 130.0f}, "UI/Button/Settings", ""));

    HomeLuckySpin.Set(panel, button(HomeLuckySpin.name, {0.13f, 0.72f}, {220.0f, 220.0f}, "UI/Button/LuckySpin", ""));
    // The label is a child of its button, so it moves with it. The anchor y of -0.1 on a button
    // 220 high puts it 22 units below the button's lower edge.
    HomeSpinStatus.Set(panel, T::Text(T::Rect(panel->luckySpinButton->gameObject()->transform(), HomeSpinStatus.name,
                                              {0.5f, -0.1f}, {260.0f, 70.0f})));
    HomeDailyTarget.Set(panel,
                        button(HomeDailyTarget.name, {0.13f, 0.57f}, {220.0f, 220.0f}, "UI/Button/DailyTarget", ""));
    HomeDailyTargetStatus.Set(panel, T::Text(T::Rect(panel->luckyDailyTarget->gameObject()->transform(),
                                                     HomeDailyTargetStatus.name, {0.5f, -0.1f}, {260.0f, 70.0f})));
    HomeDailyGift.Set(panel,
                      nice(HomeDailyGift.name, {0.87f, 0.72f}, {220.0f, 220.0f}, "UI/Button/DailyGift", "Daily Gift"));
    HomeShop.Set(panel, button(HomeShop.name, {0.87f, 0.57f}, {220.0f, 220.0f}, "UI/Button/Shop", "Shop"));
    // Captions under the pictures, as the left column's are, so they hide no part of the icon; one
    // size for all four, small enough that "Unlock Lv.10" keeps to one line.
    std::vector<engine::Text*> captions{panel->textStatus, panel->textDailyTargetStatus};
    for (engine::Component* target :
         {static_cast<engine::Component*>(panel->dailyGiftBtn), static_cast<engine::Component*>(panel->shopButton)}) {
        // The code relies on T::Button having made a child named "Label" with a RectTransform and
        // a Text on it.
        auto* caption = dynamic_cast<engine::RectTransform*>(target->transform()->Find("Label"));
        // With both anchors on one point, the size delta is the caption's full size rather than an
        // addition to the button's.
        caption->SetAnchorMin({0.5f, -0.1f});
        caption->SetAnchorMax({0.5f, -0.1f});
        caption->SetAnchoredPosition({0.0f, 0.0f});
        caption->SetSizeDelta({260.0f, 70.0f});
        captions.push_back(caption->gameObject()->GetComponent<engine::Text>());
    }
    for (engine::Text* caption : captions) caption->SetFontSize(T::CaptionFontSize);

    HomeLeft.Set(panel, nice(HomeLeft.name, {0.07f, 0.4f}, {120.0f, 160.0f}, "UI/Button/Left", "<"));
    HomeRight.Set(panel, nice(HomeRight.name, {0.93f, 0.4f}, {120.0f, 160.0f}, "UI/Button/Right", ">"));

    HomeMap.Set(panel, MapViewUI::Build(container));

    HomeBattle.Set(panel, button(HomeBattle.name, {0.5f, 0.14f}, {560.0f, 200.0f}, "UI/Button/Green", ""));
    HomeLevel.Set(panel, T::Text(T::Rect(panel->battleButton->gameObject()->transform(), HomeLevel.name, {0.5f, 0.5f},
                                         {500.0f, 120.0f})));
    // Booster rewards land on the play button.
    panel->battleButton->gameObject()->AddComponent<UIBaseRewardTarget>();
}

void UIPanelHome::Init(const std::string& id) {
    UIBasePanel::Init(id);
    // All fifteen parts are checked once here, because the other methods use them without testing
    // for null.
    RequireWired(this, HomeBattle, HomeLevel, HomeLuckySpin, HomeSpinStatus, HomeDailyTarget, HomeDailyTargetStatus,
                 HomeShop, HomeSetting, HomeMap, HomeLeft, HomeRight, HomeDailyGift, HomeCoin, HomeGem, HomeSpinTicket);
}

void UIPanelHome::OnBeforeFocus() {
    for (UICurrency* counter : {coinCurrency, gemCurrency, spinTicketCurrency}) counter->Init();
    // Starts again from the record, dropping any steps made with the arrows in an earlier show.
    // ActiveButton follows because it reads this index.
    _currentBuildingIndex = DataShortcut::HomeBuilding().CurrentBuildingIndex;
    ActiveButton();
}

void UIPanelHome::OnAfterFocus() {
    // Each listener added here has its removal in OnBeforeLostFocus; a button added to one list
    // must go in the other too, or its handler would run twice per tap after the screen is
    // reopened.
    battleButton->onClick().AddListener(Listener::Bind<&UIPanelHome::HandleOnBattleClicked>(this));
    luckySpinButton->onClick().AddListener(Listener::Bind<&UIPanelHome::HandleOnLuckySpinClicked>(this));
    luckyDailyTarget->onClick().AddListener(Listener::Bind<&UIPanelHome::HandleDailyTargetClicked>(this));
    dailyGiftBtn->onClick().AddListener(Listener::Bind<&UIPanelHome::OnClickDailyGiftClicked>(this));
    buttonSetting->onClick().AddListener(Listener::Bind<&UIPanelHome::HandleSettingOnClicked>(this));
    shopButton->onClick().AddListener(Listener::Bind<&UIPanelHome::HandleOnShopClicked>(this));
    leftBuildingBtn->onClick().AddListener(Listener::Bind<&UIPanelHome::LeftBuildingBtnOnClick>(this));
    rightBuildingBtn->onClick().AddListener(Listener::Bind<&UIPanelHome::RightBuildingBtnOnClick>(this));

    // IsUnlocked decides which text appears, and the tap handlers go by it as well; the level
    // constants only fill in the words here.
    textStatus->SetText(DataShortcut::LuckyWheel().IsUnlocked() ? std::string("Lucky Spin")
                                                                : fmt::format("Unlock Lv.{}", LuckySpinUnlockLevel));
    textDailyTargetStatus->SetText(DataShortcut::DailyTarget().IsUnlocked()
                                       ? std::string("Daily Target")
                                       : fmt::format("Unlock Lv.{}", DailyTargetUnlockLevel));
    levelText->SetText(fmt::format("Level {}", DataShortcut::Level().Current() + 1));
}

void UIPanelHome::OnBeforeLostFocus() {
    // The delegates are bound anew, so each must name the same method and object as in
    // OnAfterFocus to match the one that was added.
    battleButton->onClick().RemoveListener(Listener::Bind<&UIPanelHome::HandleOnBattleClicked>(this));
    luckySpinButton->onClick().RemoveListener(Listener::Bind<&UIPanelHome::HandleOnLuckySpinClicked>(this));
    luckyDailyTarget->onClick().RemoveListener(Listener::Bind<&UIPanelHome::HandleDailyTargetClicked>(this));
    dailyGiftBtn->onClick().RemoveListener(Listener::Bind<&UIPanelHome::OnClickDailyGiftClicked>(this));
    buttonSetting->onClick().RemoveListener(Listener::Bind<&UIPanelHome::HandleSettingOnClicked>(this));
    shopButton->onClick().RemoveListener(Listener::Bind<&UIPanelHome::HandleOnShopClicked>(this));
    leftBuildingBtn->onClick().RemoveListener(Listener::Bind<&UIPanelHome::LeftBuildingBtnOnClick>(this));
    rightBuildingBtn->onClick().RemoveListener(Listener::Bind<&UIPanelHome::RightBuildingBtnOnClick>(this));
}

engine::Task<> UIPanelHome::TransitionInAsync(engine::CancellationToken) {
    Core::UI().ShowPanel(CurrencyBarId, nullptr);
    co_return;
}

engine::Task<> UIPanelHome::TransitionOutAsync(engine::CancellationToken) { co_return; }

void UIPanelHome::HandleOnBattleClicked() { Core::Game(); }

void UIPanelHome::HandleOnLuckySpinClicked() {
    if (!DataShortcut::LuckyWheel().IsUnlocked()) return;
    QLogger::LogNotice("Open the lucky spin");
    // The event goes out only after the popup was shown, so its listeners do not react to a popup
    // that failed to open.
    if (!ShowIfRegistered("PopupLuckySpin", true)) return;
    Core::Event().Fire(Kestro::LuckyWheel::OnOpenLuckySpin{true});
}

void UIPanelHome::HandleDailyTargetClicked() {
    if (!DataShortcut::DailyTarget().IsUnlocked()) return;
    ShowIfRegistered("PopupDailyTarget", true);
}

void UIPanelHome::OnClickDailyGiftClicked() { ShowIfRegistered("DailyReward", true); }
void UIPanelHome::HandleSettingOnClicked() { ShowIfRegistered("Settings", true); }
void UIPanelHome::HandleOnShopClicked() { ShowIfRegistered("Shop", false); }
void UIPanelHome::LeftBuildingBtnOnClick() { SwitchBuilding(-1); }
void UIPanelHome::RightBuildingBtnOnClick() { SwitchBuilding(+1); }

// At 0 the left arrow hides, at LastBuilding the right one, and at 1 both show. The tests are for
// equality, so they count on an index from 0 to LastBuilding.
void UIPanelHome::ActiveButton() {
    leftBuildingBtn->gameObject()->SetActive(_currentBuildingIndex != 0);
    rightBuildingBtn->gameObject()->SetActive(_currentBuildingIndex != LastBuilding);
}

void UIPanelHome::SwitchBuilding(int direction) {
    // The view does not move for 0; the arrows must not either.
    if (direction == 0) {
        QLogger::Log("[Home] SwitchBuilding(0) ignored: the direction is -1 or 1");
        return;
    }
    // The event is sent even at either end, where the index stays put; it carries the direction as
    // given.
    Core::Event().Fire(Kestro::Building::SwitchBuildingEvent{direction});
    // The index moves one step by the sign of the direction and is clamped: from 1, +1 gives 2 and
    // hides the right arrow, and another +1 leaves it at 2.
    _currentBuildingIndex =
        direction > 0 ? std::min(_currentBuildingIndex + 1, LastBuilding) : std::max(_currentBuildingIndex - 1, 0);
    ActiveButton();
}

IRewardTarget* UIPanelHome::GetRewardTarget(CurrencyType type) {
    // Coins and the like land where the player reads them: the currency bar, while it is open.
    IPanel* bar = Core::UI().FindPanel(CurrencyBarId);
    // A missing bar gives a null targets, since dynamic_cast passes null through, and the test
    // stops before bar is used. A closed bar also falls through to the screen's own counters.
    if (auto* targets = dynamic_cast<IContainRewardTarget*>(bar); targets && bar->pIsOpen())
        return targets->GetRewardTarget(type);
    switch (type) {
        case CurrencyType::Coin: return coinCurrency;
        case CurrencyType::Gem: return gemCurrency;
        case CurrencyType::SpinTicket: return spinTicketCurrency;
        default: return nullptr;
    }
}

// The type is ignored: the component BuildTemplate put on the play button answers for each
// booster.
IRewardTarget* UIPanelHome::GetRewardTarget(BoosterType) {
    return battleButton->gameObject()->GetComponent<IRewardTarget>();
}

// ---- The pager host ----

void UIPanelHome_Navigation::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelHome_Navigation>();
    PagerNavigation.Set(panel, Navigation::BuildPager(container));
}

void UIPanelHome_Navigation::Init(const std::string& id) {
    UIBasePanel::Init(id);
    RequireWired(this, PagerNavigation);
}

void UIPanelHome_Navigation::OnBeforeFocus() { _navigation->Init(this); }

engine::Task<> UIPanelHome_Navigation::TransitionInAsync(engine::CancellationToken) { co_return; }
engine::Task<> UIPanelHome_Navigation::TransitionOutAsync(engine::CancellationToken) { co_return; }

}  // namespace Kestro::UI

namespace Kestro::UI {

// Call this before either panel is loaded. The home template depends on the marker template, which
// MapViewUI::Build loads by its path while the home template is being built.
void RegisterHomePanelTemplates() {
    engine::Resources::RegisterTemplate(UIPanelHome::TemplatePath, &UIPanelHome::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelHome_Navigation::TemplatePath, &UIPanelHome_Navigation::BuildTemplate);
    engine::Resources::RegisterTemplate(MapViewUI::ItemTemplatePath, &MapItemUI::BuildTemplate);
    Navigation::RegisterPagerTemplates();
}

}  // namespace Kestro::UI
