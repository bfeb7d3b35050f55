/*
 * Builds and runs three popups that hand out boosters or coins: the introduction of a new booster,
 * the offer of more of one booster, and the offer of coins for a video. Arguments passed on
 * opening choose the booster, OnBeforeFocus fills in the popup for it, and the buttons deliver the
 * reward through RewardFlyIn and then close. The booster offer opens the coin popup when the
 * player cannot pay. The video paths subscribe a callback, show the video and unsubscribe when the
 * result arrives. The new-booster popup also borrows a demonstration player from the scene pool
 * and must give it back.
 */
#include "ui/panels/OfferPopups.h"

#include <stdexcept>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/pools/PrefabPoolService.h"
#include "platform/core/Transform.h"
#include "platform/loop/Application.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/GamePanels.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/RewardFlyIn.h"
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

// The sprite set here is a placeholder that ShowIcon replaces on focus once the booster is known.
// Raycasts are off so the picture does not take touches.
engine::Image* Icon(RectTransform* parent, const char* name, Vector2 anchor, Vector2 size) {
    engine::Image* image = T::Image(T::Rect(parent, name, anchor, size), "Sprites/Boosters/Undo");
    image->SetRaycastTarget(false);
    return image;
}

// Returns the object, not the image, because the popups switch the whole icon on or off with the
// subscription. It sits in the top left corner, opposite the close button.
engine::GameObject* VipIcon(RectTransform* window, const char* name) {
    RectTransform* vip = T::Rect(window, name, {0.08f, 0.92f}, {120.0f, 120.0f});
    T::Image(vip, "UI/Icon/Vip")->SetRaycastTarget(false);
    return vip->gameObject();
}

// Makes a fresh sprite that carries only the name from the booster's definition, so the sprite set
// by the template is replaced and not renamed.
void ShowIcon(engine::Image* image, const std::string& sprite) {
    auto picture = std::make_shared<engine::Sprite>();
    picture->name = sprite;
    image->SetSprite(std::move(picture));
}

// The stored level counts from zero and the event from one, so Current() of 0 is logged as level
// 1.
void LogLevelEvent(const std::string& name) {
    Core::Analytic().LogEvent(name, std::vector<Kestro::Services::AnalyticParameter>{
                                        {"level", static_cast<std::int64_t>(DataShortcut::Level().Current()) + 1}});
}

// The demonstration of each booster, authored beside the popup.
std::shared_ptr<const engine::TimelineAsset> Demonstration(const char* name, float seconds) {
    return std::make_shared<const engine::TimelineAsset>(engine::TimelineAsset{name, seconds});
}

// Each constant joins a field to the name of its object. BuildTemplate fills the field through
// Set, and Init requires the same list, so a part missing from either place breaks that pairing.
constexpr WiredPart NewClaim{&UIPopupNewBooster::m_BtnClaim, "m_BtnClaim"};
constexpr WiredPart NewTitle{&UIPopupNewBooster::m_Title, "m_Title"};
constexpr WiredPart NewDescription{&UIPopupNewBooster::m_Description, "m_Description"};
constexpr WiredPart NewIcon{&UIPopupNewBooster::m_IconBooster, "m_IconBooster"};
constexpr WiredPart NewDirector{&UIPopupNewBooster::m_Director, "m_Director"};

constexpr WiredPart OfferByAds{&UIPopupMoreBooster::_buyButtonByAds, "_buyButtonByAds"};
constexpr WiredPart OfferIconByAds{&UIPopupMoreBooster::_boosterIconByAds, "_boosterIconByAds"};
constexpr WiredPart OfferIconByCoin{&UIPopupMoreBooster::_boosterIconByCoin, "_boosterIconByCoin"};
constexpr WiredPart OfferQuantityByAds{&UIPopupMoreBooster::_boosterQuantityByAds, "_boosterQuantityByAds"};
constexpr WiredPart OfferQuantityByCoin{&UIPopupMoreBooster::_boosterQuantityByCoin, "_boosterQuantityByCoin"};
constexpr WiredPart OfferByCoin{&UIPopupMoreBooster::_buyButtonByCoin, "_buyButtonByCoin"};
constexpr WiredPart OfferPrice{&UIPopupMoreBooster::_labelPrice, "_labelPrice"};
constexpr WiredPart OfferClose{&UIPopupMoreBooster::_closeButton, "_closeButton"};
constexpr WiredPart OfferTitle{&UIPopupMoreBooster::_titleLabel, "_titleLabel"};
constexpr WiredPart OfferVip{&UIPopupMoreBooster::_vipIcon, "_vipIcon"};

constexpr WiredPart CoinsClose{&UIPopupNotEnoughCoins::_closeButton, "_closeButton"};
constexpr WiredPart CoinsWatch{&UIPopupNotEnoughCoins::_watchButton, "_watchButton"};
constexpr WiredPart CoinsLabel{&UIPopupNotEnoughCoins::_coinLabel, "_coinLabel"};
constexpr WiredPart CoinsVip{&UIPopupNotEnoughCoins::_vipIcon, "_vipIcon"};

}  // namespace

// ---- The new-booster popup ----

void UIPopupNewBooster::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupNewBooster>();
    T::Backdrop(container, 0.0f);
    RectTransform* window = P::Window(container, {900.0f, 1000.0f});
    P::PopupAnimator(panel, container, window);
    T::Heading(T::Rect(window, "Header", {0.5f, 0.92f}, {760.0f, 90.0f}), "New Booster!");
    // The title and description start empty, as their texts depend on the booster and are set in
    // OnBeforeFocus.
    NewTitle.Set(panel, T::Heading(T::Rect(window, NewTitle.name, {0.5f, 0.83f}, {760.0f, 90.0f}), ""));
    NewIcon.Set(panel, Icon(window, NewIcon.name, {0.5f, 0.6f}, {260.0f, 260.0f}));
    NewDescription.Set(panel, T::Heading(T::Rect(window, NewDescription.name, {0.5f, 0.36f}, {780.0f, 180.0f}), ""));
    NewClaim.Set(panel, MakeButton(window, NewClaim.name, {0.5f, 0.13f}, {460.0f, 150.0f}, "UI/Button/Green", "Claim"));
    // This is the template object itself, not a playing copy. OnBeforeFocus spawns copies of it
    // from the pool, so its path must be registered before this popup is built.
    NewDirector.Set(panel, engine::Resources::LoadTemplate(DirectorPath));
    panel->srcTimelineUndo = Demonstration("Demo_Undo", 2.0f);
    panel->srcTimelineMoreSlot = Demonstration("Demo_MoreSlots", 2.0f);
    panel->srcTimelineShuffle = Demonstration("Demo_Shuffle", 2.5f);
    panel->srcTimelineMagnet = Demonstration("Demo_Magnet", 3.0f);
}

void UIPopupNewBooster::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, NewClaim, NewTitle, NewDescription, NewIcon, NewDirector);
    // One copy is enough, because OnBeforeFocus returns the previous one before it spawns another.
    Core::ScenePool().WarmupCapacity(m_Director, 1);
}

void UIPopupNewBooster::OnBeforeFocus() {
    // Without arguments the popup introduces UNDO.
    m_BoosterType = pArgs() ? pArgs()->GetData<BoosterType>("booster_type") : BoosterType::UNDO;
    // Returns a copy left from an earlier focus; overwriting the reference below would otherwise
    // lose it to the pool.
    RecycleDirector();
    // Spawned without a parent, so the demonstration stands in the scene at x -50 and not inside
    // the popup's layout.
    GameObject* copy =
        Core::ScenePool().Spawn(m_Director, nullptr, {-50.0f, 0.0f, 0.0f}, engine::Quaternion::identity());
    // Empty when nothing was spawned or the copy has no director. The popup then still opens, only
    // without a demonstration, because Play is guarded below.
    m_PlayableDirector =
        engine::Ref<engine::PlayableDirector>(copy ? copy->GetComponent<engine::PlayableDirector>() : nullptr);
    if (const auto* definition = Core::Definition().Booster().GetDefinition(m_BoosterType)) {
        ShowIcon(m_IconBooster, definition->icon);
        m_Title->SetText(definition->displayName);
        m_Description->SetText(definition->description);
    }
    std::shared_ptr<const engine::TimelineAsset> timeline;
    // A booster without a demonstration of its own throws, so a new BoosterType needs a case here
    // and one in ClaimOnClick.
    switch (m_BoosterType) {
        case BoosterType::UNDO: timeline = srcTimelineUndo; break;
        case BoosterType::MORE_SLOTS: timeline = srcTimelineMoreSlot; break;
        case BoosterType::SHUFFLE: timeline = srcTimelineShuffle; break;
        case BoosterType::MAGNET: timeline = srcTimelineMagnet; break;
        default: throw std::out_of_range("m_BoosterType");
    }
    if (m_PlayableDirector) m_PlayableDirector->Play(timeline);
    engine::Transform* button = m_BtnClaim->transform();
    // The old pulse is stopped and the scale put back to 1 first, since a tween cut off halfway
    // would leave the button enlarged. The new one swings between 1 and 1.1, half a second each
    // way, and repeats without end until OnBeforeLostFocus kills it.
    engine::TweenRunner::Kill(button);
    button->SetLocalScale(engine::Vector3::one());
    engine::Tweens::Scale(button, 1.1f, 0.5f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void UIPopupNewBooster::Listen(bool on) { P::Listen<&UIPopupNewBooster::ClaimOnClick>(m_BtnClaim, this, on); }

void UIPopupNewBooster::OnBeforeLostFocus() {
    // The pulse loops forever, so it has to be stopped by hand when the popup goes.
    engine::TweenRunner::Kill(m_BtnClaim->transform());
    UIBasePopup::OnBeforeLostFocus();
    // However the popup goes, its copy of the demonstration goes back to the pool.
    RecycleDirector();
}

void UIPopupNewBooster::RecycleDirector() {
    // Makes repeated calls harmless: a claim returns the copy, and the loss of focus that follows
    // finds nothing left to return.
    if (!m_PlayableDirector) return;
    engine::PlayableDirector* director = m_PlayableDirector.Get();
    // The reference is cleared before the copy goes back, so this popup no longer points at an
    // object the pool may hand out again.
    m_PlayableDirector = {};
    // Stopped first, so that the copy does not lie in the pool still playing.
    director->Stop();
    Core::ScenePool().Recycle(director->gameObject());
}

void UIPopupNewBooster::ClaimOnClick() {
    RecycleDirector();
    using Step = TutorialData::TutorialStep;
    // Picks the tutorial step that belongs to the booster. An unknown type throws before anything
    // is saved or granted.
    Step step = Step::GUIDE_UNDO;
    switch (m_BoosterType) {
        case BoosterType::UNDO: step = Step::GUIDE_UNDO; break;
        case BoosterType::MORE_SLOTS: step = Step::GUIDE_MORE_SLOTS; break;
        case BoosterType::SHUFFLE: step = Step::GUIDE_SHUFFLE; break;
        case BoosterType::MAGNET: step = Step::GUIDE_MAGNET; break;
        default: throw std::out_of_range("m_BoosterType");
    }
    // Records the guide step first, then sends one booster flying to the game screen, then closes.
    DataShortcut::Tutorial().Save(step);
    RewardFlyIn::ToGame({RewardData(RewardType::Booster, m_BoosterType, 1)});
    Close();
}

// ---- The booster offer ----

void UIPopupMoreBooster::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupMoreBooster>();
    T::Backdrop(container, 0.0f);
    RectTransform* window = P::Window(container, {900.0f, 900.0f});
    P::PopupAnimator(panel, container, window);
    OfferTitle.Set(panel, T::Heading(T::Rect(window, OfferTitle.name, {0.5f, 0.9f}, {760.0f, 110.0f}), ""));
    // Two cards side by side: the video offer on the left and the coin offer on the right, each
    // with its own icon, quantity and button.
    RectTransform* byAds = T::Rect(window, "OfferByAds", {0.28f, 0.5f}, {360.0f, 460.0f});
    T::Image(byAds, "UI/Popup/Offer")->SetRaycastTarget(false);
    OfferIconByAds.Set(panel, Icon(byAds, OfferIconByAds.name, {0.5f, 0.65f}, {200.0f, 200.0f}));
    OfferQuantityByAds.Set(panel, T::Text(T::Rect(byAds, OfferQuantityByAds.name, {0.5f, 0.38f}, {200.0f, 70.0f})));
    OfferByAds.Set(panel,
                   MakeButton(byAds, OfferByAds.name, {0.5f, 0.12f}, {300.0f, 110.0f}, "UI/Button/Video", "Free"));
    RectTransform* byCoin = T::Rect(window, "OfferByCoin", {0.72f, 0.5f}, {360.0f, 460.0f});
    T::Image(byCoin, "UI/Popup/Offer")->SetRaycastTarget(false);
    OfferIconByCoin.Set(panel, Icon(byCoin, OfferIconByCoin.name, {0.5f, 0.65f}, {200.0f, 200.0f}));
    OfferQuantityByCoin.Set(panel, T::Text(T::Rect(byCoin, OfferQuantityByCoin.name, {0.5f, 0.38f}, {200.0f, 70.0f})));
    // The button's own label stays empty, because the price text is stretched over its whole area.
    RectTransform* buy = T::Rect(byCoin, OfferByCoin.name, {0.5f, 0.12f}, {300.0f, 110.0f});
    OfferByCoin.Set(panel, T::Button<NiceButton>(buy, "UI/Button/Green", ""));
    OfferPrice.Set(panel, T::Text(T::Stretched(buy, OfferPrice.name)));
    OfferClose.Set(panel,
                   MakeButton(window, OfferClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));
    OfferVip.Set(panel, VipIcon(window, OfferVip.name));
}

void UIPopupMoreBooster::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, OfferByAds, OfferIconByAds, OfferIconByCoin, OfferQuantityByAds, OfferQuantityByCoin,
                 OfferByCoin, OfferPrice, OfferClose, OfferTitle, OfferVip);
}

void UIPopupMoreBooster::OnBeforeFocus() {
    BoosterType type = BoosterType::UNDO;
    // The key is "boosterType" here, while the new-booster popup reads "booster_type"; callers
    // must use the spelling of the popup they open. Without arguments the offer is for UNDO.
    if (pArgs()) pArgs()->TryGetData("boosterType", type);
    _boosterType = type;
    // The amount sold for coins: three for UNDO, two for the other boosters. The video offer does
    // not use it.
    _rewardAmount = _boosterType == BoosterType::UNDO ? 3 : 2;
    if (const auto* definition = Core::Definition().Booster().GetDefinition(_boosterType)) {
        _titleLabel->SetText(definition->displayName);
        ShowIcon(_boosterIconByAds, definition->icon);
        ShowIcon(_boosterIconByCoin, definition->icon);
    }
    // Must match the quantity of 1 that HandleOnWatchVideoReward grants.
    _boosterQuantityByAds->SetText("x1");
    _boosterQuantityByCoin->SetText(fmt::format("x{0}", _rewardAmount));
    // The same constant is checked and charged in OnBuyButtonClicked, so the label and the charge
    // agree.
    _labelPrice->SetText(fmt::format("{0}", PRICE));
    Listen(true);
    _vipIcon->SetActive(DataShortcut::VipAccess().IsSubscribed());
}

void UIPopupMoreBooster::Listen(bool on) {
    P::Listen<&UIPopupMoreBooster::OnWatchButtonClicked>(_buyButtonByAds, this, on);
    P::Listen<&UIPopupMoreBooster::OnBuyButtonClicked>(_buyButtonByCoin, this, on);
    P::Listen<&UIPopupMoreBooster::OnCloseClicked>(_closeButton, this, on);
}

void UIPopupMoreBooster::OnBuyButtonClicked() {
    auto& currency = DataShortcut::Currency();
    // With too few coins the coin popup opens and this one is not closed, so the offer is still
    // there afterwards. A balance equal to PRICE is enough.
    if (currency.GetCurrency(CurrencyType::Coin) < PRICE) {
        Core::ShowPopup(UIPopupNotEnoughCoins::Id, nullptr);
        return;
    }
    // The coins are taken before the boosters are sent, and the amount sent is the one shown on
    // the card.
    currency.AddCurrency(CurrencyType::Coin, -PRICE, true);
    RewardFlyIn::ToGame({RewardData(RewardType::Booster, _boosterType, _rewardAmount)});
    Close();
}

void UIPopupMoreBooster::OnWatchButtonClicked() {
    auto& ads = Core::Ads();
    if (ads.IsRewardedVideoLoaded()) {
        // Subscribed before the video is shown, so the result cannot arrive with nobody listening.
        // The popup stays open until that result comes.
        ads.SubscribeRewardedVideoWatchedCallback(
            SimpleBoolCallback::Bind<&UIPopupMoreBooster::HandleOnWatchVideoReward>(this));
        ads.ShowRewardedVideo();
        // Sent when the video is asked for, whatever its outcome.
        LogLevelEvent(_boosterType == BoosterType::UNDO ? "rv_add_undo_ui" : "rv_add_bolt_ui");
        return;
    }
    // No video is ready: one is requested for a later press, and the player is told that none is
    // available now.
    ads.RequestRewardedVideo();
    Core::ShowNoAdsAvailable();
}

void UIPopupMoreBooster::HandleOnWatchVideoReward(bool succeed) {
    // Unsubscribes whatever the result, binding the same method and object as the subscription
    // did. Left in place, the handler would run again for the next video and grant a second
    // reward.
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(
        SimpleBoolCallback::Bind<&UIPopupMoreBooster::HandleOnWatchVideoReward>(this));
    // A video that did not succeed grants nothing and leaves the popup open for another try or the
    // coin offer.
    if (!succeed) return;
    RewardFlyIn::ToGame({RewardData(RewardType::Booster, _boosterType, 1)});
    Close();
}

void UIPopupMoreBooster::OnCloseClicked() { Close(); }

// ---- Not enough coins ----

void UIPopupNotEnoughCoins::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupNotEnoughCoins>();
    T::Backdrop(container, 0.0f);
    RectTransform* window = P::Window(container, {900.0f, 800.0f});
    P::PopupAnimator(panel, container, window);
    T::Heading(T::Rect(window, "Title", {0.5f, 0.88f}, {760.0f, 110.0f}), "Not enough coins");
    T::Image(T::Rect(window, "CoinIcon", {0.5f, 0.6f}, {220.0f, 220.0f}), "UI/Icon/Coin")->SetRaycastTarget(false);
    CoinsLabel.Set(panel, T::Text(T::Rect(window, CoinsLabel.name, {0.5f, 0.4f}, {400.0f, 100.0f})));
    CoinsWatch.Set(panel,
                   MakeButton(window, CoinsWatch.name, {0.5f, 0.16f}, {460.0f, 150.0f}, "UI/Button/Video", "Watch"));
    CoinsClose.Set(panel,
                   MakeButton(window, CoinsClose.name, {0.95f, 0.95f}, {120.0f, 120.0f}, "UI/Button/Close", "X"));
    CoinsVip.Set(panel, VipIcon(window, CoinsVip.name));
}

void UIPopupNotEnoughCoins::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, CoinsClose, CoinsWatch, CoinsLabel, CoinsVip);
}

void UIPopupNotEnoughCoins::OnBeforeFocus() {
    // The label and ClaimRewards share COIN_REWARD, so the player is shown exactly what is paid.
    _coinLabel->SetText(fmt::format("{0}", COIN_REWARD));
    _vipIcon->SetActive(DataShortcut::VipAccess().IsSubscribed());
}

void UIPopupNotEnoughCoins::Listen(bool on) {
    // One list serves both directions: the flag decides whether the handlers are connected or
    // disconnected, so a button added here is covered in both cases.
    P::Listen<&UIPopupNotEnoughCoins::OnCloseButtonClicked>(_closeButton, this, on);
    P::Listen<&UIPopupNotEnoughCoins::OnWatchButtonClicked>(_watchButton, this, on);
}

void UIPopupNotEnoughCoins::OnCloseButtonClicked() { Close(); }

void UIPopupNotEnoughCoins::OnWatchButtonClicked() {
    // Free coins without a video only while developing (--dev), never in a normal run.
    if (engine::Application::IsDevelopment()) {
        ClaimRewards();
        return;
    }
    auto& ads = Core::Ads();
    if (ads.IsRewardedVideoLoaded()) {
        // The handler is in place before the video starts, and ClaimRewards runs only from its
        // result.
        ads.SubscribeRewardedVideoWatchedCallback(
            SimpleBoolCallback::Bind<&UIPopupNotEnoughCoins::HandleOnWatchVideoReward>(this));
        ads.ShowRewardedVideo();
        return;
    }
    ads.RequestRewardedVideo();
    Core::ShowNoAdsAvailable();
}

void UIPopupNotEnoughCoins::HandleOnWatchVideoReward(bool succeed) {
    // Removed before the result is looked at, so a failed video leaves no handler behind to fire
    // together with the one from the next attempt.
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(
        SimpleBoolCallback::Bind<&UIPopupNotEnoughCoins::HandleOnWatchVideoReward>(this));
    if (!succeed) return;
    // Logged only after a successful video, unlike the booster offer's events, which are sent as
    // soon as the video is asked for.
    LogLevelEvent("rv_more_coins");
    ClaimRewards();
}

void UIPopupNotEnoughCoins::ClaimRewards() {
    // Built field by field because this is a currency reward; the booster rewards above use the
    // constructor that takes a booster type.
    RewardData coins;
    coins.RewardType = RewardType::Currency;
    coins.SetCurrencyType(CurrencyType::Coin);
    coins.Quantity = COIN_REWARD;
    // To the skins screen's counter while that screen is open, else to the in-game one.
    RewardFlyIn::ToOpenScreen(SkinsId, {coins});
    // Closes only after the reward has been handed to the fly-in. A video that failed never gets
    // this far, so its popup stays open.
    Close();
}

// ---- Templates ----

void OfferPopups::RegisterTemplates() {
    // The demonstration player the new-booster popup copies from the scene pool.
    engine::Resources::RegisterTemplate(UIPopupNewBooster::DirectorPath,
                                        [](GameObject& root) { root.AddComponent<engine::PlayableDirector>(); });
    // Building this popup loads the director template, so both paths have to be registered before
    // it is first opened.
    engine::Resources::RegisterTemplate(UIPopupNewBooster::TemplatePath, &UIPopupNewBooster::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPopupMoreBooster::TemplatePath, &UIPopupMoreBooster::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPopupNotEnoughCoins::TemplatePath, &UIPopupNotEnoughCoins::BuildTemplate);
}

}  // namespace Kestro::UI
