/*
 * Builds the reward popup's templates in code and runs one showing of it from filling to hand-on.
 * OnBeforeFocus clears the state of the last showing and lays out the rows, TransitionInAsync
 * plays the timelines in sequence, and the two buttons listen from OnAfterFocus until
 * OnBeforeLostFocus. The list leaves through HandOnRewards, reached from the close button or from
 * a successful video, and handedOn_ lets only the first of them through. _adsOnce marks a video
 * callback that is still subscribed, so it is set and cleared together with the subscription.
 * Edits to the list are made in the panel args themselves, which is how the doubled amounts reach
 * the hand-on.
 */
#include "ui/rewards/UIPopupRewards.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/pools/PrefabPoolService.h"
#include "platform/async/Awaitables.h"
#include "platform/core/StaticResets.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/timeline/KSTimelineBuilder.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI {

using engine::RectTransform;
using engine::Vector3;
using KSTimeline::ClipCanvasGroup;
using KSTimeline::ClipTransformScale;
using KSTimeline::KSAnimatorPlayer;
using KSTimeline::KSTimelineBuilder;
namespace T = PanelTemplate;

namespace {

// Distance between the centres of neighbouring rows. A row itself is 20 narrower (170), which
// leaves the gap.
constexpr float RowWidth = 190.0f;

// The table is built at the first call, so a registration made during static initialisation
// elsewhere finds it ready.
std::map<std::string, UIPopupRewards::HandOn>& HandOns() {
    static std::map<std::string, UIPopupRewards::HandOn> table;
    return table;
}

// A zero-sized child that only carries the player; the clips added to it act on other objects.
KSAnimatorPlayer* Player(engine::Transform* parent, const std::string& name) {
    return T::Rect(parent, name, {0.5f, 0.5f}, {0.0f, 0.0f})->gameObject()->AddComponent<KSAnimatorPlayer>();
}

engine::CanvasGroup* Group(RectTransform* rect) { return rect->gameObject()->AddComponent<engine::CanvasGroup>(); }

// A reward without a definition gives an empty name instead of a null access.
std::string IconOf(const RewardData& reward) {
    const auto* definition = Core::GetRewardDefinition(reward);
    return definition ? definition->icon : std::string();
}

// Subscribing and unsubscribing both build their callback here, so that the two name the same
// method on the same popup.
SimpleBoolCallback VideoCallback(UIPopupRewards* popup) {
    return SimpleBoolCallback::Bind<&UIPopupRewards::OnAdsShowSuccess>(popup);
}

}  // namespace

// ---- One row ----

void UIPopupReward_Item::Awake() {
    engine::RequireWired(this, _iconImage, "_iconImage");
    engine::RequireWired(this, _quantityText, "_quantityText");
    engine::RequireWired(this, _showAnimation, "_showAnimation");
}

// Rows come from a pool and may have ended their last use at full scale. Reset puts the timeline
// back to its start, where the body has scale zero, so the row stays unseen until PlayAnimation.
void UIPopupReward_Item::Init(const std::string& icon, int amount) {
    _iconImage->SetSprite(engine::RenderAssets::LoadSprite(icon));
    _quantityText->SetText(fmt::format("X{0}", amount));
    _showAnimation->Reset();
}

void UIPopupReward_Item::PlayAnimation() { _showAnimation->Play(); }

// The pop-in scales the inner body, not the root, because SetupItems positions the root. The two
// never write to the same transform.
void UIPopupRewards::BuildItemTemplate(engine::GameObject& root) {
    auto* rect = root.GetComponent<RectTransform>();
    if (rect == nullptr) rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({RowWidth - 20.0f, 200.0f});
    auto* item = root.AddComponent<UIPopupReward_Item>();
    RectTransform* body = T::Rect(rect, "Body", {0.5f, 0.5f}, {RowWidth - 20.0f, 200.0f});
    item->_iconImage = T::Image(T::Rect(body, "_iconImage", {0.5f, 0.62f}, {130.0f, 130.0f}), "");
    item->_iconImage->SetRaycastTarget(false);
    item->_quantityText = T::Text(T::Rect(body, "_quantityText", {0.5f, 0.1f}, {170.0f, 50.0f}));
    item->_showAnimation = Player(rect, "_showAnimation");
    // OutBack carries the scale a little past one before it settles, which gives the pop.
    KSTimelineBuilder(*item->_showAnimation)
        .FullDuration(0.3f)
        .Add<ClipTransformScale>(body)
        .At(0.0f, 0.3f)
        .Initial(Vector3::zero())
        .From(Vector3::zero())
        .To(Vector3::one())
        .Ease(KSEase::EaseType::OutBack);
}

// ---- The popup ----

void UIPopupRewards::RegisterHandOn(const std::string& screen, HandOn handOn) { HandOns()[screen] = std::move(handOn); }
void UIPopupRewards::ClearHandOns() { HandOns().clear(); }

namespace {
// The hand-ons sit in a static table and so outlive the screens that registered them; this reset
// empties it.
const engine::StaticReset UIPopupRewardsHandOnsReset("UIPopupRewards hand-ons", engine::ResetStage::Process,
                                                     &UIPopupRewards::ClearHandOns);
}  // namespace

namespace {

// Each constant ties a field to its name. BuildTemplate names the object and fills the field
// through it, and Init checks the same field, so a new part needs its constant, a Set and an entry
// in RequireWired.
constexpr WiredPart ShowAnimation{&UIPopupRewards::_showAnimation, "_showAnimation"};
constexpr WiredPart BonusTitleAnimation{&UIPopupRewards::_bonusTitleAnimation, "_bonusTitleAnimation"};
constexpr WiredPart ContinueButtonAnimation{&UIPopupRewards::_continueButtonAnimation, "_continueButtonAnimation"};
constexpr WiredPart CloseAnimation{&UIPopupRewards::_closeAnimation, "_closeAnimation"};
constexpr WiredPart MainRewardIcon{&UIPopupRewards::_mainRewardIcon, "_mainRewardIcon"};
constexpr WiredPart MainRewardShineIcon{&UIPopupRewards::_mainRewardShineIcon, "_mainRewardShineIcon"};
constexpr WiredPart MainRewardQuantity{&UIPopupRewards::_mainRewardQuantity, "_mainRewardQuantity"};
constexpr WiredPart RewardContainer{&UIPopupRewards::_rewardContainer, "_rewardContainer"};
constexpr WiredPart RewardItemPrefab{&UIPopupRewards::_rewardItemPrefab, "_rewardItemPrefab"};
constexpr WiredPart CloseButton{&UIPopupRewards::_closeButton, "_closeButton"};
constexpr WiredPart ClaimX2Button{&UIPopupRewards::_claimX2Button, "_claimX2Button"};

}  // namespace

// Assembles the popup's tree, then four separate timelines on players beneath the container. They
// are separate because TransitionInAsync starts them at different moments.
void UIPopupRewards::BuildTemplate(engine::GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupRewards>();
    T::Backdrop(container, 0.0f);
    RectTransform* window = T::Rect(container, "Window", {0.5f, 0.52f}, {960.0f, 1100.0f});
    // This one group is faded in by the show animation and out by the close animation, taking the
    // window's whole content with it.
    engine::CanvasGroup* windowGroup = Group(window);
    T::Sliced(window, "UI/Popup/Frame");
    T::Heading(T::Rect(window, "Title", {0.5f, 0.92f}, {800.0f, 110.0f}), "You got");
    // Shares the icon's centre but is 380 wide against 260 and drawn at 35% alpha, so it shows as
    // a pale rim. SetupItems gives both images the same sprite.
    MainRewardShineIcon.Set(panel, T::Image(T::Rect(window, MainRewardShineIcon.name, {0.5f, 0.68f}, {380.0f, 380.0f}),
                                            "", {1.0f, 1.0f, 1.0f, 0.35f}));
    panel->_mainRewardShineIcon->SetRaycastTarget(false);
    MainRewardIcon.Set(panel, T::Image(T::Rect(window, MainRewardIcon.name, {0.5f, 0.68f}, {260.0f, 260.0f}), ""));
    panel->_mainRewardIcon->SetRaycastTarget(false);
    MainRewardQuantity.Set(panel, T::Text(T::Rect(window, MainRewardQuantity.name, {0.5f, 0.5f}, {400.0f, 90.0f})));
    panel->_mainRewardQuantity->SetFontSize(60.0f);
    RectTransform* bonus = T::Rect(window, "BonusTitle", {0.5f, 0.42f}, {700.0f, 70.0f});
    engine::CanvasGroup* bonusGroup = Group(bonus);
    T::Text(bonus, "Bonus");
    RewardContainer.Set(panel, T::Rect(window, RewardContainer.name, {0.5f, 0.3f}, {900.0f, 200.0f}));
    // Looked up by path, so the row template has to be registered by the time this runs; otherwise
    // the check in Init finds the field empty.
    RewardItemPrefab.Set(panel, engine::Resources::LoadTemplate(ItemPath));
    RectTransform* buttons = T::Rect(window, "Buttons", {0.5f, 0.1f}, {900.0f, 160.0f});
    // Both buttons hang under one group, so a single fade brings them in together.
    engine::CanvasGroup* buttonsGroup = Group(buttons);
    ClaimX2Button.Set(panel,
                      T::Button<NiceButton>(T::Rect(buttons, ClaimX2Button.name, {0.27f, 0.5f}, {400.0f, 140.0f}),
                                            "UI/Button/Video", "x2"));
    CloseButton.Set(panel, T::Button<NiceButton>(T::Rect(buttons, CloseButton.name, {0.73f, 0.5f}, {400.0f, 140.0f}),
                                                 "UI/Button/Green", "Continue"));

    ShowAnimation.Set(panel, Player(container, ShowAnimation.name));
    // The fade ends at 0.3 s and the scale at 0.45 s, but the transition waits for the full 0.5 s.
    // Lengthening a clip past that needs a longer FullDuration too.
    KSTimelineBuilder(*panel->_showAnimation)
        .FullDuration(0.5f)
        .Add<ClipCanvasGroup>(windowGroup)
        .At(0.0f, 0.3f)
        .Initial(0.0f)
        .From(0.0f)
        .To(1.0f)
        .Add<ClipTransformScale>(window)
        .At(0.0f, 0.45f)
        .From(Vector3::one() * 0.6f)
        .To(Vector3::one())
        .Ease(KSEase::EaseType::OutBack);
    BonusTitleAnimation.Set(panel, Player(container, BonusTitleAnimation.name));
    // Half of this duration, 0.2 s, is also the pause before the first row pops in, so changing it
    // moves the rows.
    KSTimelineBuilder(*panel->_bonusTitleAnimation)
        .FullDuration(0.4f)
        .Add<ClipCanvasGroup>(bonusGroup)
        .At(0.0f, 0.3f)
        .Initial(0.0f)
        .From(0.0f)
        .To(1.0f);
    ContinueButtonAnimation.Set(panel, Player(container, ContinueButtonAnimation.name));
    KSTimelineBuilder(*panel->_continueButtonAnimation)
        .FullDuration(0.3f)
        .Add<ClipCanvasGroup>(buttonsGroup)
        .At(0.0f, 0.3f)
        .Initial(0.0f)
        .From(0.0f)
        .To(1.0f);
    CloseAnimation.Set(panel, Player(container, CloseAnimation.name));
    KSTimelineBuilder(*panel->_closeAnimation)
        .FullDuration(0.25f)
        .Add<ClipCanvasGroup>(windowGroup)
        .At(0.0f, 0.25f)
        .From(1.0f)
        .To(0.0f);
}

void UIPopupRewards::Init(const std::string& id) {
    UIBasePanel::Init(id);
    RequireWired(this, ShowAnimation, BonusTitleAnimation, ContinueButtonAnimation, CloseAnimation, MainRewardIcon,
                 MainRewardShineIcon, MainRewardQuantity, RewardContainer, RewardItemPrefab, CloseButton,
                 ClaimX2Button);
    // Comes after the wiring check, so the pool is given a template that is known to exist.
    Core::GlobalPool().WarmupCapacity(_rewardItemPrefab, WarmRows);
}

std::vector<RewardData>* UIPopupRewards::Rewards() const {
    if (!pArgs() || !pArgs()->data) return nullptr;
    std::any* value = pArgs()->data->Find("rewards");
    // The pointer form of any_cast gives null for a value of another type, where the reference
    // form would throw. Callers therefore handle a missing and a mistyped list alike.
    return value ? std::any_cast<std::vector<RewardData>>(value) : nullptr;
}

void UIPopupRewards::SetupItems() {
    // Rows of the last showing are still held here, as the close does not recycle them. They go
    // back before the list is read, so an empty or missing list leaves none behind.
    for (UIPopupReward_Item* item : _items)
        if (item) Core::GlobalPool().Recycle(item->gameObject());
    _items.clear();
    std::vector<RewardData>* list = Rewards();
    if (list == nullptr || list->empty()) {
        // Only chooses the message: an argument that is present but unreadable is told apart from
        // one that is absent or empty.
        const bool given = pArgs() && pArgs()->data && pArgs()->data->Contains("rewards");
        QLogger::Log(given && list == nullptr ? "[Rewards] The \"rewards\" argument is not a reward list; nothing shows"
                                              : "[Rewards] No rewards to show");
        return;
    }
    // Brings the first gem reward to the front by a swap, so the others may change order: coin,
    // booster, gem becomes gem, booster, coin. A gem already in front is swapped with itself, and
    // without a gem the list stays as it is.
    for (size_t i = 0; i < list->size(); ++i) {
        const RewardData& reward = (*list)[i];
        // The kind is tested first, so that CurrencyType is asked only of currencies.
        if (reward.RewardType == RewardType::Currency && reward.CurrencyType() == CurrencyType::Gem) {
            std::swap((*list)[0], (*list)[i]);
            break;
        }
    }
    const RewardData& main = list->front();
    const auto icon = engine::RenderAssets::LoadSprite(IconOf(main));
    _mainRewardIcon->SetSprite(icon);
    _mainRewardShineIcon->SetSprite(icon);
    _mainRewardQuantity->SetText(fmt::format("X{0}", main.Quantity));
    // The list has at least one entry here, so the unsigned subtraction cannot wrap.
    const float further = static_cast<float>(list->size() - 1);
    for (size_t i = 1; i < list->size(); ++i) {
        auto* item = Kestro::Services::IPrefabPoolServiceExtensions::Spawn<UIPopupReward_Item>(
            Core::GlobalPool(), _rewardItemPrefab, _rewardContainer);
        // The position comes from the list index, so a row that could not be spawned leaves its
        // slot empty and the others keep their places.
        if (item == nullptr) continue;
        // Centres the rows on the container. Three further rewards sit at -190, 0 and 190; two sit
        // at -95 and 95; a single one sits at 0.
        if (auto* rect = dynamic_cast<RectTransform*>(item->transform()))
            rect->SetAnchoredPosition({(static_cast<float>(i - 1) - (further - 1.0f) * 0.5f) * RowWidth, 0.0f});
        item->Init(IconOf((*list)[i]), (*list)[i].Quantity);
        _items.push_back(item);
    }
}

// Any old wait for a video is dropped before handedOn_ is cleared, so that a result meant for the
// last showing cannot pay out in this one.
void UIPopupRewards::OnBeforeFocus() {
    UIBasePanel::OnBeforeFocus();
    StopWaitingForVideo();
    handedOn_ = false;
    SetupItems();
}

void UIPopupRewards::OnAfterFocus() {
    UIBasePanel::OnAfterFocus();
    _closeButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupRewards::OnCloseButtonClicked>(this));
    _claimX2Button->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupRewards::ClaimX2ButtonClicked>(this));
}

// The delegates are bound anew from the same method and object as in OnAfterFocus, which is what
// identifies the listeners to remove.
void UIPopupRewards::OnBeforeLostFocus() {
    UIBasePanel::OnBeforeLostFocus();
    _closeButton->onClick().RemoveListener(engine::Delegate<void()>::Bind<&UIPopupRewards::OnCloseButtonClicked>(this));
    _claimX2Button->onClick().RemoveListener(
        engine::Delegate<void()>::Bind<&UIPopupRewards::ClaimX2ButtonClicked>(this));
    // A video still running when the popup closes pays nothing more.
    StopWaitingForVideo();
}

// Does nothing unless a video is awaited, so it can be called at any time. Clearing the flag also
// makes OnAdsShowSuccess ignore a result that still arrives.
void UIPopupRewards::StopWaitingForVideo() {
    if (!_adsOnce) return;
    _adsOnce = false;
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(VideoCallback(this));
}

engine::Task<> UIPopupRewards::TransitionInAsync(engine::CancellationToken token) {
    // The popup can be destroyed during a wait, and the coroutine cannot tell that from its own
    // this pointer; the ref turns false then.
    engine::Ref<UIPopupRewards> self(this);
    // Puts the buttons and the bonus title back to alpha zero, so that they do not show with the
    // window while they wait for their turn.
    _continueButtonAnimation->Reset();
    _bonusTitleAnimation->Reset();
    _showAnimation->Play();
    auto shown =
        engine::Delay(_showAnimation->FullDuration(), engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    co_await shown;
    if (!self) co_return;
    // With three rows they start at about 0.7, 0.95 and 1.2 s (0.5 for the window, 0.2 for the
    // title, then 0.25 each), and the buttons follow at 1.45 s. Without further rows there is no
    // title and the buttons come in right after the window.
    if (!_items.empty()) {
        _bonusTitleAnimation->Play();
        auto half = engine::Delay(_bonusTitleAnimation->FullDuration() * 0.5f, engine::DelayType::DeltaTime,
                                  engine::LoopTiming::Frame, token);
        co_await half;
        const std::vector<UIPopupReward_Item*> rows = _items;
        for (UIPopupReward_Item* row : rows) {
            if (!self) co_return;
            row->PlayAnimation();
            auto next = engine::Delay(RowInterval, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
            co_await next;
        }
    }
    if (self) _continueButtonAnimation->Play();
}

// Takes no notice of the token: the transition ends when the close timeline has completed.
engine::Task<> UIPopupRewards::TransitionOutAsync(engine::CancellationToken) {
    _closeAnimation->Play();
    engine::Task<> done = _closeAnimation->WaitForComplete();
    co_await done;
}

void UIPopupRewards::ClaimX2ButtonClicked() {
    // Refuses a second press while a video is awaited, which would subscribe twice, and a press
    // after the list has gone on.
    if (_adsOnce || handedOn_) return;
    auto& ads = Core::Ads();
    if (!ads.IsRewardedVideoLoaded()) {
        Core::ShowNoAdsAvailable();
        return;
    }
    // Flag and subscription are in place before the video starts, so a result delivered from
    // within the show call still counts as awaited.
    _adsOnce = true;
    ads.SubscribeRewardedVideoWatchedCallback(VideoCallback(this));
    ads.ShowRewardedVideo();
}

// Unsubscribes on any result, then remembers whether one was awaited before clearing the flag.
// After a failed video both buttons work again, so the player can retry or simply continue.
void UIPopupRewards::OnAdsShowSuccess(bool succeed) {
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(VideoCallback(this));
    const bool waiting = _adsOnce;
    _adsOnce = false;
    if (!succeed || !waiting || handedOn_) return;
    Close();
    // HandOnRewards reads this same list next. A currency of 50 goes on as 100 and one of
    // 1,500,000,000 as 2,147,483,647, while kinds other than currency and booster keep their
    // quantity.
    if (std::vector<RewardData>* list = Rewards())
        for (RewardData& reward : *list)
            if (reward.RewardType == RewardType::Currency || reward.RewardType == RewardType::Booster)
                // Doubled in 64 bits: a quantity past half the int range stops at its top.
                reward.Quantity = static_cast<int>(std::min<std::int64_t>(
                    static_cast<std::int64_t>(reward.Quantity) * 2, std::numeric_limits<int>::max()));
    HandOnRewards();
}

void UIPopupRewards::OnCloseButtonClicked() {
    // A second press during the fade-out neither closes nor pays again.
    if (handedOn_) return;
    Close();
    HandOnRewards();
}

void UIPopupRewards::HandOnRewards() {
    if (handedOn_) return;
    // Set before the list is looked at or passed on, so a call that comes back here from a hand-on
    // finds it done. An empty or missing list uses up the showing too.
    handedOn_ = true;
    std::vector<RewardData>* list = Rewards();
    if (list == nullptr || list->empty()) return;
    std::string screen;
    if (pArgs()) pArgs()->TryGetData("screen", screen);
    const auto found = HandOns().find(screen);
    // An empty std::function would throw when called, so it is tested first. Only a hand-on that
    // returns true ends the method here; in the other cases the popup credits the list itself, and
    // so the list is not credited by both.
    if (found != HandOns().end() && found->second && found->second(*list)) return;
    // No screen to fly to: the rewards are credited all the same.
    DataShortcut::ClaimRewards(*list, true);
}

void UIPopupRewards::RegisterTemplates() {
    // BuildTemplate loads the row template by this path, so the two are registered together.
    engine::Resources::RegisterTemplate(ItemPath, &UIPopupRewards::BuildItemTemplate);
    engine::Resources::RegisterTemplate(TemplatePath, &UIPopupRewards::BuildTemplate);
}

}  // namespace Kestro::UI
