/*
 * Builds and drives a screen curtain, a message popup, a self-closing warning, a hand-pointer
 * tutorial and a banner strip. RegisterPanelTemplates ties each resource path to a builder, which
 * creates the object tree, adds the component and stores pointers to its parts; Init later checks
 * those pointers. After that the transition coroutines run the tweens and animations, and a
 * transition counts as over when its task ends. Code that touches a panel or animator after a wait
 * holds a Ref and tests it first, since the object may be gone by then.
 */
#include "ui/panels/CommonPanels.h"

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/data/RecordEvents.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/TweenExtensions.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/async/Awaitables.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/flow/UIPanelLoading.h"
#include "ui/panels/GamePanels.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/reward/UIObtainRewardPanel.h"
#include "ui/services/UIService.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI {

using engine::Vector2;
using engine::Vector3;
using Kestro::Extensions::AnimatorExtension;
using Kestro::Extensions::TweenExtensions;
namespace T = PanelTemplate;

namespace {

// Each entry ties a member to a name. BuildTemplate names the child object by it and stores the
// pointer through it, and Init passes the same entries to RequireWired. A new part needs an entry
// here, a Set in BuildTemplate and a place in Init's list.
constexpr WiredPart MessageClose{&UIPopupMessage::_closeButton, "_closeButton"};
constexpr WiredPart MessageOkay{&UIPopupMessage::_okayButton, "_okayButton"};
constexpr WiredPart MessageTitle{&UIPopupMessage::_titleLabel, "_titleLabel"};
constexpr WiredPart MessageText{&UIPopupMessage::_messageLabel, "_messageLabel"};
constexpr WiredPart MessageVip{&UIPopupMessage::_vipIcon, "_vipIcon"};

}  // namespace

// ---- The curtain ----

void UIPanelTransition::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelTransition>();
    // Takes every touch while the curtain is up; the point carries the picture.
    T::Image(T::Stretched(container, "Cover"), "UI/Transition/Cover", {0.0f, 0.0f, 0.0f, 0.0f});
    panel->_pointRectTransform = T::Rect(container, "_pointRectTransform", {0.5f, 0.5f}, {100.0f, 100.0f});
    T::Image(panel->_pointRectTransform, "UI/Transition/Hole");
}

void UIPanelTransition::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, _pointRectTransform, "_pointRectTransform");
}

engine::Task<> UIPanelTransition::TransitionInAsync(engine::CancellationToken token) {
    engine::RectTransform* point = _pointRectTransform;
    // Both the event system and its selection may be null; the curtain then closes on the centre.
    engine::EventSystem* events = Core::UI().pEventSystem();
    engine::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    // Closes onto the button just pressed.
    if (selected != nullptr)
        point->SetPosition(selected->transform()->Position());
    else
        point->SetAnchoredPosition({0.0f, 0.0f});
    // Starts half a turn away and turns to 0; TransitionOutAsync makes the other half turn, from 0
    // to 180.
    point->SetLocalEulerAngles({0.0f, 0.0f, -180.0f});
    // The turn is not awaited. It lasts Duration, 0.5 s, the same as the scale tween below, so
    // waiting for the scale covers both.
    TweenExtensions::Forget(engine::Tweens::LocalRotate(point, {0.0f, 0.0f, 0.0f}, Duration), token);
    point->SetLocalScale(Vector3::one() * OpenScale);
    engine::Tween closing = engine::Tweens::Scale(point, 0.0f, Duration).SetEase(engine::Ease::OutQuad);
    engine::Task<> covered = TweenExtensions::ToTask(closing, token);
    co_await covered;
}

// Sets the covered pose afresh, so it does not depend on TransitionInAsync having run to its end,
// then grows the point until it covers nothing.
engine::Task<> UIPanelTransition::TransitionOutAsync(engine::CancellationToken token) {
    engine::RectTransform* point = _pointRectTransform;
    point->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    TweenExtensions::Forget(engine::Tweens::LocalRotate(point, {0.0f, 0.0f, 180.0f}, Duration), token);
    point->SetLocalScale(Vector3::zero());
    // The curtain may have closed on a button away from the centre. Moving the point while its
    // scale is 0 keeps the jump from showing.
    point->SetAnchoredPosition({0.0f, 0.0f});
    engine::Tween opening = engine::Tweens::Scale(point, OpenScale, Duration).SetEase(engine::Ease::InQuad);
    engine::Task<> uncovered = TweenExtensions::ToTask(opening, token);
    co_await uncovered;
}

// ---- The message popup ----

void UIPopupMessage::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupMessage>();
    // Its states pose nothing: the window shows as it is.
    panel->MakeAnimator(container);
    T::Backdrop(container, 0.0f);
    engine::RectTransform* window = T::Rect(container, "Window", {0.5f, 0.5f}, {900.0f, 700.0f});
    T::Sliced(window, "UI/Popup/Frame");
    MessageTitle.Set(panel, T::Text(T::Rect(window, MessageTitle.name, {0.5f, 0.88f}, {760.0f, 110.0f})));
    MessageText.Set(panel, T::Text(T::Rect(window, MessageText.name, {0.5f, 0.55f}, {780.0f, 320.0f})));
    MessageOkay.Set(panel, T::Button<NiceButton>(T::Rect(window, MessageOkay.name, {0.5f, 0.14f}, {420.0f, 140.0f}),
                                                 "UI/Button/Green", "OK"));
    MessageClose.Set(panel, T::Button<NiceButton>(T::Rect(window, MessageClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}),
                                                  "UI/Button/Close", "X"));
    engine::RectTransform* vip = T::Rect(window, MessageVip.name, {0.08f, 0.92f}, {120.0f, 120.0f});
    T::Image(vip, "UI/Icon/Vip")->SetRaycastTarget(false);
    // The member holds the game object, not the image, because OnBeforeFocus switches the whole
    // icon on or off.
    MessageVip.Set(panel, vip->gameObject());
}

void UIPopupMessage::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, MessageClose, MessageOkay, MessageTitle, MessageText, MessageVip);
}

void UIPopupMessage::OnBeforeFocus() {
    // Both start empty, so opening without arguments blanks the labels instead of leaving the text
    // of an earlier message.
    std::string title, message;
    if (pArgs()) {
        pArgs()->TryGetData("title", title);
        pArgs()->TryGetData("message", message);
    }
    _titleLabel->SetText(title);
    _messageLabel->SetText(message);
    _vipIcon->SetActive(DataShortcut::VipAccess().IsSubscribed());
}

// Adds the handler when on is true and removes it when false. Okay gives no answer of its own: it
// closes the popup just as the close button does.
void UIPopupMessage::Listen(bool on) {
    for (engine::Button* button : {_closeButton, _okayButton})
        PopupParts::Listen<&UIPopupMessage::OnCloseButtonClicked>(button, this, on);
}

void UIPopupMessage::OnCloseButtonClicked() { Close(); }

// ---- The warning ----

void UIPanelWarning::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelWarning>();
    engine::RectTransform* skeleton = T::Rect(container, "_hardSkeletonAnimation", {0.5f, 0.5f}, {1080.0f, 600.0f});
    panel->_hardSkeletonAnimation = skeleton->gameObject()->AddComponent<engine::SkeletonGraphic>();
    // The names come from the fields that the transitions later pass to SetAnimation, so what is
    // registered and what is played stay the same.
    panel->_hardSkeletonAnimation->AddAnimation(panel->_hardLevelShowAnimationName, ShowLength);
    panel->_hardSkeletonAnimation->AddAnimation(panel->_hardLevelHideAnimationName, HideLength);
}

void UIPanelWarning::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, _hardSkeletonAnimation, "_hardSkeletonAnimation");
}

// Starts the sound, the fade and the show animation together, then waits for the animation's
// length. The 0.25 s fade is not awaited; without a canvas group it is left out, and the wait and
// the close still happen.
engine::Task<> UIPanelWarning::TransitionInAsync(engine::CancellationToken token) {
    Kestro::Audio::PresetAudios::PlayWarning();
    if (engine::CanvasGroup* group = pCanvasGroup())
        TweenExtensions::Forget(engine::Tweens::Fade(group, 1.0f, Fade).From(0.0f), token);
    const float length = _hardSkeletonAnimation->SetAnimation(0, _hardLevelShowAnimationName, false);
    // Taken before the wait, because the panel can be destroyed while the delay runs.
    engine::Ref<UIPanelWarning> self(this);
    co_await engine::Delay(length, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    // It closes itself; the close waits for this show to end.
    if (self) Close();
}

// Lets the fade overlap the tail of the hide animation. With a length of 0.5 s the fade starts at
// 0.4 s and ends at 0.65 s, so the transition outlasts the animation by 0.15 s.
engine::Task<> UIPanelWarning::TransitionOutAsync(engine::CancellationToken token) {
    const float length = _hardSkeletonAnimation->SetAnimation(0, _hardLevelHideAnimationName, false);
    engine::Ref<UIPanelWarning> self(this);
    co_await engine::Delay(0.8f * length, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    // The Ref is tested first, because pCanvasGroup reads the panel itself. Without a group the
    // transition ends here with no fade.
    if (!self || pCanvasGroup() == nullptr) co_return;
    engine::Tween fade = engine::Tweens::Fade(pCanvasGroup(), 0.0f, Fade).From(1.0f);
    engine::Task<> faded = TweenExtensions::ToTask(fade, token);
    co_await faded;
}

// ---- The hand-pointer tutorial ----

void UIPanelTutorial::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelTutorial>();
    panel->_tutorialInstructionText =
        T::Text(T::Rect(container, "_tutorialInstructionText", {0.5f, 0.7f}, {900.0f, 160.0f}));
    panel->_handRectTransform = T::Rect(container, "_handRectTransform", {0.5f, 0.5f}, {160.0f, 160.0f});
    T::Image(panel->_handRectTransform, "UI/Tutorial/Hand")->SetRaycastTarget(false);
    // The state names must match the strings hashed in the header, since the states are played by
    // those hashes.
    panel->_handAnimator = T::Animator(
        panel->_handRectTransform->gameObject(),
        {{"Hand_Tut_Appear", AppearLength}, {"Hand_Tut", IdleLength}, {"Hand_Tut_Disappear", DisappearLength}});
}

void UIPanelTutorial::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, _handRectTransform, "_handRectTransform");
    engine::RequireWired(this, _handAnimator, "_handAnimator");
    engine::RequireWired(this, _tutorialInstructionText, "_tutorialInstructionText");
    _tutorialInstructionText->gameObject()->SetActive(false);
    AnimatorExtension::SetState(_handAnimator, _handAppearAnimation);
    Kestro::Services::BehaviourEventBusExtensions::EventSubscribe<Kestro::Services::GameStateChangedEvent>(
        this, Kestro::Services::EventAction<Kestro::Services::GameStateChangedEvent>::Bind<
                  &UIPanelTutorial::OnGameStateChanged>(this));
}

void UIPanelTutorial::OnGameStateChanged(Kestro::Services::GameStateChangedEvent e) {
    using Kestro::Services::GameState;
    // A finished or replayed level takes the tutorial away; other states leave it as it is.
    if (e.currentState == GameState::WIN || e.currentState == GameState::LOSE || e.currentState == GameState::REPLAY)
        HideTutorial();
}

// Can be called again while a tutorial is up: the text is replaced, and _isHandActive, still
// holding the result of the previous call, decides whether the hand has to appear, only move, or
// go away. The position is in world space and is ignored when showHand is false.
void UIPanelTutorial::ShowTutorial(const std::string& instruction, bool showHand, Vector3 handPosition) {
    _tutorialInstructionText->gameObject()->SetActive(true);
    _tutorialInstructionText->SetText(instruction);
    if (showHand) {
        if (!_isHandActive) {
            engine::TweenRunner::Kill(_handAnimator);
            // The idle animation starts from the completion callback, once the hand has appeared.
            // The callback captures a Ref to the animator and a copy of the hash, not the panel,
            // so it does not need the panel to exist.
            engine::Ref<engine::Animator> hand(_handAnimator);
            const int idle = _handAppearIdleAnimation;
            AnimatorExtension::PlayManual(_handAnimator, _handAppearAnimation).OnComplete([hand, idle] {
                if (hand) AnimatorExtension::PlayManual(hand.Get(), idle, -1.0f, 0.0f, -1);
            });
        }
        PlaceUIAtWorldPosition(pCanvas(), _handRectTransform, handPosition);
    } else {
        // Stops what is running on the animator, so that an unfinished appearance does not go on
        // into the idle animation after the hand was sent away.
        engine::TweenRunner::Kill(_handAnimator);
        // Only a hand that is up plays its disappearance; otherwise the state is set directly,
        // with no hand seen leaving.
        if (_isHandActive)
            AnimatorExtension::PlayManual(_handAnimator, _handDisappearAnimation);
        else
            AnimatorExtension::SetState(_handAnimator, _handDisappearAnimation, true);
    }
    // Written last, because both branches above need the previous value.
    _isHandActive = showHand;
}

void UIPanelTutorial::ShowTutorialMoreBolt(Vector3 handPosition) { ShowTutorial("", true, handPosition); }

void UIPanelTutorial::HideTutorial() {
    // The flag keeps repeated calls from replaying the disappearance: if WIN is followed by
    // REPLAY, the second call finds it false.
    if (_isHandActive) AnimatorExtension::PlayManual(_handAnimator, _handDisappearAnimation);
    _tutorialInstructionText->gameObject()->SetActive(false);
    _isHandActive = false;
}

// Goes from world to screen through the main camera, then from screen to the canvas's local space.
// A null argument, a missing camera or a failed conversion leaves the element where it was.
void UIPanelTutorial::PlaceUIAtWorldPosition(engine::Canvas* canvas, engine::RectTransform* uiElement,
                                             Vector3 worldPosition) {
    engine::Camera* camera = engine::Camera::Main();
    if (canvas == nullptr || uiElement == nullptr || camera == nullptr) return;
    const Vector3 screen = camera->WorldToScreenPoint(worldPosition);
    auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform());
    // An overlay canvas is drawn directly in screen space, so the conversion takes no camera; the
    // other modes need the one the canvas is rendered with.
    const engine::Camera* canvasCamera =
        canvas->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->WorldCamera();
    Vector2 local;
    if (rect && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y},
                                                                                 canvasCamera, local))
        uiElement->SetAnchoredPosition(local);
}

// The panel has no transition of its own; ShowTutorial and HideTutorial bring the text and the
// hand in and out.
engine::Task<> UIPanelTutorial::TransitionInAsync(engine::CancellationToken) { co_return; }
engine::Task<> UIPanelTutorial::TransitionOutAsync(engine::CancellationToken) { co_return; }

// ---- The banner strip ----

void UIPanelBannerAds::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelBannerAds>();
    engine::RectTransform* strip = T::Rect(container, "_bannerContainer", {0.5f, 0.0f}, {1080.0f, 170.0f});
    // The pivot sits on the bottom edge like the anchor, so all 170 units of height rise above it.
    // A centred pivot would put 85 of them below the edge.
    strip->SetPivot({0.5f, 0.0f});
    T::Image(strip, "UI/Banner/Strip");
    panel->_bannerContainer = strip->gameObject();
}

void UIPanelBannerAds::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, _bannerContainer, "_bannerContainer");
    // With ads already removed there is nothing left for the event to hide, so no subscription is
    // made. Otherwise the strip stays until OnRemoveAds arrives.
    if (DataShortcut::Ads().isAdsRemoved) {
        _bannerContainer->SetActive(false);
        return;
    }
    Kestro::Services::BehaviourEventBusExtensions::EventSubscribe<::OnRemoveAds>(
        this, Kestro::Services::EventAction<::OnRemoveAds>::Bind<&UIPanelBannerAds::HandleOnRemoveAds>(this));
}

void UIPanelBannerAds::HandleOnRemoveAds(::OnRemoveAds) { _bannerContainer->SetActive(false); }

engine::Task<> UIPanelBannerAds::TransitionInAsync(engine::CancellationToken) { co_return; }
engine::Task<> UIPanelBannerAds::TransitionOutAsync(engine::CancellationToken) { co_return; }

// ---- The reusable popup animation ----

engine::Task<> BasePopupAnimation::ShowAsync() {
    engine::Task<> played = PopupParts::PlayAsync(_animator, _showHash);
    co_await played;
}

engine::Task<> BasePopupAnimation::HideAsync() {
    engine::Task<> played = PopupParts::PlayAsync(_animator, _hideHash);
    co_await played;
}

// ---- Templates ----

void RegisterPanelTemplates() {
    // The shadow, the event system and the audio listener have no panel class with a builder, so
    // small lambdas fill their root objects.
    engine::Resources::RegisterTemplate(UIService::ShadowPath, [](engine::GameObject& root) {
        engine::RectTransform* container = T::Root(root);
        T::Image(T::Stretched(container, "Dim"), "UI/Shadow", {0.0f, 0.0f, 0.0f, 1.0f});
    });
    engine::Resources::RegisterTemplate(UIService::EventSystemPath,
                                        [](engine::GameObject& root) { root.AddComponent<engine::EventSystem>(); });
    engine::Resources::RegisterTemplate(UIService::AudioListenerPath,
                                        [](engine::GameObject& root) { root.AddComponent<engine::AudioListener>(); });
    engine::Resources::RegisterTemplate(UIPanelTransition::TemplatePath, &UIPanelTransition::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPopupMessage::TemplatePath, &UIPopupMessage::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelWarning::TemplatePath, &UIPanelWarning::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelTutorial::TemplatePath, &UIPanelTutorial::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelBannerAds::TemplatePath, &UIPanelBannerAds::BuildTemplate);
    engine::Resources::RegisterTemplate(UIObtainRewardPanel::TemplatePath, &UIObtainRewardPanel::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelLoading::TemplatePath, &UIPanelLoading::BuildTemplate);
    // Passes on to the in-game panels and the groups they register in turn, so one call to
    // RegisterPanelTemplates covers them too.
    GamePanels::RegisterTemplates();
}

}  // namespace Kestro::UI
