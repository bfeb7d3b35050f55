/*
 * Runs the in-game screen and its four booster buttons. Init checks the built parts and subscribes
 * to events; Setup then refills the level label, boosters and coin counter whenever the panel is
 * about to gain focus or the game state becomes PLAYING. A booster button draws from a cached
 * count and lock flag, which UpdateStatus reloads from the saved data, so landing rewards can
 * raise the shown count one by one. Taps are heard only between gaining and losing focus, and
 * booster taps go through UseBooster, which charges only for a use that worked. The hard-level
 * warning is a chain of delayed calls that share warningFade_.
 */
#include "ui/panels/GamePanels.h"

#include <fmt/format.h>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/logging/QLogger.h"
#include "framework/screen/BlockIndicator.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "gameplay/controller/BoosterRule.h"
#include "gameplay/controller/GameController.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/LevelEndPanels.h"
#include "ui/panels/OfferPopups.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/SettingsPopups.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"
#include "ui/widgets/UICurrency.h"

namespace Kestro::UI {

using engine::GameObject;
using engine::RectTransform;
using Kestro::Extensions::AnimatorExtension;
namespace T = PanelTemplate;

namespace {

constexpr WiredPart BoosterClick{&UIBooster::_clickHandler, "_clickHandler"};
constexpr WiredPart BoosterAnimator{&UIBooster::_animator, "_animator"};
constexpr WiredPart BoosterActivated{&UIBooster::m_PanelActivated, "m_PanelActivated"};
constexpr WiredPart BoosterQuantityPanel{&UIBooster::_panelQuantity, "_panelQuantity"};
constexpr WiredPart BoosterQuantity{&UIBooster::_labelQuantity, "_labelQuantity"};
constexpr WiredPart BoosterPricePanel{&UIBooster::_panelPrice, "_panelPrice"};
constexpr WiredPart BoosterPrice{&UIBooster::_labelPrice, "_labelPrice"};
constexpr WiredPart BoosterLocked{&UIBooster::m_PanelLocked, "m_PanelLocked"};
constexpr WiredPart BoosterUnlockLevel{&UIBooster::m_LabelLevelUnlock, "m_LabelLevelUnlock"};

// These parts are checked in UIPanelGame::Init, while the booster's parts above are checked by the
// booster itself in Awake.
constexpr WiredPart GameAnimator{&UIPanelGame::m_Animator, "m_Animator"};
constexpr WiredPart GameSetting{&UIPanelGame::m_BtnSetting, "m_BtnSetting"};
constexpr WiredPart GameCoin{&UIPanelGame::m_PanelCoin, "m_PanelCoin"};
constexpr WiredPart GameLevel{&UIPanelGame::m_LblLevel, "m_LblLevel"};
constexpr WiredPart GameFrameDifficult{&UIPanelGame::m_FrameDifficult, "m_FrameDifficult"};
constexpr WiredPart GameTutorialPanel{&UIPanelGame::m_PanelTutorial, "m_PanelTutorial"};
constexpr WiredPart GameTutorial{&UIPanelGame::m_LabelTutorial, "m_LabelTutorial"};
constexpr WiredPart GameWarning{&UIPanelGame::m_WarningHardLevel, "m_WarningHardLevel"};
constexpr WiredPart GameWarningFrame{&UIPanelGame::m_SkeletalWarningFrame, "m_SkeletalWarningFrame"};
constexpr WiredPart GameWarningSymbol{&UIPanelGame::m_SkeletalWarningSymbol, "m_SkeletalWarningSymbol"};

engine::Text* Label(RectTransform* parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 size,
                    const std::string& text = {}) {
    return T::Text(T::Rect(parent, name, anchor, size), text);
}

// A picture that lets touches through to the button under it.
engine::Image* Decoration(RectTransform* rect, const std::string& sprite,
                          engine::Color colour = engine::Color::white()) {
    engine::Image* image = T::Image(rect, sprite, colour);
    image->SetRaycastTarget(false);
    return image;
}

// The booster's picture, by the name its definition gives it.
const char* BoosterIcon(BoosterType type) {
    // The return after the switch covers a value outside the enum. Having no default label lets a
    // compiler warn when a new booster type has no case here.
    switch (type) {
        case BoosterType::UNDO: return "Sprites/Boosters/Undo";
        case BoosterType::MORE_SLOTS: return "Sprites/Boosters/MoreSlots";
        case BoosterType::SHUFFLE: return "Sprites/Boosters/Shuffle";
        case BoosterType::MAGNET: return "Sprites/Boosters/Magnet";
    }
    return "Sprites/Boosters/Undo";
}

UIBooster* BuildBooster(RectTransform* container, BoosterType type, float x) {
    // Clear of the bottom edge and still under the tray's pots.
    RectTransform* rect = T::Rect(container, UIPanelGame::ButtonName(type), {x, 0.042f}, {180.0f, 104.0f});
    auto* booster = rect->gameObject()->AddComponent<UIBooster>();
    BoosterClick.Set(booster, T::Button<NiceButton>(T::Stretched(rect, BoosterClick.name), "UI/Game/Booster", ""));
    // The state name is read from the field that OnRewardReachedTarget hashes, so the state built
    // and the state played are the same.
    BoosterAnimator.Set(
        booster, T::Animator(rect->gameObject(), {{booster->_collectedAnimation.c_str(), UIBooster::CollectedLength}}));

    // The activated and locked layers fill the same rectangle, and Render shows exactly one of
    // them.
    RectTransform* activated = T::Stretched(rect, BoosterActivated.name);
    BoosterActivated.Set(booster, activated);
    Decoration(T::Rect(activated, "Icon", {0.5f, 0.6f}, {70.0f, 70.0f}), BoosterIcon(type));
    // The quantity and price badges are children of the activated layer, so hiding that layer for
    // a locked booster hides both.
    RectTransform* quantity = T::Rect(activated, BoosterQuantityPanel.name, {0.9f, 0.88f}, {50.0f, 50.0f});
    Decoration(quantity, "UI/Game/Badge", {0.85f, 0.2f, 0.2f, 1.0f});
    BoosterQuantityPanel.Set(booster, quantity->gameObject());
    BoosterQuantity.Set(booster, T::Text(T::Stretched(quantity, BoosterQuantity.name)));
    RectTransform* price = T::Rect(activated, BoosterPricePanel.name, {0.5f, 0.12f}, {130.0f, 40.0f});
    Decoration(price, "UI/Game/PriceBadge", {0.15f, 0.55f, 0.2f, 1.0f});
    BoosterPricePanel.Set(booster, price->gameObject());
    BoosterPrice.Set(booster, T::Text(T::Stretched(price, BoosterPrice.name)));

    RectTransform* locked = T::Stretched(rect, BoosterLocked.name);
    BoosterLocked.Set(booster, locked);
    Decoration(T::Rect(locked, "Lock", {0.5f, 0.62f}, {56.0f, 56.0f}), "UI/Game/Lock");
    BoosterUnlockLevel.Set(booster, Label(locked, BoosterUnlockLevel.name, {0.5f, 0.16f}, {170.0f, 40.0f}))
        ->SetFontSize(T::CaptionFontSize);
    // Hidden to begin with; Render sets the real state once Init has run.
    locked->gameObject()->SetActive(false);
    return booster;
}

}  // namespace

// ---- A booster's button ----

void UIBooster::Awake() {
    // The panel's Init only checks the booster pointers, so each booster has to check its own
    // parts.
    RequireWired(this, BoosterClick, BoosterAnimator, BoosterActivated, BoosterQuantityPanel, BoosterQuantity,
                 BoosterPricePanel, BoosterPrice, BoosterLocked, BoosterUnlockLevel);
}

// Can be repeated, and UIPanelGame::Setup does so on each run. The definition may be null, so the
// code that reads it tests it first.
void UIBooster::Init(BoosterType boosterType) {
    _boosterType = boosterType;
    _definition = Core::Definition().Booster().GetDefinition(boosterType);
    UpdateStatus();
}

// Copies the saved count and the lock rule's answer into the two fields Render draws from. A count
// raised by landing rewards is overwritten here.
void UIBooster::UpdateStatus() {
    _currentQuantity = DataShortcut::Booster().GetBooster(_boosterType);
    _isLocked = Main::Scripts::Gameplay::BoosterRule::IsLocked(_boosterType);
    Render();
}

// Redraws from the cached fields alone, so a change to the saved count stays unseen until
// UpdateStatus runs.
void UIBooster::Update() { Render(); }

void UIBooster::Render() {
    m_PanelLocked->gameObject()->SetActive(_isLocked);
    m_PanelActivated->gameObject()->SetActive(!_isLocked);
    if (_isLocked) {
        // levelUnlock counts from 0 and the label from 1: a stored 4 reads "Level 5".
        if (_definition) m_LabelLevelUnlock->SetText(fmt::format("Level {0}", _definition->levelUnlock + 1));
        return;
    }
    // The price shows only at a count of 0, when the booster has to be paid for in coins. At 3 the
    // price is hidden and the badge reads "3".
    _panelPrice->SetActive(_currentQuantity == 0);
    if (_definition) _labelPrice->SetText(std::to_string(_definition->price.value));
    _panelQuantity->SetActive(_currentQuantity > 0);
    _labelQuantity->SetText(std::to_string(_currentQuantity));
}

engine::Transform* UIBooster::GetRewardTargetTransform() { return transform(); }

// Adds 1 to the shown count per call, whatever the argument, and leaves the saved data alone. With
// 2 shown, three landings give 3, 4 and 5; OnLastRewardReachedTarget then replaces the figure with
// the saved one.
void UIBooster::OnRewardReachedTarget(int) {
    Kestro::Audio::PresetAudios::PlayCollectItem();
    AnimatorExtension::PlayManual(_animator, engine::Animator::StringToHash(_collectedAnimation), -1.0f);
    ++_currentQuantity;
    Render();
}

void UIBooster::OnLastRewardReachedTarget() { UpdateStatus(); }

// ---- The in-game screen ----

std::string UIPanelGame::ButtonName(BoosterType type) {
    // BuildBooster names the button's object by this string and Init uses it in its check. A value
    // outside the enum gives an empty name.
    switch (type) {
        case BoosterType::UNDO: return "m_BoosterUndo";
        case BoosterType::MORE_SLOTS: return "m_BoosterMoreSlot";
        case BoosterType::SHUFFLE: return "m_BoosterShuffle";
        case BoosterType::MAGNET: return "m_BoosterMagnet";
    }
    return {};
}

void UIPanelGame::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelGame>();
    // The animator gets a single state. Leaving the screen plays it backwards, so there is no hide
    // state to build.
    PopupParts::FadeWithState(GameAnimator.Set(panel, T::Animator(container->gameObject(), {{ShowState, ShowLength}})),
                              ShowState, container->gameObject()->GetComponent<engine::CanvasGroup>());

    RectTransform* frame = T::Stretched(container, GameFrameDifficult.name);
    Decoration(frame, "UI/Game/FrameDifficult", {0.9f, 0.15f, 0.15f, 0.35f});
    GameFrameDifficult.Set(panel, frame->gameObject())->SetActive(false);

    // Under the coin counter: the top middle is the picture's.
    GameLevel.Set(panel, Label(container, GameLevel.name, {0.17f, 0.9f}, {320.0f, 80.0f}));
    GameSetting.Set(panel,
                    T::Button<NiceButton>(T::Rect(container, GameSetting.name, {0.91f, 0.955f}, {130.0f, 130.0f}),
                                          "UI/Button/Pause", "II"));
    GameCoin.Set(panel, UICurrency::Create(container, GameCoin.name, CurrencyType::Coin, {0.17f, 0.955f}));

    RectTransform* tutorial = T::Rect(container, GameTutorialPanel.name, {0.5f, 0.62f}, {900.0f, 120.0f});
    GameTutorialPanel.Set(panel, tutorial);
    GameTutorial.Set(panel, T::Text(T::Stretched(tutorial, GameTutorial.name)));
    tutorial->gameObject()->SetActive(false);

    panel->m_BoosterUndo = BuildBooster(container, BoosterType::UNDO, 0.2f);
    panel->m_BoosterMoreSlot = BuildBooster(container, BoosterType::MORE_SLOTS, 0.4f);
    panel->m_BoosterShuffle = BuildBooster(container, BoosterType::SHUFFLE, 0.6f);
    panel->m_BoosterMagnet = BuildBooster(container, BoosterType::MAGNET, 0.8f);

    RectTransform* warning = T::Stretched(container, GameWarning.name);
    // Built with alpha 0 and switched off; ShowWarningHardLevel turns it on and fades it in. It
    // covers the whole screen, so it has to be a decoration or it would block the touches below.
    GameWarning.Set(panel, Decoration(warning, "UI/Game/Warning", {0.6f, 0.0f, 0.0f, 0.0f}));
    warning->gameObject()->SetActive(false);
    // Both skeletons get the same animation names and lengths, which lets the warning time itself
    // by the frame alone.
    for (const auto& part : {GameWarningFrame, GameWarningSymbol}) {
        auto* skeleton = part.Set(panel, T::Rect(container, part.name, {0.5f, 0.5f}, {900.0f, 500.0f})
                                             ->gameObject()
                                             ->AddComponent<engine::SkeletonGraphic>());
        skeleton->AddAnimation("Show", WarningShowLength);
        skeleton->AddAnimation("end", WarningEndLength);
    }
}

void UIPanelGame::Init(const std::string& id) {
    UIBasePanel::Init(id);
    RequireWired(this, GameAnimator, GameSetting, GameCoin, GameLevel, GameFrameDifficult, GameTutorialPanel,
                 GameTutorial, GameWarning, GameWarningFrame, GameWarningSymbol);
    for (BoosterType type : AllBoosterTypes) engine::RequireWired(this, Booster(type), ButtonName(type));
    using namespace Kestro::Services;
    BehaviourEventBusExtensions::EventSubscribe<BoosterChangedEvent>(
        this, EventAction<BoosterChangedEvent>::Bind<&UIPanelGame::HandleOnChangedBooster>(this));
    BehaviourEventBusExtensions::EventSubscribe<GameStateChangedEvent>(
        this, EventAction<GameStateChangedEvent>::Bind<&UIPanelGame::HandleOnGameStateChanged>(this));
}

void UIPanelGame::HandleOnGameStateChanged(Kestro::Services::GameStateChangedEvent e) {
    // Covers a level that starts while the panel is already up, when no new focus would bring the
    // numbers up to date.
    if (e.currentState == Kestro::Services::GameState::PLAYING) Setup();
}

void UIPanelGame::OnBeforeFocus() { Setup(); }

// Runs repeatedly, so the labels and counts are set outright and not added to. The stored level
// counts from 0: level 0 is shown as "Level 1".
void UIPanelGame::Setup() {
    m_LblLevel->SetText(fmt::format("Level {0}", DataShortcut::Level().Current() + 1));
    for (BoosterType type : AllBoosterTypes) Booster(type)->Init(type);
    m_PanelCoin->Init();
    // UNDO is just the starting value handed to the check. The popup opens only when the check
    // returns true, and it gets the type that due holds by then.
    BoosterType due = BoosterType::UNDO;
    if (DataShortcut::Tutorial().IsBoosterNecessary(due)) {
        auto args = PanelArgs::Popup();
        args->AddData("booster_type", due);
        Core::ShowPopup(UIPopupNewBooster::Id, args);
    }
}

// Adds or removes the five handlers as one set. OnAfterFocus and OnBeforeLostFocus use it as a
// pair, so a new button belongs here and not in one of them; a handler that was added but not
// removed could fire twice after focus returns.
void UIPanelGame::Listen(bool on) {
    PopupParts::Listen<&UIPanelGame::SettingOnClick>(m_BtnSetting, this, on);
    PopupParts::Listen<&UIPanelGame::UndoOnClicked>(m_BoosterUndo->_clickHandler, this, on);
    PopupParts::Listen<&UIPanelGame::MoreSlotsOnClicked>(m_BoosterMoreSlot->_clickHandler, this, on);
    PopupParts::Listen<&UIPanelGame::ShuffleOnClicked>(m_BoosterShuffle->_clickHandler, this, on);
    PopupParts::Listen<&UIPanelGame::MagnetOnClicked>(m_BoosterMagnet->_clickHandler, this, on);
}

void UIPanelGame::OnAfterFocus() { Listen(true); }
void UIPanelGame::OnBeforeLostFocus() { Listen(false); }

void UIPanelGame::SettingOnClick() { Core::ShowPopup(UIPopupPause::Id, nullptr); }

// Plays the show state forwards, and TransitionOutAsync plays the same state in reverse over the
// same ShowLength.
engine::Task<> UIPanelGame::TransitionInAsync(engine::CancellationToken token) {
    engine::Task<> played = PopupParts::PlayAsync(m_Animator, _showAnimation, ShowLength, token);
    co_await played;
}

engine::Task<> UIPanelGame::TransitionOutAsync(engine::CancellationToken token) {
    engine::Task<> played = PopupParts::PlayReverseAsync(m_Animator, _showAnimation, ShowLength, token);
    co_await played;
}

// Fades the screen without closing the panel. The raycaster goes off before the animation starts,
// so taps during the fade do not reach the buttons; FadeIn turns it back on.
void UIPanelGame::FadeOut() {
    if (pRaycaster()) pRaycaster()->SetEnabled(false);
    AnimatorExtension::PlayReverse(m_Animator, _showAnimation, ShowLength);
}

void UIPanelGame::FadeIn() {
    // Touches come back only when the show state has finished, and only if the panel still exists
    // and is open, since it may have been closed during the fade.
    engine::Ref<UIPanelGame> self(this);
    AnimatorExtension::PlayManual(m_Animator, _showAnimation, ShowLength).OnComplete([self] {
        if (self && self->pRaycaster() && self->pIsOpen()) self->pRaycaster()->SetEnabled(true);
    });
}

void UIPanelGame::OnTrayFull(bool slotForSale) {
    Core::ShowPopup(slotForSale ? UIPopupOutOfSpace::Id : UIPopupLose::Id);
}

// Shows the stage's tutorial text and returns whether there was one. A missing controller, a
// missing stage and an empty text are treated alike: the panel is hidden, the pulse stopped and
// false returned.
bool UIPanelGame::ShowTutorial() {
    auto* controller = ::GameController::Current();
    const auto* stage = controller ? controller->GetCurrentStage() : nullptr;
    engine::Transform* label = m_LabelTutorial->transform();
    if (stage == nullptr || stage->Tutorial.empty()) {
        m_PanelTutorial->gameObject()->SetActive(false);
        engine::TweenRunner::Kill(label);
        return false;
    }
    m_LabelTutorial->SetText(stage->Tutorial);
    m_PanelTutorial->gameObject()->SetActive(true);
    // The old pulse has to stop and the scale go back to 1 before a new one starts. Otherwise two
    // endless tweens would work on the same label, and one begun at 1.05 would swing between 1.05
    // and 1.1.
    engine::TweenRunner::Kill(label);
    label->SetLocalScale(engine::Vector3::one());
    // Half a second up to 1.1 and half a second back make a pulse of one second, repeated until it
    // is killed.
    engine::Tweens::Scale(label, 1.1f, 0.5f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    return true;
}

void UIPanelGame::ShowWarningHardLevel() {
    Kestro::Audio::PresetAudios::PlayWarning();
    m_FrameDifficult->SetActive(true);
    m_WarningHardLevel->gameObject()->SetActive(true);
    // This handle holds the pending step of an earlier warning. Left alive, it would start the
    // fade-out or hide the image in the middle of the new one. The next line stops that warning's
    // alpha fade as well.
    warningFade_.Kill();
    engine::TweenRunner::Kill(m_WarningHardLevel);
    float length = 0.0f;
    for (engine::SkeletonGraphic* skeleton : {m_SkeletalWarningFrame, m_SkeletalWarningSymbol})
        length = skeleton->SetAnimation(0, "Show", false);
    // The frame's length alone sets the moment of the hand-over to the fade-out.
    length = m_SkeletalWarningFrame->Duration("Show");
    engine::Tweens::Fade(m_WarningHardLevel, WarningAlpha, WarningFade).From(0.0f);
    // The frame's "Show" completing hands on to the fade-out.
    engine::Ref<UIPanelGame> self(this);
    warningFade_ = engine::Tweens::DelayedCall(length, [self] {
        if (self) self->WarningFadeOut();
    });
}

void UIPanelGame::WarningFadeOut() {
    // "end" plays at twice its speed.
    for (engine::SkeletonGraphic* skeleton : {m_SkeletalWarningFrame, m_SkeletalWarningSymbol})
        skeleton->SetAnimation(0, "end", false);
    // Half the registered length is allowed for this step: 0.8 s gives 0.4 s. The alpha fade is
    // one frame shorter, about 0.383 s at 60 frames a second, so that it reaches 0 before
    // WarningHide switches the image off. The max keeps it from going negative when a frame takes
    // longer than the step.
    const float length = m_SkeletalWarningFrame->Duration(m_SkeletalWarningFrame->Playing(0)) * 0.5f;
    const float fade = std::max(0.0f, length - AnimatorExtension::FrameDelta());
    engine::Tweens::Fade(m_WarningHardLevel, 0.0f, fade).From(WarningAlpha);
    engine::Ref<UIPanelGame> self(this);
    // Reuses the handle that held the first step, so a new warning can cancel the chain at either
    // stage.
    warningFade_ = engine::Tweens::DelayedCall(length, [self] {
        if (self) self->WarningHide();
    });
}

// Switches off the image only; the difficulty frame stays on until HideFrameDifficult is called.
void UIPanelGame::WarningHide() { m_WarningHardLevel->gameObject()->SetActive(false); }

void UIPanelGame::HideFrameDifficult() { m_FrameDifficult->SetActive(false); }

UIBooster* UIPanelGame::Booster(BoosterType type) const {
    switch (type) {
        case BoosterType::UNDO: return m_BoosterUndo;
        case BoosterType::MORE_SLOTS: return m_BoosterMoreSlot;
        case BoosterType::SHUFFLE: return m_BoosterShuffle;
        case BoosterType::MAGNET: return m_BoosterMagnet;
    }
    return nullptr;
}

// Coins are the only currency with a counter on this screen. Other keys give null, which the
// caller has to expect.
IRewardTarget* UIPanelGame::GetRewardTarget(CurrencyType key) {
    return key == CurrencyType::Coin ? m_PanelCoin : nullptr;
}

IRewardTarget* UIPanelGame::GetRewardTarget(BoosterType key) { return Booster(key); }

// ---- Using a booster ----

void UIPanelGame::UseBooster(UIBooster* button, bool (::GameController::*use)()) {
    using Main::Scripts::Gameplay::BoosterPayment;
    using Main::Scripts::Gameplay::BoosterRule;
    // The order keeps a failed use free of charge: the kind of payment is settled first, the
    // controller then runs the booster, and only a true result is paid for and saved.
    if (button == nullptr) return;
    // The count shown: a reward still flying in is not spent before it lands.
    const BoosterPayment payment = BoosterRule::Payment(button->Type(), button->CurrentQuantity());
    // A locked booster is not used; the toast gives the same level number as the button, so a
    // levelUnlock of 4 reads "Unlock at level 5". Without a definition the tap does nothing.
    if (payment == BoosterPayment::Locked) {
        if (button->Definition())
            Main::Scripts::Common::BlockIndicator::Toast(
                fmt::format("Unlock at level {0}", button->Definition()->levelUnlock + 1));
        return;
    }
    // Opening the shop ends this attempt: the booster is not used afterwards, and the player has
    // to tap again.
    if (payment == BoosterPayment::TooFewCoins) {
        Core::ShowPanel("Shop", nullptr);
        return;
    }
    // Stops the remaining outcomes that cannot be paid for.
    if (!BoosterRule::CanPay(payment)) return;
    auto* controller = ::GameController::Current();
    if (controller == nullptr) return;
    // Pay gets the kind of payment worked out before the use, so a count that changes while the
    // booster runs does not alter how it is charged.
    if ((controller->*use)()) {
        BoosterRule::Pay(button->Type(), payment);
        DataShortcut::Save();
    }
}

// Each handler pairs a button with its controller method. A mixed-up pair would charge for one
// booster and run another.
void UIPanelGame::UndoOnClicked() { UseBooster(m_BoosterUndo, &::GameController::BoosterUndo); }
void UIPanelGame::MoreSlotsOnClicked() { UseBooster(m_BoosterMoreSlot, &::GameController::BoosterMoreSlots); }
void UIPanelGame::ShuffleOnClicked() { UseBooster(m_BoosterShuffle, &::GameController::BoosterShuffle); }
void UIPanelGame::MagnetOnClicked() { UseBooster(m_BoosterMagnet, &::GameController::BoosterMagnet); }

void UIPanelGame::HandleOnChangedBooster(BoosterChangedEvent e) {
    QLogger::LogNotice(fmt::format("Booster Changed {0} {1}", EnumName(e.boosterType), e.isInstant ? "True" : "False"));
    // Rewards count up particle by particle; only instant changes refresh at once.
    if (!e.isInstant) return;
    // Refreshes every booster, not only the one named in the event, by reloading the saved counts.
    for (BoosterType type : AllBoosterTypes) Booster(type)->UpdateStatus();
}

// ---- Templates ----

void GamePanels::RegisterTemplates() {
    // Registers this screen, then passes on to the level-end, offer and settings popups that it
    // can lead to.
    engine::Resources::RegisterTemplate(UIPanelGame::TemplatePath, &UIPanelGame::BuildTemplate);
    LevelEndPanels::RegisterTemplates();
    OfferPopups::RegisterTemplates();
    SettingsPopups::RegisterTemplates();
}

}  // namespace Kestro::UI
