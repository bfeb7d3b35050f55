/*
 * Builds and runs the three screens that close a level, laying them out in code. Each
 * BuildTemplate makes the objects and stores the parts in the panel's public fields; Init then
 * checks those fields, OnBeforeFocus fills in the content, and Listen ties the buttons to their
 * handlers. The win panel pays the level's coins and flowers as it gains focus, so its Claim
 * button only leads on to the next level. The out-of-space popup buys a slot, sends the player to
 * the shop or queues the lose popup, which replays the level. Reward and loss figures come from
 * the current GameController and are zero without one.
 */
#include "ui/panels/LevelEndPanels.h"

#include <functional>

#include <fmt/format.h>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/extensions/CommonExtension.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIParticle.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
namespace T = PanelTemplate;
namespace P = PopupParts;

namespace {

engine::Button* MakeButton(RectTransform* parent, const char* name, Vector2 anchor, Vector2 size,
                           const std::string& sprite, const std::string& label) {
    return T::Button<NiceButton>(T::Rect(parent, name, anchor, size), sprite, label);
}

// Each constant pairs a panel field with a name. BuildTemplate uses the name for the object it
// creates and Set to fill the field, and Init passes the same constants to RequireWired. A new
// part therefore needs its constant, a Set call and a place in the RequireWired list.
constexpr WiredPart WinWatchAd{&UIPanelWin::_btnWatchAd, "_btnWatchAd"};
constexpr WiredPart WinClaim{&UIPanelWin::_btnClaim, "_btnClaim"};
constexpr WiredPart WinPicture{&UIPanelWin::_pictureImage, "_pictureImage"};
constexpr WiredPart WinPictureFrame{&UIPanelWin::_pictureRectTransform, "_pictureRectTransform"};
constexpr WiredPart WinCoins{&UIPanelWin::m_LblCoin, "m_LblCoin"};
constexpr WiredPart WinFlowers{&UIPanelWin::m_LblFlower, "m_LblFlower"};

constexpr WiredPart SpaceClose{&UIPopupOutOfSpace::m_BtnClose, "m_BtnClose"};
constexpr WiredPart SpaceCoin{&UIPopupOutOfSpace::m_BtnCoin, "m_BtnCoin"};
constexpr WiredPart SpaceAds{&UIPopupOutOfSpace::m_BtnAds, "m_BtnAds"};
constexpr WiredPart SpacePrice{&UIPopupOutOfSpace::m_LblCoin, "m_LblCoin"};

constexpr WiredPart LoseClose{&UIPopupLose::m_BtnClose, "m_BtnClose"};
constexpr WiredPart LoseRetry{&UIPopupLose::m_BtnRetry, "m_BtnRetry"};
constexpr WiredPart LoseFlowers{&UIPopupLose::m_LblFlower, "m_LblFlower"};

}  // namespace

// ---- The win panel ----

void UIPanelWin::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelWin>();
    // Shown as a screen, without the popups' shadow: it dims the board itself.
    T::Backdrop(container, 0.8f);
    RectTransform* window = T::Stretched(container, "Window");
    P::PopupAnimator(panel, container, window, ShowLength, HideLength);

    // Between the level's own picture at the top and the panel's copy of it.
    T::Text(T::Rect(window, "Title", {0.5f, 0.735f}, {800.0f, 130.0f}), "Level Complete!");
    // The frame and the RawImage sit on one object, so the moves, turns and resizes that
    // AnimatePicture applies to the frame carry the picture with them.
    RectTransform* picture =
        WinPictureFrame.Set(panel, T::Rect(window, WinPictureFrame.name, {0.5f, 0.55f}, {490.0f, 490.0f}));
    WinPicture.Set(panel, picture->gameObject()->AddComponent<engine::RawImage>())->SetRaycastTarget(false);

    RectTransform* coin = T::Rect(window, "Coin", {0.35f, 0.3f}, {260.0f, 100.0f});
    T::Image(T::Rect(coin, "Icon", {0.2f, 0.5f}, {80.0f, 80.0f}), "UI/Icon/Coin")->SetRaycastTarget(false);
    WinCoins.Set(panel, T::Text(T::Rect(coin, WinCoins.name, {0.65f, 0.5f}, {160.0f, 90.0f})));
    RectTransform* flower = T::Rect(window, "Flower", {0.65f, 0.3f}, {260.0f, 100.0f});
    T::Image(T::Rect(flower, "Icon", {0.2f, 0.5f}, {80.0f, 80.0f}), "UI/Icon/Flower")->SetRaycastTarget(false);
    WinFlowers.Set(panel, T::Text(T::Rect(flower, WinFlowers.name, {0.65f, 0.5f}, {160.0f, 90.0f})));

    // The object names come from the field names, not from the labels, so a label can change
    // without affecting the wiring.
    WinClaim.Set(panel, MakeButton(window, WinClaim.name, {0.5f, 0.18f}, {460.0f, 150.0f}, "UI/Button/Green", "Claim"));
    WinWatchAd.Set(panel,
                   MakeButton(window, WinWatchAd.name, {0.5f, 0.09f}, {460.0f, 110.0f}, "UI/Button/Video", "Claim x2"));
    // The order here sets the index that OnPlayConfetti takes: 0 is the emitter on the left at x
    // 0.2, 1 the one on the right at x 0.8.
    for (float x : {0.2f, 0.8f}) {
        RectTransform* rect = T::Rect(window, "Confetti", {x, 0.8f}, {100.0f, 100.0f});
        rect->gameObject()->AddComponent<engine::ParticleSystem>();
        panel->_confettiParticles.push_back(rect->gameObject()->AddComponent<engine::UIParticle>());
    }
}

void UIPanelWin::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, WinWatchAd, WinClaim, WinPicture, WinPictureFrame, WinCoins, WinFlowers);
    // The emitters live in a vector, which has no WiredPart, so they are checked one by one.
    for (engine::UIParticle* confetti : _confettiParticles) engine::RequireWired(this, confetti, "_confettiParticles");
}

std::shared_ptr<engine::Texture2D> UIPanelWin::Picture() const { return _pictureImage->GetTexture(); }

void UIPanelWin::OnBeforeFocus() {
    // Reset on each focus, so a panel shown again for a later level accepts a claim again.
    claimed_ = false;
    auto* controller = ::GameController::Current();
    // Hidden until AnimatePicture fades it in from OnAfterFocus; otherwise the picture would
    // already be visible while the panel is still opening.
    Kestro::Extensions::UIExtensions::SetAlpha(_pictureImage, 0.0f);
    auto* painter = controller ? controller->PicturePainter() : nullptr;
    // Shows the painter's own output texture, or none when there is no controller or painter.
    _pictureImage->SetTexture(painter ? painter->OutputTexture() : nullptr);
    // The controller can exist without a level asset, so both are tested before the coin reward is
    // read.
    const int coins = controller && controller->levelAsset() ? controller->levelAsset()->CoinsReward : 0;
    const int flowers = controller ? controller->GetTotalFlowers() : 0;
    m_LblCoin->SetText(std::to_string(coins));
    m_LblFlower->SetText(std::to_string(flowers));
    // The reward is granted here, before any button is pressed, so leaving the panel by any route
    // keeps it. The amounts added are the same locals the labels show, and a single save covers
    // both.
    DataShortcut::Currency().AddCurrency(CurrencyType::Coin, coins, true);
    DataShortcut::HomeBuilding().AddFlower(flowers);
    DataShortcut::Save();
}

void UIPanelWin::OnAfterFocus() {
    UIBasePopup::OnAfterFocus();
    AnimatePicture();
}

void UIPanelWin::Listen(bool on) {
    P::Listen<&UIPanelWin::WatchAdOnClick>(_btnWatchAd, this, on);
    P::Listen<&UIPanelWin::ClaimOnClick>(_btnClaim, this, on);
}

void UIPanelWin::WatchAdOnClick() { Core::ShowNoAdsAvailable(); }

void UIPanelWin::ClaimOnClick() {
    // The NEXT flow closes the panel only once the curtain is down: a second press meanwhile is the same claim.
    if (claimed_) return;
    // Set before the ad and the next-level call, so that a press arriving during either is already
    // ignored.
    claimed_ = true;
    Core::Ads().ShowInterstitial();
    Core::Next();
}

void UIPanelWin::OnPlayConfetti(int index) {
    // The index comes from clip events, so one that matches no emitter is dropped, and the sound
    // with it. With the two emitters of the template, 0 and 1 play and 2 does nothing.
    if (index < 0 || index >= static_cast<int>(_confettiParticles.size())) return;
    _confettiParticles[index]->Play();
    Kestro::Audio::PresetAudios::PlayConfetti();
}

void UIPanelWin::AnimatePicture() {
    RectTransform* frame = _pictureRectTransform;
    // Stops a run still in progress, so two sequences never pull the frame in different
    // directions. Position and rotation then go back to their starting values.
    engine::TweenRunner::Kill(frame);
    frame->SetAnchoredPosition({0.0f, 200.0f});
    frame->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Two halves of 0.45 seconds. In the first the picture drops from y 200 to -100, grows to 640
    // by 576 and tilts by 10 degrees, being fully opaque after 0.225 seconds. In the second it
    // returns to y 0, no tilt and 490 by 490, the size the template gave it. SetTarget ties the
    // sequence to the frame, which is the key the Kill above uses.
    engine::Sequence::Create()
        .Insert(0.0f, engine::Tweens::Fade(_pictureImage, 1.0f, 0.225f))
        .Insert(0.0f, engine::Tweens::AnchorPos(frame, {0.0f, -100.0f}, 0.45f))
        .Insert(0.0f, engine::Tweens::SizeDelta(frame, {640.0f, 576.0f}, 0.45f))
        .Insert(0.0f, engine::Tweens::LocalRotate(frame, {0.0f, 0.0f, 10.0f}, 0.45f))
        .Insert(0.45f, engine::Tweens::AnchorPos(frame, {0.0f, 0.0f}, 0.45f))
        .Insert(0.45f, engine::Tweens::LocalRotate(frame, {0.0f, 0.0f, 0.0f}, 0.45f))
        .Insert(0.45f, engine::Tweens::SizeDelta(frame, {490.0f, 490.0f}, 0.45f))
        .SetTarget(frame);
}

// ---- The out-of-space popup ----

Kestro::Definition::Price UIPopupOutOfSpace::SlotPrice() {
    // Read from the booster's definition, so the popup charges what the booster itself costs.
    // Without a definition the result is a default Price.
    const auto* definition = Core::Definition().Booster().GetDefinition(BoosterType::MORE_SLOTS);
    return definition ? definition->price : Kestro::Definition::Price{};
}

void UIPopupOutOfSpace::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupOutOfSpace>();
    // The shared shadow dims; this keeps touches off the board.
    T::Backdrop(container, 0.0f);
    RectTransform* window = P::Window(container, {900.0f, 820.0f});
    P::PopupAnimator(panel, container, window);
    T::Heading(T::Rect(window, "Title", {0.5f, 0.88f}, {760.0f, 110.0f}), "Out of space!");
    T::Text(T::Rect(window, "Message", {0.5f, 0.66f}, {760.0f, 160.0f}),
            "Add one more slot to the tray and keep going?");
    RectTransform* coin = T::Rect(window, SpaceCoin.name, {0.5f, 0.38f}, {460.0f, 150.0f});
    SpaceCoin.Set(panel, T::Button<NiceButton>(coin, "UI/Button/Green", "+1 Slot"));
    // The price is a child of the coin button, near its right edge, so it moves with the button.
    SpacePrice.Set(panel, T::Text(T::Rect(coin, SpacePrice.name, {0.85f, 0.5f}, {140.0f, 80.0f})));
    SpaceAds.Set(panel,
                 MakeButton(window, SpaceAds.name, {0.5f, 0.16f}, {460.0f, 130.0f}, "UI/Button/Video", "+1 Slot"));
    SpaceClose.Set(panel,
                   MakeButton(window, SpaceClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));
}

void UIPopupOutOfSpace::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, SpaceClose, SpaceCoin, SpaceAds, SpacePrice);
}

void UIPopupOutOfSpace::OnBeforeFocus() {
    // Read once per focus and kept, so the price shown is also the price CoinOnClick charges.
    m_PriceToContinue = SlotPrice();
    m_LblCoin->SetText(std::to_string(m_PriceToContinue.value));
}

void UIPopupOutOfSpace::Listen(bool on) {
    P::Listen<&UIPopupOutOfSpace::CloseOnClick>(m_BtnClose, this, on);
    // Both buy with currency.
    P::Listen<&UIPopupOutOfSpace::CoinOnClick>(m_BtnCoin, this, on);
    P::Listen<&UIPopupOutOfSpace::CoinOnClick>(m_BtnAds, this, on);
}

void UIPopupOutOfSpace::CloseOnClick() {
    // Queued: it shows once this popup has closed.
    Core::ShowPopupAppend(UIPopupLose::Id);
    Close();
}

void UIPopupOutOfSpace::CoinOnClick() {
    // Three outcomes, and the popup closes after each: too little currency opens the shop, a
    // granted slot is paid for, and a refused slot leads to the lose popup. At a price of 100, a
    // balance of 99 goes to the shop while exactly 100 buys.
    const Kestro::Definition::Price price = m_PriceToContinue;
    auto& currency = DataShortcut::Currency();
    if (currency.GetCurrency(price.type) < price.value) {
        auto args = PanelArgs::Default();
        // Hands the shop a callback that opens this popup again, so the player can come back to
        // the offer. It captures nothing, so it stays valid after this popup has closed.
        args->AddData("next_popup", std::function<void()>([] { Core::ShowPopup(Id); }));
        Core::ShowPanel("Shop", args);
    } else {
        // Paid only for a slot given: a refused one leaves the coins and leads on to the lose popup.
        auto* controller = ::GameController::Current();
        // The slot is requested before the currency is taken. Swapping the two would charge the
        // player even when the controller refuses or is absent.
        if (controller != nullptr && controller->BoosterMoreSlots()) {
            currency.AddCurrency(price.type, -price.value, true);
            DataShortcut::Save();
        } else {
            Core::ShowPopupAppend(UIPopupLose::Id);
        }
    }
    Close();
}

// ---- The lose popup ----

void UIPopupLose::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupLose>();
    T::Backdrop(container, 0.0f);
    RectTransform* window = P::Window(container, {900.0f, 760.0f});
    P::PopupAnimator(panel, container, window);
    T::Heading(T::Rect(window, "Title", {0.5f, 0.87f}, {760.0f, 110.0f}), "Level Failed");
    RectTransform* lost = T::Rect(window, "Flowers", {0.5f, 0.58f}, {400.0f, 120.0f});
    T::Image(T::Rect(lost, "Icon", {0.25f, 0.5f}, {100.0f, 100.0f}), "UI/Icon/Flower")->SetRaycastTarget(false);
    LoseFlowers.Set(panel, T::Text(T::Rect(lost, LoseFlowers.name, {0.65f, 0.5f}, {200.0f, 100.0f})));
    LoseRetry.Set(panel,
                  MakeButton(window, LoseRetry.name, {0.5f, 0.2f}, {460.0f, 150.0f}, "UI/Button/Green", "Retry"));
    LoseClose.Set(panel, MakeButton(window, LoseClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));
}

void UIPopupLose::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, LoseClose, LoseRetry, LoseFlowers);
}

void UIPopupLose::OnBeforeFocus() {
    auto* controller = ::GameController::Current();
    // Only shows the loss, for example "-12" for 12 flowers collected; nothing is deducted here.
    m_LblFlower->SetText(fmt::format("-{0}", controller ? controller->GetTotalFlowers() : 0));
}

void UIPopupLose::Listen(bool on) {
    P::Listen<&UIPopupLose::CloseOnClick>(m_BtnClose, this, on);
    P::Listen<&UIPopupLose::RetryOnClick>(m_BtnRetry, this, on);
}

// Closing is the same as retrying, because the failed level offers no other way on from this
// popup.
void UIPopupLose::CloseOnClick() { RetryOnClick(); }

void UIPopupLose::RetryOnClick() {
    Core::Ads().ShowInterstitial();
    // Closes before asking for the replay, so the popup is already on its way out when the level
    // restarts.
    Close();
    Core::Replay();
}

void LevelEndPanels::RegisterTemplates() {
    // Only stores the builder under its path. The path and the builder must belong to the same
    // class, since the builder is what adds the panel component.
    engine::Resources::RegisterTemplate(UIPanelWin::TemplatePath, &UIPanelWin::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPopupOutOfSpace::TemplatePath, &UIPopupOutOfSpace::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPopupLose::TemplatePath, &UIPopupLose::BuildTemplate);
}

}  // namespace Kestro::UI
