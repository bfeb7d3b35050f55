/*
 * Builds the lucky wheel popup with its slot views and runs its tickets and spins. A show goes
 * through UpdateUI, which starts the one countdown routine or offers a ticket. Free, bought and
 * video tickets meet in AnimateClaimTicket and are counted in OnAddSpinTicket. A spin draws its
 * slot first and keeps the prize in pendingPrize_; turn, settle and result then follow as chained
 * tweens, while _isSpinning holds back the close, the add panel and another spin. Init must have
 * fetched the record and the definition before the first show.
 */
#include "features/luckywheel/UILuckyWheelPopup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "features/popups/PopupParts.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/logging/Log.h"
#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/async/Awaitables.h"
#include "platform/core/DueTime.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"
#include "ui/widgets/UICurrency.h"

namespace Kestro::LuckyWheel {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;
using Kestro::Extensions::AnimatorExtension;
namespace T = Kestro::UI::PanelTemplate;
using Kestro::UI::WiredPart;

namespace {

constexpr double Pi = 3.14159265358979323846;
// The wait for a free ticket, and also the countdown bar's maximum, so the bar's value is the time
// already waited.
constexpr int SecondsPerTicket = LuckyWheelData::TIME_PER_SPIN;
const char* const ClaimNow = "<color=yellow>Claim Free Ticket Now</color>";
const char* const FreeNow = "<color=yellow>Free Ticket Now</color>";
// The names hashed here and in the next three lines must match the states BuildTemplate gives the
// two animators, since PlayManual picks a state by its hash.
const int HighlightState = engine::Animator::StringToHash("HightLightClaimSpinTicket");
const int HighlightIdleState = engine::Animator::StringToHash("HightLightClaimSpinTicket_Idle");
const int AddPanelIn = engine::Animator::StringToHash("UIFadeIn");
const int AddPanelOut = engine::Animator::StringToHash("UIFadeOut");

// fmod keeps the sign of its first argument, so a negative rest needs one more turn: -2780 leaves
// -260, which becomes 100. Spin targets lie far below zero, so this matters after each turn.
float Normalised(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

float WheelAngle(const engine::Transform* wheel) { return Normalised(wheel->LocalEulerAngles().z); }

// Only the turn about z is kept; x and y are written as 0.
void SetWheelAngle(engine::Transform* wheel, float degrees) { wheel->SetLocalEulerAngles({0.0f, 0.0f, degrees}); }

engine::Button* MakeButton(RectTransform* parent, const char* name, engine::Vector2 anchor, engine::Vector2 size,
                           const char* sprite, const char* label) {
    return T::Button<Kestro::UI::NiceButton>(T::Rect(parent, name, anchor, size), sprite, label);
}

}  // namespace

// ---- Templates ----

void UILuckyWheelPopup::BuildSlotTemplate(GameObject& root) {
    // The root may come with or without a RectTransform, so one is added only when none is found.
    auto* rect = root.GetComponent<RectTransform>();
    if (rect == nullptr) rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({120.0f, 120.0f});
    T::Image(rect, "UI/Icon")->SetRaycastTarget(false);
    // The amount has to stay the first child, because SpawnImagesInCircle writes the reward's
    // number into child 0.
    RectTransform* amount = T::Rect(rect, "Amount", {0.5f, 0.0f}, {140.0f, 50.0f});
    amount->SetAnchoredPosition({0.0f, -20.0f});
    T::Text(amount)->SetFontSize(34.0f);
}

namespace {

// Each constant ties a public field of the popup to a name. BuildTemplate sets the field through
// it and names most of the objects after it, and Init checks the same constants. A new part needs
// the field, a constant here, a Set in BuildTemplate and a place in Init's RequireWired list.
constexpr WiredPart BtnClose{&UILuckyWheelPopup::btnClose, "btnClose"};
constexpr WiredPart BtnSpin{&UILuckyWheelPopup::btnSpin, "btnSpin"};
constexpr WiredPart BtnCloseAddMore{&UILuckyWheelPopup::btnCloseAddMore, "btnCloseAddMore"};
constexpr WiredPart BtnAddByTicket{&UILuckyWheelPopup::btnAddByTicket, "btnAddByTicket"};
constexpr WiredPart BtnAddByAds{&UILuckyWheelPopup::btnAddByAds, "btnAddByAds"};
constexpr WiredPart BtnClaimFreeTicket{&UILuckyWheelPopup::btnClaimFreeTicket, "btnClaimFreeTicket"};
constexpr WiredPart TxtTicketInBtnSpin{&UILuckyWheelPopup::txtTicketInBtnSpin, "txtTicketInBtnSpin"};
constexpr WiredPart TextTimer{&UILuckyWheelPopup::textTimer, "textTimer"};
constexpr WiredPart SliderCountDown{&UILuckyWheelPopup::sliderCountDown, "sliderCountDown"};
constexpr WiredPart SliderAnimator{&UILuckyWheelPopup::sliderAnimator, "sliderAnimator"};
constexpr WiredPart PanelMain{&UILuckyWheelPopup::panelMain, "panelMain"};
constexpr WiredPart Wheel{&UILuckyWheelPopup::wheel, "wheel"};
constexpr WiredPart Arrow{&UILuckyWheelPopup::arrow, "arrow"};
constexpr WiredPart TextTimerRect{&UILuckyWheelPopup::textTimerRect, "textTimerRect"};
constexpr WiredPart CollectParticle{&UILuckyWheelPopup::collectParticle, "collectParticle"};
constexpr WiredPart CollectParticlePurchase{&UILuckyWheelPopup::collectParticlePurchase, "collectParticlePurchase"};
constexpr WiredPart AnimMore{&UILuckyWheelPopup::animMore, "animMore"};

}  // namespace

// Creates the whole object tree once and wires the panel's fields while doing so. Later steps use
// fields set by earlier ones, such as the cost text under btnSpin and the animator on the
// countdown bar, so the order of the blocks matters.
void UILuckyWheelPopup::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UILuckyWheelPopup>();
    Kestro::Popups::Window window = Kestro::Popups::MakeWindow(panel, container, {1000.0f, 1500.0f}, "Lucky Spin");
    PanelMain.Set(panel, window.frame);
    RectTransform* frame = window.frame;

    RectTransform* disc = T::Rect(frame, "WheelBase", {0.5f, 0.6f}, {760.0f, 760.0f});
    T::Image(disc, "UI/LuckyWheel/Base", {0.55f, 0.3f, 0.2f, 1.0f})->SetRaycastTarget(false);
    // The wheel and the arrow are both children of the disc. Slots are later spawned under the
    // wheel and turn with it, while the arrow keeps its place.
    Wheel.Set(panel, T::Rect(disc, Wheel.name, {0.5f, 0.5f}, {720.0f, 720.0f}));
    T::Image(panel->wheel, "UI/LuckyWheel/Wheel", {0.98f, 0.85f, 0.55f, 1.0f})->SetRaycastTarget(false);
    Arrow.Set(panel, T::Rect(disc, Arrow.name, {0.5f, 1.0f}, {90.0f, 120.0f}));
    panel->arrow->SetAnchoredPosition({0.0f, -10.0f});
    T::Image(panel->arrow, "UI/LuckyWheel/Arrow", {0.85f, 0.15f, 0.15f, 1.0f})->SetRaycastTarget(false);

    BtnSpin.Set(panel, MakeButton(frame, BtnSpin.name, {0.5f, 0.2f}, {380.0f, 150.0f}, "UI/Button/Green", "SPIN"));
    RectTransform* cost = T::Rect(panel->btnSpin->transform(), TxtTicketInBtnSpin.name, {0.5f, 0.0f}, {200.0f, 50.0f});
    cost->SetAnchoredPosition({0.0f, 10.0f});
    TxtTicketInBtnSpin.Set(panel, T::Text(cost, "x1"));

    // The free ticket: its countdown bar, its label and its claim button.
    SliderCountDown.Set(panel, Kestro::Popups::UIBar::Make(frame, SliderCountDown.name, {0.5f, 0.08f}, {640.0f, 60.0f},
                                                           {0.98f, 0.75f, 0.2f, 1.0f}));
    RectTransform* bar = dynamic_cast<RectTransform*>(panel->sliderCountDown->transform());
    SliderAnimator.Set(panel, T::Animator(bar->gameObject(), {{"HightLightClaimSpinTicket", HighlightLength},
                                                              {"HightLightClaimSpinTicket_Idle", HighlightLength}}));
    // The text and its rect are the same object, wired twice: textTimer for the words,
    // textTimerRect to move them up or down as the label changes between two lines and one.
    TextTimerRect.Set(panel, T::Rect(bar, TextTimer.name, {0.5f, 0.5f}, {620.0f, 90.0f}));
    TextTimer.Set(panel, T::Text(panel->textTimerRect));
    panel->textTimer->SetFontSize(30.0f);
    BtnClaimFreeTicket.Set(panel, MakeButton(frame, BtnClaimFreeTicket.name, {0.85f, 0.08f}, {200.0f, 100.0f},
                                             "UI/Button/Green", "CLAIM"));
    // The claim button's own rect is the starting point of free tickets. Its position is read even
    // while the button is hidden, as for the first ticket.
    CollectParticle.Set(panel, dynamic_cast<RectTransform*>(panel->btnClaimFreeTicket->transform()));
    // Shown once a free ticket is due.
    panel->btnClaimFreeTicket->gameObject()->SetActive(false);

    BtnClose.Set(panel, MakeButton(frame, BtnClose.name, {0.95f, 0.97f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));

    // The add-ticket panel, shown by the ticket counter's add button.
    RectTransform* more = T::Stretched(container, "AddMore");
    T::Image(more, "UI/Backdrop", {0.0f, 0.0f, 0.0f, 0.6f});
    auto* moreGroup = more->gameObject()->AddComponent<engine::CanvasGroup>();
    AnimMore.Set(
        panel, T::Animator(more->gameObject(), {{"UIFadeIn", AddPanelFadeLength}, {"UIFadeOut", AddPanelFadeLength}}));
    Kestro::Popups::FadeWithPose(panel->animMore, moreGroup);
    RectTransform* moreWindow = T::Rect(more, "AddMoreWindow", {0.5f, 0.5f}, {820.0f, 600.0f});
    T::Sliced(moreWindow, "UI/Popup/Frame", {0.98f, 0.95f, 0.88f, 1.0f});
    T::Text(T::Rect(moreWindow, "Title", {0.5f, 0.85f}, {700.0f, 100.0f}), "More Tickets")
        ->SetColor({0.35f, 0.22f, 0.12f, 1.0f});
    // The price on the button is fixed text, while OnAddByTicketClick charges
    // LuckyWheelData::COIN_PER_TICKET; a change of price has to touch both.
    BtnAddByTicket.Set(panel, MakeButton(moreWindow, BtnAddByTicket.name, {0.28f, 0.35f}, {320.0f, 150.0f},
                                         "UI/Button/Coin", "250 coins"));
    BtnAddByAds.Set(
        panel, MakeButton(moreWindow, BtnAddByAds.name, {0.72f, 0.35f}, {320.0f, 150.0f}, "UI/Button/Video", "Watch"));
    BtnCloseAddMore.Set(
        panel, MakeButton(moreWindow, BtnCloseAddMore.name, {0.95f, 0.95f}, {110.0f, 110.0f}, "UI/Button/Close", "X"));
    CollectParticlePurchase.Set(panel, moreWindow);
    // Hidden until the add button is used; CloseAddMoreClick brings it back to this state after
    // its fade.
    more->gameObject()->SetActive(false);
}

// ---- The popup ----

void UILuckyWheelPopup::Init(const std::string& id) {
    // The wired parts are checked before the wheel is used to hold the slots. The record and the
    // definition are kept as plain pointers, so both have to outlive the popup's use of them. With
    // no slots defined the wheel stays bare and GetRandomReward gives null, so no ticket can be
    // spent.
    UIBasePopup::Init(id);
    RequireWired(this, BtnClose, BtnSpin, BtnCloseAddMore, BtnAddByTicket, BtnAddByAds, BtnClaimFreeTicket,
                 TxtTicketInBtnSpin, TextTimer, SliderCountDown, SliderAnimator, PanelMain, Wheel, Arrow, TextTimerRect,
                 CollectParticle, CollectParticlePurchase, AnimMore);
    _saveData = &DataShortcut::LuckyWheel();
    _definition = &Core::Definition().LuckyWheel();
    if (!_definition->luckySpinItemData.empty()) SpawnImagesInCircle(wheel, _definition->luckySpinItemData);
}

int UILuckyWheelPopup::currentSpinTicket() const {
    return DataShortcut::Currency().GetCurrency(CurrencyType::SpinTicket);
}

// Lays the slot views clockwise round the holder, starting just right of the top. Without the slot
// template the error is logged and the wheel has no views, but draws still work, because they read
// the definition and not the views.
void UILuckyWheelPopup::SpawnImagesInCircle(engine::Transform* holder,
                                            const std::vector<Definition::LuckyWheelItemData>& slots) {
    const engine::Template* slotTemplate = engine::Resources::LoadTemplate(_definition->itemPrefab);
    if (slotTemplate == nullptr) {
        QLogger::LogError("The lucky wheel has no slot template at '" + _definition->itemPrefab + "'");
        return;
    }
    // The definition service refuses a wheel without exactly eight slots.
    const int count = std::min<int>(ITEM_QUANTITY, static_cast<int>(slots.size()));
    for (int i = 0; i < count; ++i) {
        // The centre of slot i, counterclockwise from the right as cos and sin expect: slot 0 lies
        // at 67.5 degrees, slot 1 at 22.5. Turning the wheel by SettleAngle(0) = 22.5 brings slot
        // 0 to 90, the top, under the arrow. A change of this formula must go with one of
        // SettleAngle.
        const double a = (360.0 - (45.0 * i - 90.0 + 22.5)) * Pi / 180.0;
        const Vector3 p{static_cast<float>(LuckyWheelData::WHEEL_RADIUS * std::cos(a)),
                        static_cast<float>(LuckyWheelData::WHEEL_RADIUS * std::sin(a)), 0.0f};
        GameObject* view = engine::Instantiate(*slotTemplate, holder->gameObject());
        view->SetName(fmt::format("Slot_{0}", i));
        view->transform()->SetLocalPosition(p);
        // Turns the view so that its upper side points outward. Slot 0 at 67.5 degrees has the
        // centre in direction -112.5, which gives a turn of -22.5.
        const float turn = static_cast<float>(std::atan2(-p.y, -p.x) * 180.0 / Pi) + 90.0f;
        view->transform()->SetLocalEulerAngles({0.0f, 0.0f, turn});
        const auto& slot = slots[static_cast<size_t>(i)];
        // Slots with the same display name share the icon of the first of them. The search finds
        // at least the slot itself, so match is never the end iterator.
        const auto match = std::find_if(slots.begin(), slots.end(), [&](const Definition::LuckyWheelItemData& s) {
            return s.displayName == slot.displayName;
        });
        if (view->GetComponent<engine::Image>() != nullptr) Kestro::Popups::ShowSprite(view, match->icon);
        if (view->transform()->ChildCount() > 0)
            if (auto* label = view->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                label->SetText(fmt::format("{0}", slot.rewardAmount));
    }
}

// Adds or removes the same table of listeners. The delegates are not stored but bound anew on each
// call, so a removal relies on the same method and object being bound as in the adding; a button
// added to the popup belongs in this one table.
void UILuckyWheelPopup::AddButtonListeners(bool add) {
    using Click = engine::Delegate<void()>;
    const std::pair<engine::Button*, Click> listeners[] = {
        {btnClose, Click::Bind<&UILuckyWheelPopup::OnClickClose>(this)},
        {btnSpin, Click::Bind<&UILuckyWheelPopup::OnSpinClick>(this)},
        {btnClaimFreeTicket, Click::Bind<&UILuckyWheelPopup::OnClaimFreeTicketClick>(this)},
        {btnCloseAddMore, Click::Bind<&UILuckyWheelPopup::CloseAddMoreClick>(this)},
        {btnAddByAds, Click::Bind<&UILuckyWheelPopup::OnAddByAdsClick>(this)},
        {btnAddByTicket, Click::Bind<&UILuckyWheelPopup::OnAddByTicketClick>(this)},
    };
    for (const auto& [button, click] : listeners) {
        if (add)
            button->onClick().AddListener(click);
        else
            button->onClick().RemoveListener(click);
    }
}

void UILuckyWheelPopup::OnBeforeFocus() {
    UIBasePopup::OnBeforeFocus();
    AddButtonListeners(true);
    // Set before UpdateUI, which may write values up to this maximum into the bar.
    sliderCountDown->SetMaxValue(static_cast<float>(SecondsPerTicket));
    using Kestro::Services::BehaviourEventBusExtensions;
    using Kestro::Services::EventAction;
    // Once: the subscriptions stay while the popup lives, also while it is closed.
    if (!subscribed_) {
        subscribed_ = true;
        BehaviourEventBusExtensions::EventSubscribe<::OnClickAddCurrencyButton>(
            this,
            EventAction<::OnClickAddCurrencyButton>::Bind<&UILuckyWheelPopup::OnClickAddCurrencyButtonHandle>(this));
        BehaviourEventBusExtensions::EventSubscribe<OnLuckyWheelOpened>(
            this, EventAction<OnLuckyWheelOpened>::Bind<&UILuckyWheelPopup::OnLuckyWheelOpenedHandle>(this));
    }
    UpdateUI();
}

void UILuckyWheelPopup::OnAfterLostFocus() {
    UIBasePopup::OnAfterLostFocus();
    AddButtonListeners(false);
}

// The countdown is cancelled first, then a prize still waiting is credited, and only then does the
// base class take the popup down.
void UILuckyWheelPopup::OnDestroy() {
    life_.Cancel();
    CreditPendingPrize();
    UIBasePopup::OnDestroy();
}

// While the wheel turns the click is dropped, so the popup stays until the result has been shown
// and the pause after it is over.
void UILuckyWheelPopup::OnClickClose() {
    if (_isSpinning) return;
    Core::ClosePanel(Id);
    Core::Event().Fire(OnOpenLuckySpin{false});
}

void UILuckyWheelPopup::OnLuckyWheelOpenedHandle(OnLuckyWheelOpened e) { _ticketAttractorTf = e.AttractorSpinTicket; }

// The tapped counter becomes the target of later ticket flights even when AddMoreClick refuses to
// open the panel during a spin.
void UILuckyWheelPopup::OnClickAddCurrencyButtonHandle(::OnClickAddCurrencyButton e) {
    if (e.Type != CurrencyType::SpinTicket) return;
    AddMoreClick();
    _ticketAttractorTf = e.TargetAtractor;
}

void UILuckyWheelPopup::AddMoreClick() {
    if (_isSpinning) return;
    AnimatorExtension::PlayManual(animMore, AddPanelIn);
}

// The panel is switched off only when the fade out has ended, since doing so at once would cut the
// fade. The callback holds a Ref to the animator and does nothing if that is gone by then.
void UILuckyWheelPopup::CloseAddMoreClick() {
    engine::Ref<engine::Animator> more(animMore);
    AnimatorExtension::PlayManual(animMore, AddPanelOut).OnComplete([more] {
        if (more) more->gameObject()->SetActive(false);
    });
}

// ---- Free tickets ----

void UILuckyWheelPopup::UpdateUI() {
    CheckFreeClaimAbility();
    SetTextTicket();
    ApplyMaterialToGroup(btnSpin->gameObject());
    RefreshSpinButton(currentSpinTicket());
    if (!_readyToClaimFreeTicket && _saveData->FirstSpinTicketGranted) {
        StartCountdown();
    } else {
        sliderCountDown->SetValue(static_cast<float>(SecondsPerTicket));
        textTimer->SetText(ClaimNow);
        textTimerRect->SetAnchoredPosition({textTimerRect->AnchoredPosition().x, 0.0f});
    }
    if (_readyToClaimFreeTicket) AnimatorExtension::PlayManual(sliderAnimator, HighlightState);
    if (!_saveData->FirstSpinTicketGranted) {
        textTimer->SetText(FreeNow);
        textTimerRect->SetAnchoredPosition({textTimerRect->AnchoredPosition().x, 0.0f});
        // One first ticket, however often the popup opens before it lands.
        if (!firstTicketOnTheWay_) {
            firstTicketOnTheWay_ = true;
            engine::Ref<UILuckyWheelPopup> self(this);
            engine::Tweens::DelayedCall(FirstTicketDelay, [self] {
                if (self) self->AnimateClaimTicket(0);
            }).SetTarget(this);
        }
    }
}

// At level 0 the flag and the claim button are left as they are: at first false and hidden.
void UILuckyWheelPopup::CheckFreeClaimAbility() {
    if (DataShortcut::Level().Current() == 0) return;
    _readyToClaimFreeTicket = engine::HasArrived(GetNextRealTime(), engine::DateTime::Now());
    btnClaimFreeTicket->gameObject()->SetActive(_readyToClaimFreeTicket);
}

// Until the first ticket is granted the answer is a full wait from now, so it moves along with the
// clock and is never reached; the first ticket comes through UpdateUI instead.
engine::DateTime UILuckyWheelPopup::GetNextRealTime() const {
    if (_saveData->FirstSpinTicketGranted) return _saveData->NextSpinDate;
    return engine::DateTime::Now().AddSeconds(SecondsPerTicket);
}

void UILuckyWheelPopup::StartCountdown() {
    // One routine writes what any number of them would.
    if (countdownRunning_) return;
    // Never set back: the routine, once started, runs on through closes and reopenings until the
    // popup is destroyed.
    countdownRunning_ = true;
    UpDateTimer().Forget();
}

// Rewrites the timer about once a second. The Ref and the token live in the coroutine's own frame,
// so after each wait the loop can test them before it touches the popup, which may have been
// destroyed meanwhile. The remaining time is worked out anew from the clock each round, so late
// ticks add no drift.
engine::Task<> UILuckyWheelPopup::UpDateTimer() {
    engine::Ref<UILuckyWheelPopup> self(this);
    engine::CancellationToken token = life_.Token();
    while (self && !token.IsCancellationRequested()) {
        ShowTimer(GetNextRealTime() - engine::DateTime::Now());
        co_await engine::Delay(1.0f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    }
}

// With 3725 seconds left the label reads 01h:02m:05s and the bar stands 3725 below its maximum.
// Fractions are cut off, so the last second shows 00h:00m:00s before the ticket is due. The
// countdown takes two lines and sits at 38, the one-line claim text at 0.
void UILuckyWheelPopup::ShowTimer(engine::TimeSpan remaining) {
    const bool due = remaining.TotalSeconds() < 0.0;
    const auto whole = static_cast<std::int64_t>(remaining.TotalSeconds());
    textTimer->SetText(
        due ? std::string(ClaimNow)
            : fmt::format("Free in <br>{0:02}h:{1:02}m:{2:02}s", whole / 3600, whole / 60 % 60, whole % 60));
    textTimerRect->SetAnchoredPosition({textTimerRect->AnchoredPosition().x, due ? 0.0f : 38.0f});
    if (due) {
        sliderCountDown->SetValue(static_cast<float>(SecondsPerTicket));
        btnClaimFreeTicket->gameObject()->SetActive(true);
        AnimatorExtension::PlayManual(sliderAnimator, HighlightState);
    } else {
        sliderCountDown->SetValue(static_cast<float>(SecondsPerTicket - remaining.TotalSeconds()));
    }
}

// The button is hidden first, so one due ticket can't be claimed by a second tap. StartCountdown
// matters when the popup opened with the ticket already due, as UpdateUI starts no routine then.
void UILuckyWheelPopup::OnClaimFreeTicketClick() {
    btnClaimFreeTicket->gameObject()->SetActive(false);
    _saveData->ClaimFreeTicket();
    AnimateClaimTicket(0);
    StartCountdown();
    AnimatorExtension::PlayManual(sliderAnimator, HighlightIdleState);
}

// Kind 0 is a free ticket, any other value a bought or video one. The kind picks the starting
// point and the moment of counting.
void UILuckyWheelPopup::AnimateClaimTicket(int kind) {
    RectTransform* from = kind == 0 ? collectParticle : collectParticlePurchase;
    // The ticket counter the popup was opened from, if any, else the spin button.
    engine::Transform* to = _ticketAttractorTf ? _ticketAttractorTf : btnSpin->transform();
    // A bought ticket counts at once; a free one when it arrives.
    if (kind != 0) OnAddSpinTicket();
    // Without a container there is nothing to fly in, so a free ticket is counted right here
    // instead of on landing.
    if (_container == nullptr) {
        if (kind == 0) OnAddSpinTicket();
        return;
    }
    RectTransform* ticket = T::Rect(_container, "FlyingTicket", {0.5f, 0.5f}, {90.0f, 90.0f});
    T::Image(ticket, "UI/Icon/SpinTicket", {0.95f, 0.4f, 0.55f, 1.0f})->SetRaycastTarget(false);
    ticket->SetPosition(from->Position());
    engine::Ref<UILuckyWheelPopup> self(this);
    engine::Ref<RectTransform> flying(ticket);
    engine::Tweens::Move(ticket, to->Position(), TicketFlightLength)
        .SetDelay(TicketEmitDelay)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([self, flying, kind] {
            // The flying image is destroyed even when the popup is gone; counting needs the popup
            // and is done only for free tickets, because the others were counted before the
            // flight.
            if (flying) engine::Object::Destroy(flying->gameObject());
            if (self && kind == 0) self->OnAddSpinTicket();
        });
}

void UILuckyWheelPopup::OnAddSpinTicket() {
    // Read before the record's claim call, so it tells the state before this ticket. Only the
    // first ticket clears the on-the-way flag and starts the countdown, which UpdateUI held back
    // until now.
    const bool first = !_saveData->FirstSpinTicketGranted;
    _saveData->ClaimFreeTicket();
    // The record saturates at its most instead of wrapping below zero.
    DataShortcut::Currency().AddCurrency(CurrencyType::SpinTicket, 1, true);
    DataShortcut::Save();
    RefreshSpinButton(currentSpinTicket());
    SetTextTicket();
    if (first) {
        firstTicketOnTheWay_ = false;
        StartCountdown();
    }
}

// Keeps the button's state and its look together. Callers pass the count they already know, as
// OnSpinClick does with n - 1.
void UILuckyWheelPopup::RefreshSpinButton(int tickets) {
    btnSpin->SetInteractable(tickets >= 1);
    ChangeMaterial(tickets >= 1 ? std::string() : _definition->grayScaleMaterial);
}

// The price of a spin, not the player's count, so the text is the same for any number of tickets.
void UILuckyWheelPopup::SetTextTicket() { txtTicketInBtnSpin->SetText("x1"); }

// Walks the group with a stack and collects the graphics below it. The button's own graphic is
// left out by its object name, so renaming btnSpin would let it be recoloured too. The list is
// cleared first because every show fills it again.
void UILuckyWheelPopup::ApplyMaterialToGroup(GameObject* group) {
    _graphics.clear();
    std::vector<GameObject*> open{group};
    while (!open.empty()) {
        GameObject* next = open.back();
        open.pop_back();
        if (auto* graphic = next->GetComponent<engine::Graphic>(); graphic && next->Name() != "btnSpin")
            _graphics.push_back(graphic);
        for (const auto& child : next->Children()) open.push_back(child.get());
    }
}

void UILuckyWheelPopup::ChangeMaterial(const std::string& material) {
    material_ = material;
    // Greyed with the greyscale material; the graphics keep their own alpha.
    for (engine::Graphic* graphic : _graphics) {
        engine::Color c = graphic->GetColor();
        // The colour is replaced, not multiplied: a tinted graphic under the button turns plain
        // white or 0.55 grey and loses its tint.
        const float grey = material.empty() ? 1.0f : 0.55f;
        graphic->SetColor({grey, grey, grey, c.a});
    }
}

// ---- Buying tickets ----

void UILuckyWheelPopup::OnAddByTicketClick() {
    const int coins = DataShortcut::Currency().GetCurrency(CurrencyType::Coin);
    if (coins < LuckyWheelData::COIN_PER_TICKET) return;
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, coins - LuckyWheelData::COIN_PER_TICKET);
    CloseAddMoreClick();
    AnimateClaimTicket(1);
}

// _adsOnce stays set until the video's callback or the failure path clears it, so further taps
// can't subscribe twice. The callback is subscribed before the video is shown, so that its end
// can't be missed.
void UILuckyWheelPopup::OnAddByAdsClick() {
    if (_adsOnce) return;
    _adsOnce = true;
    auto& ads = Core::Ads();
    if (!ads.IsRewardedVideoLoaded()) {
        OnAdsShowFail();
        return;
    }
    ads.SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback::Bind<&UILuckyWheelPopup::OnAdsShowSuccess>(this));
    ads.ShowRewardedVideo();
}

// Called for an aborted video too. The subscription and _adsOnce are cleared before the result is
// looked at, so the next tap works either way.
void UILuckyWheelPopup::OnAdsShowSuccess(bool succeed) {
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(
        SimpleBoolCallback::Bind<&UILuckyWheelPopup::OnAdsShowSuccess>(this));
    _adsOnce = false;
    if (!succeed) return;
    CloseAddMoreClick();
    AnimateClaimTicket(1);
}

void UILuckyWheelPopup::OnAdsShowFail() {
    _adsOnce = false;
    Core::ShowNoAdsAvailable();
}

// ---- Spinning ----

int UILuckyWheelPopup::SlotOfDraw(float r) {
    const int slot = static_cast<int>(std::floor(static_cast<double>(r) * ITEM_QUANTITY));
    return std::clamp(slot, 0, ITEM_QUANTITY - 1);
}

// At 94 degrees the wheel is 4 past the border at 90, which gives 2; at 100 it is 10 past, outside
// the 8 degrees, which gives -1.
int UILuckyWheelPopup::PointAt(float wheelAngle) {
    const float z = Normalised(wheelAngle);
    for (int i = 0; i < ITEM_QUANTITY; ++i) {
        const float border = ANGLE_PER_ITEM * static_cast<float>(i);
        if (z >= border && z < border + DISTANCE_ARROW_IMPACT) return i;
    }
    return -1;
}

// The ticket is paid only after a slot was drawn, so a definition with too few slots costs
// nothing. The count read at the start is the one written back less one.
void UILuckyWheelPopup::OnSpinClick() {
    const int n = currentSpinTicket();
    if (_isSpinning || n <= 0) return;
    SelectRandomRewardThenSpin();
    if (_luckyData == nullptr) return;
    DataShortcut::Currency().SetCurrency(CurrencyType::SpinTicket, n - 1);
    RefreshSpinButton(n - 1);
    SetTextTicket();
    Core::Event().Fire(LuckyWheelSpinEvent{});
}

void UILuckyWheelPopup::SelectRandomRewardThenSpin() {
    _luckyData = GetRandomReward();
    if (_luckyData == nullptr) return;
    const auto& slots = _definition->luckySpinItemData;
    // _luckyData points into the definition's own vector, so its distance from the start is the
    // slot's index. The vector must not be changed while the pointer is kept.
    const int index = static_cast<int>(_luckyData - slots.data());
    // The prize is copied out of the slot and stored before the turn starts, so from then on
    // OnDestroy can credit it.
    RewardData prize;
    prize.RewardType = _luckyData->type;
    prize.SetCurrencyType(_luckyData->currencyType);
    prize.SetBoosterType(_luckyData->boosterType);
    prize.Quantity = _luckyData->rewardAmount;
    pendingPrize_ = prize;
    OnSpin(index);
}

const Definition::LuckyWheelItemData* UILuckyWheelPopup::GetRandomReward() {
    const auto& slots = _definition->luckySpinItemData;
    if (slots.size() < static_cast<size_t>(ITEM_QUANTITY)) return nullptr;
    const float r = engine::Random::value();
    Log::Info(fmt::format("RandomValue: {0}", r));
    // Equal eighths; r = 1 belongs to the last slot.
    const auto& won = slots[static_cast<size_t>(SlotOfDraw(r))];
    Log::Info(fmt::format("Reward: {0}", EnumName(won.type)));
    return &won;
}

// Slot 2 gives an angle from 90 to 135, so the wheel first stops somewhere within its slot and the
// settle brings it to the middle.
float UILuckyWheelPopup::GetRandomAngleReward(int index) {
    const float from = ANGLE_PER_ITEM * static_cast<float>(index);
    return engine::Random::Range(from, from + ANGLE_PER_ITEM);
}

void UILuckyWheelPopup::OnSpin(int index) {
    // The idle sequence scales the arrow too, so it is ended before the arrow is brought back to
    // full size.
    _pendulumSequence.Kill();
    engine::Tweens::Scale(arrow, 1.0f, 0.2f);
    _isSpinning = true;
    engine::Ref<UILuckyWheelPopup> self(this);
    // An endless tween used as a per-frame tick; its value is ignored. It drives the arrow through
    // both the turn and the settle until OnCompleted kills it, and the check keeps a second one
    // from starting beside it.
    if (!_tweenUpdate.IsActive()) {
        _tweenUpdate = engine::Tweens::Float(0.0f, 1.0f, 1.0f,
                                             [self](float) {
                                                 if (self) self->UpdatePerFrame();
                                             })
                           .SetLoops(-1)
                           .SetTarget(this);
    }
    const float start = WheelAngle(wheel);
    // Eight whole turns are 2880 degrees, so the wheel runs toward lower angles. For slot 2 a
    // drawn 100 gives the target -2780, which is again 100 once normalised.
    const float target = GetRandomAngleReward(index) - 360.0f * NUMBER_OF_ROTATION;
    engine::Ref<RectTransform> turning(wheel);
    // The curve is copied into the ease function, which then needs nothing from the popup. Its
    // middle key puts 80 percent of the turn behind the wheel after 4 of the 8 seconds.
    const engine::AnimationCurve curve = _rotateCurve;
    engine::Tweens::Float(start, target, DURATION_ROTATE,
                          [turning](float z) {
                              if (turning) SetWheelAngle(turning.Get(), z);
                          })
        .SetEase([curve](float t) { return curve.Evaluate(t); })
        .SetTarget(this)
        .OnComplete([self, index] {
            if (self) self->OnTurnBack(index);
        });
}

void UILuckyWheelPopup::OnTurnBack(int index) {
    engine::Ref<UILuckyWheelPopup> self(this);
    engine::Ref<RectTransform> turning(wheel);
    // Read from the wheel again rather than taken from the turn's target: from -2780 the settle
    // would unwind all the turns, from 100 it only goes on to 112.5 for slot 2.
    const float start = WheelAngle(wheel);
    engine::Tweens::Float(start, SettleAngle(index), TurnBackLength,
                          [turning](float z) {
                              if (turning) SetWheelAngle(turning.Get(), z);
                          })
        .SetDelay(TurnBackDelay)
        .SetEase(engine::Ease::OutBack)
        .SetTarget(this)
        .OnComplete([self] {
            if (!self) return;
            self->OnCompleted();
            // _isSpinning is released only after this pause, so a new spin can start about 10
            // seconds after the last: 8 for the turn, 0.25 and 0.75 for the settle, 1 here.
            engine::Tweens::DelayedCall(AfterResultPause, [self] {
                if (!self) return;
                self->_isSpinning = false;
                self->AnimatePendulum();
            }).SetTarget(self.Get());
        });
}

// Ends the arrow's tick, raises the event and hands the prize on. The stored prize is emptied
// before the rewards popup opens, so CreditPendingPrize can't give it a second time.
void UILuckyWheelPopup::OnCompleted() {
    _tweenUpdate.Kill();
    if (_luckyData) OnCompleteEvent(*_luckyData);
    if (pendingPrize_) {
        std::vector<RewardData> rewards{*pendingPrize_};
        pendingPrize_.reset();
        Kestro::Popups::ShowRewardsPopup(std::move(rewards));
    }
    _saveData->ClaimRewards();
}

// Does nothing when no prize waits, as after a finished spin. The store is emptied before the
// credit, so a repeated call finds nothing.
void UILuckyWheelPopup::CreditPendingPrize() {
    if (!pendingPrize_) return;
    std::vector<RewardData> rewards{*pendingPrize_};
    pendingPrize_.reset();
    // At quit the save may be gone before the popup; then there is nowhere to credit the prize.
    if (Kestro::Services::ServiceContainer::IsLoaded<DataService>()) DataShortcut::ClaimRewards(rewards, true);
}

// Moves the arrow from the wheel's present angle, so it follows whatever speed the turn has.
void UILuckyWheelPopup::UpdatePerFrame() {
    const float z = WheelAngle(wheel);
    _point = PointAt(z);
    if (_point == -1) {
        _impacted = false;
        const float current = arrow->LocalEulerAngles().z;
        // Angles above 180 are read as negative, so the arrow swings back the short way: 350
        // becomes -10 and then -9, not 315. Each tick keeps nine tenths of the deflection.
        const float signedZ = current > 180.0f ? current - 360.0f : current;
        arrow->SetLocalEulerAngles({0.0f, 0.0f, signedZ * 0.9f});
        return;
    }
    _impacted = true;
    // The push falls evenly across the 8 degrees past a border: 90 at the border itself, 45 at 4
    // degrees past, near 0 at the end.
    const float pushed = ((z - ANGLE_PER_ITEM * static_cast<float>(_point)) * -0.125f + 1.0f) * 90.0f;
    arrow->SetLocalEulerAngles({0.0f, 0.0f, pushed});
}

// The idle motion between spins: a pause of 2 seconds, the arrow growing to 1.15 and shrinking
// back while the wheel shakes, over and over. The former sequence is ended first, so that two
// never pull at the arrow together; OnSpin ends this one.
void UILuckyWheelPopup::AnimatePendulum() {
    _pendulumSequence.Complete();
    _pendulumSequence.Kill();
    _pendulumSequence = engine::Sequence::Create()
                            .AppendInterval(2.0f)
                            .Append(engine::Tweens::Scale(arrow, 1.15f, 0.5f))
                            .Append(engine::Tweens::Scale(arrow, 1.0f, 0.25f).SetEase(engine::Ease::OutBack))
                            .Join(engine::Tweens::ShakeRotation(wheel, 1.0f, {0.0f, 0.0f, 1.2f}, 8, 0.0f, true))
                            .SetLoops(-1, engine::LoopType::Restart)
                            .SetTarget(this);
}

}  // namespace Kestro::LuckyWheel
