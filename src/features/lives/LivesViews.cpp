/*
 * Shows the life count and its timers in a currency widget and in the "More Lives" popup, which
 * also gives lives for coins or a watched video. Both views read LiveService and redraw on
 * EventLiveChanged, which the service's countdowns fire about once a second. The popup's parts are
 * made and wired in BuildTemplate, checked in Init, drawn before focus and given their listeners
 * after it. A purchase or a finished video ends in EarnLive, whose event brings the new count back
 * to the views.
 */
#include "features/lives/LivesViews.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "features/lives/LiveService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/neighbours/IAdService.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::Live {

using Kestro::Services::BehaviourEventBusExtensions;
using Kestro::UI::WiredPart;
using Kestro::Services::EventAction;
namespace T = Kestro::UI::PanelTemplate;

// The signs are dropped because the time left turns negative once the end has passed: three
// seconds late reads "00m:03s", with no minus sign.
std::string FormatLiveTime(engine::TimeSpan span) {
    return fmt::format("{:02}m:{:02}s", std::abs(span.Minutes()), std::abs(span.Seconds()));
}

// ---- The widget ----

void UICurrency_Live::Awake() {
    // Without the lives service the widget keeps what it shows: there is no count to read.
    _service =
        Services::ServiceContainer::IsLoaded<Services::LiveService>() ? &Core::Get<Services::LiveService>() : nullptr;
    // Subscribed even when there is no service; UpdateLiveChange then returns at once.
    BehaviourEventBusExtensions::EventSubscribe<EventLiveChanged>(
        this, EventAction<EventLiveChanged>::Bind<&UICurrency_Live::OnLiveChanged>(this));
    UpdateLiveChange();
}

// The delegate is bound afresh from the same method and object as in Awake, which is how the
// subscription to remove is identified. Both have to change together.
void UICurrency_Live::OnDestroy() {
    BehaviourEventBusExtensions::EventUnsubscribe<EventLiveChanged>(
        this, EventAction<EventLiveChanged>::Bind<&UICurrency_Live::OnLiveChanged>(this));
}

void UICurrency_Live::OnLiveChanged(EventLiveChanged) { UpdateLiveChange(); }

// Infinite lives take precedence over a running refill, and "FULL" is left for when neither holds.
void UICurrency_Live::UpdateLiveChange() {
    if (_service == nullptr) return;
    const bool infinite = _service->IsInfinite();
    std::string text = "FULL";
    if (infinite)
        text = FormatLiveTime(_service->TimeLeftToInfiniteLive());
    else if (_service->IsRefilling())
        text = FormatLiveTime(_service->TimeLeftToRefill());
    // Build adds the component before it assigns the text and the icon, so a redraw can arrive
    // while they are still null.
    if (_quantityText) _quantityText->SetText(text);
    if (_inifiniteIcon) _inifiniteIcon->SetEnabled(infinite);
}

void UICurrency_Live::Ins_OnClick() { Core::ShowPanel(UI::UIPopupMoreLives::Id, nullptr); }

UICurrency_Live* UICurrency_Live::Build(engine::RectTransform* parent, engine::Vector2 anchor) {
    engine::RectTransform* rect = T::Rect(parent, "UICurrency_Live", anchor, {300.0f, 110.0f});
    auto* button = T::Button<Kestro::UI::NiceButton>(rect, "UI/Currency/Live", "");
    engine::RectTransform* icon = T::Rect(rect, "_inifiniteIcon", {0.15f, 0.5f}, {90.0f, 90.0f});
    auto* infinite = T::Image(icon, "UI/Icon/InfiniteLive");
    // The icon lies over the button, so it must not catch the taps meant for it.
    infinite->SetRaycastTarget(false);
    auto* widget = rect->gameObject()->AddComponent<UICurrency_Live>();
    widget->_quantityText = T::Text(T::Rect(rect, "_quantityText", {0.6f, 0.5f}, {180.0f, 90.0f}));
    widget->_inifiniteIcon = infinite;
    // Redraws now that the text and the icon are in place, as an earlier redraw had nothing to
    // write to.
    widget->UpdateLiveChange();
    // The listener holds a checked reference and not the bare pointer, so a click that comes after
    // the widget is gone does nothing.
    engine::Ref<UICurrency_Live> self(widget);
    button->onClick().AddListener(engine::Delegate<void()>([self] {
        if (self) self->Ins_OnClick();
    }));
    return widget;
}

// ---- The popup ----

namespace UI {

namespace {

// Each constant joins a popup field to the name of its object. BuildTemplate uses it to name the
// object and set the field, and Init uses it to check the field, so a new part needs a constant, a
// Set call and a place in the RequireWired list.
constexpr WiredPart CloseButton{&UIPopupMoreLives::_closeButton, "_closeButton"};
constexpr WiredPart GroupButtons{&UIPopupMoreLives::_groupButtons, "_groupButtons"};
constexpr WiredPart BuyButton{&UIPopupMoreLives::_buyButton, "_buyButton"};
constexpr WiredPart LabelCost{&UIPopupMoreLives::_labelCost, "_labelCost"};
constexpr WiredPart LabelLiveAmountCoin{&UIPopupMoreLives::_labelLiveAmount_Coin, "_labelLiveAmount_Coin"};
constexpr WiredPart WatchButton{&UIPopupMoreLives::_watchButton, "_watchButton"};
constexpr WiredPart LabelLiveAmountAds{&UIPopupMoreLives::_labelLiveAmount_Ads, "_labelLiveAmount_Ads"};
constexpr WiredPart LabelCurrentLives{&UIPopupMoreLives::_labelCurrentLives, "_labelCurrentLives"};
constexpr WiredPart IconInfinite{&UIPopupMoreLives::_iconInfinite, "_iconInfinite"};
constexpr WiredPart PanelTime{&UIPopupMoreLives::_panelTime, "_panelTime"};
constexpr WiredPart LabelTime{&UIPopupMoreLives::_labelTime, "_labelTime"};
constexpr WiredPart LabelTimeMessage{&UIPopupMoreLives::_labelTimeMessage, "_labelTimeMessage"};
constexpr WiredPart PanelTimeSpace{&UIPopupMoreLives::_panelTimeSpace, "_panelTimeSpace"};
constexpr WiredPart LabelMessage{&UIPopupMoreLives::_labelMessage, "_labelMessage"};

}  // namespace

// Builds the window from the outside in, because each part needs its parent's transform. The texts
// that change are created empty or bare here and are filled in by UpdateUI.
void UIPopupMoreLives::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupMoreLives>();
    // Its states pose nothing: the window shows as it is.
    panel->MakeAnimator(container);
    T::Backdrop(container, 0.0f);
    engine::RectTransform* window = T::Rect(container, "Window", {0.5f, 0.5f}, {900.0f, 900.0f});
    T::Sliced(window, "UI/Popup/Frame");
    T::Heading(T::Rect(window, "Title", {0.5f, 0.9f}, {700.0f, 110.0f}), "More Lives");
    engine::RectTransform* heart = T::Rect(window, "Heart", {0.5f, 0.72f}, {220.0f, 200.0f});
    T::Image(heart, "UI/Icon/Live")->SetRaycastTarget(false);
    // The count and the infinite icon share the centre of the heart; UpdateUI shows one and hides
    // the other.
    LabelCurrentLives.Set(panel, T::Text(T::Rect(heart, LabelCurrentLives.name, {0.5f, 0.5f}, {200.0f, 120.0f})));
    engine::RectTransform* infinite = T::Rect(heart, IconInfinite.name, {0.5f, 0.5f}, {120.0f, 120.0f});
    IconInfinite.Set(panel, T::Image(infinite, "UI/Icon/InfiniteLive"))->SetRaycastTarget(false);
    LabelMessage.Set(panel, T::Heading(T::Rect(window, LabelMessage.name, {0.5f, 0.52f}, {780.0f, 100.0f}), ""));
    engine::RectTransform* time = T::Rect(window, PanelTime.name, {0.5f, 0.45f}, {780.0f, 120.0f});
    PanelTime.Set(panel, time->gameObject());
    LabelTimeMessage.Set(panel, T::Heading(T::Rect(time, LabelTimeMessage.name, {0.3f, 0.5f}, {380.0f, 100.0f}), ""));
    LabelTime.Set(panel, T::Heading(T::Rect(time, LabelTime.name, {0.75f, 0.5f}, {300.0f, 100.0f}), ""));
    // Takes the same place and size as _panelTime and is active exactly when that one is not, so
    // the area is held by one of the two.
    PanelTimeSpace.Set(panel, T::Rect(window, PanelTimeSpace.name, {0.5f, 0.45f}, {780.0f, 120.0f})->gameObject());
    engine::RectTransform* group = T::Rect(window, GroupButtons.name, {0.5f, 0.18f}, {820.0f, 200.0f});
    GroupButtons.Set(panel, group->gameObject());
    // The button has to be set before its labels are made, since they are parented through
    // panel->_buyButton. The same goes for the watch button below.
    BuyButton.Set(panel, T::Button<Kestro::UI::NiceButton>(
                             T::Rect(group, BuyButton.name, {0.25f, 0.5f}, {380.0f, 180.0f}), "UI/Button/Green", ""));
    LabelLiveAmountCoin.Set(panel, T::Text(T::Rect(panel->_buyButton->gameObject()->transform(),
                                                   LabelLiveAmountCoin.name, {0.5f, 0.72f}, {300.0f, 70.0f})));
    LabelCost.Set(panel, T::Text(T::Rect(panel->_buyButton->gameObject()->transform(), LabelCost.name, {0.5f, 0.28f},
                                         {300.0f, 70.0f})));
    WatchButton.Set(panel,
                    T::Button<Kestro::UI::NiceButton>(T::Rect(group, WatchButton.name, {0.75f, 0.5f}, {380.0f, 180.0f}),
                                                      "UI/Button/Video", ""));
    LabelLiveAmountAds.Set(panel, T::Text(T::Rect(panel->_watchButton->gameObject()->transform(),
                                                  LabelLiveAmountAds.name, {0.5f, 0.72f}, {300.0f, 70.0f})));
    // This label has no wired field because its text does not change after it is built.
    T::Text(T::Rect(panel->_watchButton->gameObject()->transform(), "Free", {0.5f, 0.28f}, {300.0f, 70.0f}), "Free");
    CloseButton.Set(
        panel, T::Button<Kestro::UI::NiceButton>(T::Rect(window, CloseButton.name, {0.95f, 0.95f}, {120.0f, 120.0f}),
                                                 "UI/Button/Close", "X"));
}

void UIPopupMoreLives::Init(const std::string& id) {
    UIBasePopup::Init(id);
    // The other methods use these fields without null tests, so they are checked here, before the
    // popup is first drawn.
    RequireWired(this, CloseButton, GroupButtons, BuyButton, LabelCost, LabelLiveAmountCoin, WatchButton,
                 LabelLiveAmountAds, LabelCurrentLives, IconInfinite, PanelTime, LabelTime, LabelTimeMessage,
                 PanelTimeSpace, LabelMessage);
    // Without the lives service the popup shows and sells nothing: the coins paid for lives
    // would buy none.
    _service =
        Services::ServiceContainer::IsLoaded<Services::LiveService>() ? &Core::Get<Services::LiveService>() : nullptr;
}

// The difference is held at zero for a count above the maximum: 2 of 5 gives 3 missing, and 6 of 5
// gives 0 and not -1. Without a service it is also 0, which makes a purchase impossible.
int UIPopupMoreLives::MissingLives() const {
    if (_service == nullptr) return 0;
    return std::max(0, Core::Definition().Live().maxLive - _service->CurrentLive());
}

// The record's states are read once at the top, so the switches and texts below agree with each
// other within one redraw. Every object that any state hides is set on each call, so nothing is
// left over from the state shown before.
void UIPopupMoreLives::UpdateUI() {
    if (_service == nullptr) return;
    const LiveData& record = DataShortcut::Live();
    const bool infinite = record.IsInfinite();
    const bool refilling = record.IsRefilling();
    const int missing = MissingLives();
    _labelCurrentLives->SetText(std::to_string(_service->CurrentLive()));
    _groupButtons->SetActive(refilling);
    _panelTime->SetActive(infinite || refilling);
    _panelTimeSpace->SetActive(!infinite && !refilling);
    _labelMessage->gameObject()->SetActive(!refilling);
    _labelCurrentLives->gameObject()->SetActive(!infinite);
    _iconInfinite->SetEnabled(infinite);
    if (infinite) {
        _labelMessage->SetText("You have Infinite Lives!");
        _labelTime->SetText(FormatLiveTime(_service->TimeLeftToInfiniteLive()));
        _labelTimeMessage->SetText("Time left:");
    } else if (refilling) {
        // This is the service's last computed figure and not a fresh one, so it moves on when the
        // countdown ticks.
        _labelTime->SetText(FormatLiveTime(_service->TimeLeftToRefill()));
        _labelTimeMessage->SetText("Next live in:");
        _labelLiveAmount_Ads->SetText("x1");
        _labelLiveAmount_Coin->SetText(fmt::format("x{}", missing));
        // The price is widened before the multiplication, so a large product does not overflow an
        // int. At a price of 100 with 3 lives missing the label reads 300. OnClickedBuyButton
        // works out its charge by the same formula, and the two have to stay equal or the player
        // pays something other than what is shown.
        _labelCost->SetText(std::to_string(static_cast<long long>(Core::Definition().Live().costPerLive) * missing));
    } else {
        _labelMessage->SetText("You have FULL lives!");
    }
}

// Draws the current values before the popup is focused; the event subscription comes only
// afterwards, so otherwise the first figures would wait for the next tick.
void UIPopupMoreLives::OnBeforeFocus() { UpdateUI(); }

// The buttons respond only while the popup has focus. Whatever is added here needs its removal in
// OnBeforeLostFocus.
void UIPopupMoreLives::OnAfterFocus() {
    BehaviourEventBusExtensions::EventSubscribe<EventLiveChanged>(
        this, EventAction<EventLiveChanged>::Bind<&UIPopupMoreLives::OnLiveChanged>(this));
    _closeButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupMoreLives::OnClickedCloseButton>(this));
    _watchButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupMoreLives::OnClickedWatchButton>(this));
    _buyButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupMoreLives::OnClickedBuyButton>(this));
}

// Mirrors OnAfterFocus entry by entry, so that losing and regaining focus does not stack a second
// set of listeners. Each delegate is bound to the same method and object as the one that was
// added.
void UIPopupMoreLives::OnBeforeLostFocus() {
    _closeButton->onClick().RemoveListener(
        engine::Delegate<void()>::Bind<&UIPopupMoreLives::OnClickedCloseButton>(this));
    _watchButton->onClick().RemoveListener(
        engine::Delegate<void()>::Bind<&UIPopupMoreLives::OnClickedWatchButton>(this));
    _buyButton->onClick().RemoveListener(engine::Delegate<void()>::Bind<&UIPopupMoreLives::OnClickedBuyButton>(this));
    BehaviourEventBusExtensions::EventUnsubscribe<EventLiveChanged>(
        this, EventAction<EventLiveChanged>::Bind<&UIPopupMoreLives::OnLiveChanged>(this));
}

void UIPopupMoreLives::OnLiveChanged(EventLiveChanged) {
    if (_service) UpdateUI();
}

void UIPopupMoreLives::OnClickedCloseButton() { Close(); }

void UIPopupMoreLives::OnClickedBuyButton() {
    if (_service == nullptr) return;
    // Only the lives actually missing are paid for; with none missing nothing is charged or given.
    const int missing = MissingLives();
    if (missing == 0) return;
    const long long cost = static_cast<long long>(Core::Definition().Live().costPerLive) * missing;
    CurrencyData& currency = DataShortcut::Currency();
    // With a price of 100, 3 missing lives and 250 coins, the cost of 300 is too high: the other
    // popup opens and neither coins nor lives change. There is no partial purchase of the 2 lives
    // that could be paid for.
    if (currency.GetCurrency(CurrencyType::Coin) < cost) {
        Core::ShowPopupHistory("PopupNotEnoughCoin");
        return;
    }
    // The test above has already held the cost to the coin balance before it is narrowed to an int
    // here.
    currency.AddCurrency(CurrencyType::Coin, static_cast<int>(-cost), true);
    // Comes after the payment, and its event redraws the popup with the new count. The amount is
    // exactly what was missing, so the cap in EarnLive does not cut into what was paid for.
    _service->EarnLive(missing);
}

void UIPopupMoreLives::OnClickedWatchButton() {
    auto& ads = Core::Ads();
    if (!ads.IsRewardedVideoLoaded()) {
        Core::ShowNoAdsAvailable();
        return;
    }
    // Subscribed before the video is shown, so a result that arrives during the call is not
    // missed.
    ads.SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&UIPopupMoreLives::OnAdsShown>(this));
    ads.ShowRewardedVideo();
}

void UIPopupMoreLives::OnAdsShown(bool succeed) {
    // Unsubscribed first and whatever the outcome, so one video gives at most one life and a
    // failed one leaves no callback behind for the next.
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&UIPopupMoreLives::OnAdsShown>(this));
    // If the lives have filled up while the video played, EarnLive leaves the count alone and only
    // fires its event.
    if (succeed && _service) _service->EarnLive(1);
}

}  // namespace UI

// Only the popup is registered by path. The currency widget has no template, as
// UICurrency_Live::Build creates it directly under a given parent.
void RegisterLivesTemplates() {
    engine::Resources::RegisterTemplate(UI::UIPopupMoreLives::TemplatePath, &UI::UIPopupMoreLives::BuildTemplate);
}

}  // namespace Kestro::Live
