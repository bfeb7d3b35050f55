/*
 * Builds the login calendar's objects in code and runs the popup over them. BuildTemplate makes
 * the window, the cards "Item_0", "Item_1" and so on, and the buttons; Init checks the wiring and
 * SetupItems fills one card per definition entry, finding cards and their parts by name. Each
 * showing poses the cards from the record in OnBeforeFocus before TransitionInAsync fades them in.
 * Get and a watched x2 video both end in ClaimAsync, which is the one place that marks the day
 * claimed. The two busy flags and the record's claim together keep a day from being paid twice.
 */
#include "features/dailyreward/UIPopupDailyReward.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "features/popups/PopupParts.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/TransformExtensions.h"
#include "framework/extensions/TweenExtensions.h"
#include "framework/logging/QLogger.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/rewards/RewardTexts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::DailyReward::UI {

using engine::GameObject;
using engine::RectTransform;
using Kestro::Extensions::AnimatorExtension;
using Kestro::Extensions::TransformExtensions;
namespace T = Kestro::UI::PanelTemplate;
using Kestro::UI::WiredPart;

namespace {

// Each entry pairs a field with its object's name, so BuildTemplate, which names and sets the
// part, and Init, which checks it, cannot drift apart.
constexpr WiredPart CloseButton{&UIPopupDailyReward::_closeButton, "_closeButton"};
constexpr WiredPart RewardX2Button{&UIPopupDailyReward::_rewardX2Button, "_rewardX2Button"};
constexpr WiredPart GetButton{&UIPopupDailyReward::_getButton, "_getButton"};
constexpr WiredPart ItemsContainer{&UIPopupDailyReward::_itemsContainer, "_itemsContainer"};

constexpr int Columns = 4;
constexpr engine::Vector2 CardSize{200.0f, 250.0f};
constexpr float RewardSpacing = 86.0f;
constexpr float RewardViewWidth = 90.0f;  // its quantity label, the widest part
// Kept free on both sides of a card's reward row, which leaves 200 - 2 * 8 = 184 units for the
// rewards.
constexpr float CardMargin = 8.0f;

int CardCount() {
    // Without the definitions the week's seven cards still show.
    if (!Kestro::Services::ServiceContainer::IsLoaded<Kestro::Services::DefinitionService>()) return 7;
    const auto count = static_cast<int>(Core::Definition().DailyReward().data.size());
    // An empty calendar still gets one card. A calendar of 20 days gets 14, and SetupItems then
    // stops at day 15, for which there is no "Item_14".
    return std::clamp(count, 1, UIPopupDailyReward::MaxCards);
}

// Lays the reward views of a card side by side, centred, shrunk together when the row would be
// wider than the card.
void LayOutRewards(engine::Transform* container) {
    const int n = container->ChildCount();
    const float row = static_cast<float>(n - 1) * RewardSpacing + RewardViewWidth;
    // Two rewards need 86 + 90 = 176 units and keep full size, at -43 and 43. Three need 262, so
    // they shrink to 184 / 262, about 0.70, and stand about 60 units apart: the spacing has to
    // shrink by the same factor as the views, or the row would still be too wide.
    const float scale = std::min(1.0f, (CardSize.x - 2.0f * CardMargin) / row);
    for (int k = 0; k < n; ++k)
        if (auto* rect = dynamic_cast<RectTransform*>(container->GetChild(k))) {
            rect->SetAnchoredPosition(
                {(static_cast<float>(k) - static_cast<float>(n - 1) * 0.5f) * RewardSpacing * scale, 0.0f});
            rect->SetLocalScale({scale, scale, 1.0f});
        }
}

// The names given to the parts here are the ones UIItem's constructor looks up, and a part it
// cannot find stops the game, so rename them in both places. The animator's state names must
// likewise match the ones UIItem hashes.
void BuildCard(engine::Transform* parent, int index, engine::Vector2 position) {
    RectTransform* card = T::Rect(parent, fmt::format("Item_{0}", index), {0.5f, 0.5f}, CardSize);
    card->SetAnchoredPosition(position);
    auto* group = card->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::Animator* fade =
        T::Animator(card->gameObject(), {{"PopupDailyReward_Item_FadeIn", UIPopupDailyReward::ItemFadeInLength}});
    Kestro::Popups::FadeWithPose(fade, group);

    RectTransform* glow = T::Rect(card, "HighlightVFX", {0.5f, 0.5f}, CardSize + engine::Vector2{40.0f, 40.0f});
    T::Image(glow, "UI/DailyReward/Glow", {1.0f, 0.86f, 0.3f, 0.8f})->SetRaycastTarget(false);
    RectTransform* normal = T::Stretched(card, "PanelNormal");
    T::Sliced(normal, "UI/DailyReward/Card", {0.93f, 0.82f, 0.64f, 1.0f})->SetRaycastTarget(false);
    RectTransform* active = T::Stretched(card, "PanelActive");
    T::Sliced(active, "UI/DailyReward/CardToday", {0.55f, 0.8f, 0.45f, 1.0f})->SetRaycastTarget(false);
    // Only one of the two looks is active at a time, so each carries its own day label; UIItem
    // writes the same text to both.
    for (RectTransform* look : {normal, active}) {
        RectTransform* day = T::Rect(look, "TextDay", {0.5f, 1.0f}, {180.0f, 60.0f});
        day->SetAnchoredPosition({0.0f, -36.0f});
        T::Text(day)->SetFontSize(34.0f);
    }
    RectTransform* rewards = T::Rect(card, "Rewards", {0.5f, 0.42f}, {CardSize.x, 120.0f});
    // The template makes one view because it does not know the rewards; UIItem fills this one and
    // adds the others.
    UIPopupDailyReward::BuildRewardView(rewards, "Reward");
    RectTransform* tick = T::Rect(card, "PanelCheck", {0.5f, 0.5f}, {120.0f, 120.0f});
    auto* tickGroup = tick->gameObject()->AddComponent<engine::CanvasGroup>();
    T::Image(tick, "UI/DailyReward/Check", {0.2f, 0.7f, 0.3f, 1.0f})->SetRaycastTarget(false);
    engine::Animator* check = T::Animator(
        tick->gameObject(), {{"PopupDailyReward_Item_Checkmark_FadeIn", UIPopupDailyReward::CheckmarkLength}});
    Kestro::Popups::FadeWithPose(check, tickGroup);
}

}  // namespace

// ---- Template ----

GameObject* UIPopupDailyReward::BuildRewardView(engine::Transform* parent, const std::string& name) {
    // Shared by the template, for a card's first view, and by UIItem, for the further ones, so
    // they all have the two children UIReward looks up by name.
    RectTransform* view = T::Rect(parent, name, {0.5f, 0.5f}, {RewardViewWidth, 110.0f});
    T::Image(T::Rect(view, "Icon", {0.5f, 0.65f}, {72.0f, 72.0f}), "UI/Icon")->SetRaycastTarget(false);
    T::Text(T::Rect(view, "TextQuantity", {0.5f, 0.1f}, {90.0f, 40.0f}))->SetFontSize(28.0f);
    return view->gameObject();
}

void UIPopupDailyReward::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupDailyReward>();
    Kestro::Popups::Window window = Kestro::Popups::MakeWindow(panel, container, {980.0f, 1300.0f}, "Daily Reward");
    RectTransform* items = T::Rect(window.frame, ItemsContainer.name, {0.5f, 0.58f}, {900.0f, 600.0f});
    ItemsContainer.Set(panel, items);
    const int cards = CardCount();
    // Rounds up, so a part-filled last row counts: 7 cards give (7 + 3) / 4 = 2 rows.
    const int rows = (cards + Columns - 1) / Columns;
    for (int i = 0; i < cards; ++i) {
        const int row = i / Columns;
        // The last row may hold fewer cards and is centred on its own count. With 7 cards the
        // first row stands at x -324, -108, 108 and 324, and the second, holding 3, at -216, 0 and
        // 216.
        const int inRow = std::min(Columns, cards - row * Columns);
        const float x = (static_cast<float>(i % Columns) - static_cast<float>(inRow - 1) * 0.5f) * (CardSize.x + 16.0f);
        // Rows run downwards from the top around the container's centre: two rows stand at y 135
        // and -135.
        const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * (CardSize.y + 20.0f);
        BuildCard(items, i, {x, y});
    }
    GetButton.Set(
        panel, T::Button<Kestro::UI::NiceButton>(T::Rect(window.frame, GetButton.name, {0.3f, 0.12f}, {340.0f, 140.0f}),
                                                 "UI/Button/Green", "GET"));
    RewardX2Button.Set(panel, T::Button<Kestro::UI::NiceButton>(
                                  T::Rect(window.frame, RewardX2Button.name, {0.7f, 0.12f}, {340.0f, 140.0f}),
                                  "UI/Button/Video", "x2"));
    CloseButton.Set(
        panel, T::Button<Kestro::UI::NiceButton>(
                   T::Rect(window.frame, CloseButton.name, {0.95f, 0.96f}, {120.0f, 120.0f}), "UI/Button/Close", "X"));
}

// ---- One reward of a card ----

UIPopupDailyReward::UIReward::UIReward(GameObject* view, const RewardData& reward) {
    engine::Transform* root = view->transform();
    const std::string owner = "UIPopupDailyReward's reward view '" + view->Name() + "'";
    _iconImage = engine::RequireWired(owner, TransformExtensions::FindDeep<engine::Image>(root, "Icon"), "Icon");
    _quantityText =
        engine::RequireWired(owner, TransformExtensions::FindDeep<engine::Text>(root, "TextQuantity"), "TextQuantity");
    if (const auto* definition = Core::GetRewardDefinition(reward))
        Kestro::Popups::ShowSprite(_iconImage->gameObject(), definition->icon);
    // Infinite lives are seconds: they read as a time, as on the shop tiles.
    _quantityText->SetText(reward.RewardType == RewardType::InfiniteLive
                               ? Kestro::UI::RewardTexts::Duration(reward.Quantity)
                               : fmt::format("X{0}", reward.Quantity));
}

// ---- One day's card ----

UIPopupDailyReward::UIItem::UIItem(GameObject* card, int day, const std::vector<RewardData>& rewards) : _day(day - 1) {
    // The day arrives counted from 1 and is kept from 0 to compare with the record's: the card
    // "DAY 3" has _day 2.
    engine::Transform* root = card->transform();
    const std::string owner = "UIPopupDailyReward's card '" + card->Name() + "'";
    auto part = [&](const char* name) {
        return engine::RequireWired(owner, TransformExtensions::FindDeep(root, name), name);
    };
    _animator = engine::RequireWired(owner, card->GetComponent<engine::Animator>(), "Animator");
    _panelNormal = part("PanelNormal")->gameObject();
    _panelActive = part("PanelActive")->gameObject();
    _checkmarkAnimator = engine::RequireWired(owner, part("PanelCheck")->gameObject()->GetComponent<engine::Animator>(),
                                              "PanelCheck's Animator");
    _highlightVFX = part("HighlightVFX")->gameObject();
    // Searched under its own panel and not from the card's root, since both looks have a child
    // called "TextDay".
    _dayText =
        engine::RequireWired(owner, TransformExtensions::FindDeep<engine::Text>(_panelNormal->transform(), "TextDay"),
                             "PanelNormal/TextDay");
    _rewardContainer = engine::RequireWired(owner, card->FindChild("Rewards"), "Rewards")->transform();
    // The template's view serves as the first reward's view and lends its name to the ones added
    // below, so a container without children cannot be used.
    _rewardItemPrefab = engine::RequireWired(
        owner, _rewardContainer->ChildCount() > 0 ? _rewardContainer->GetChild(0) : nullptr, "Rewards' first view");

    const std::string dayLabel = fmt::format("DAY {0}", day);
    _dayText->SetText(dayLabel);
    // Today's look carries the same day label.
    engine::RequireWired(owner, TransformExtensions::FindDeep<engine::Text>(_panelActive->transform(), "TextDay"),
                         "PanelActive/TextDay")
        ->SetText(dayLabel);
    for (size_t k = 0; k < rewards.size(); ++k) {
        GameObject* view =
            k == 0 ? _rewardItemPrefab->gameObject()
                   : UIPopupDailyReward::BuildRewardView(_rewardContainer, _rewardItemPrefab->gameObject()->Name());
        _rewards.emplace_back(view, rewards[k]);
    }
    // A day without rewards hides the one view it has; the view stays in the container, so
    // LayOutRewards still has a child to count.
    if (rewards.empty()) _rewardItemPrefab->gameObject()->SetActive(false);
    // Has to follow the loop, because spacing and scale depend on the final number of views.
    LayOutRewards(_rewardContainer);
}

// With currentDay 2 and no claim yet, cards 0 and 1 are ticked and card 2 shows its active look
// with the glow and no tick. After the claim card 2 is ticked too and its glow is off. Later cards
// keep the normal look, unticked.
void UIPopupDailyReward::UIItem::UpdateState(int currentDay, bool claimedCurrentDay) {
    const bool today = _day == currentDay;
    _panelNormal->SetActive(!today);
    _panelActive->SetActive(today);
    _highlightVFX->SetActive(today && !claimedCurrentDay);
    const bool ticked = _day < currentDay || (today && claimedCurrentDay);
    // Posed at the end of its fade-in when ticked, at its start otherwise.
    AnimatorExtension::SetState(_checkmarkAnimator, ANIMATION_CHECKMARK_FADE_IN, ticked);
}

void UIPopupDailyReward::UIItem::SetBeforeFadeInState() { AnimatorExtension::SetState(_animator, ANIMATION_FADE_IN); }

engine::Tween UIPopupDailyReward::UIItem::PlayFadeIn() {
    return AnimatorExtension::PlayManual(_animator, ANIMATION_FADE_IN, -1.0f);
}

// Returns the tween so that ClaimAsync can wait for the tick to finish before it closes the popup.
engine::Tween UIPopupDailyReward::UIItem::PlayCheckAnimation() {
    return AnimatorExtension::PlayManual(_checkmarkAnimator, ANIMATION_CHECKMARK_FADE_IN, -1.0f);
}

// ---- The popup ----

void UIPopupDailyReward::Init(const std::string& id) {
    UIBasePopup::Init(id);
    // Checked before the lines below use the buttons and the container.
    RequireWired(this, CloseButton, RewardX2Button, GetButton, ItemsContainer);
    // Set ahead of SetupItems, which reads it. This points into the loaded definitions and does
    // not copy them, so they must outlive the popup's use of it.
    _definition = &Core::Definition().DailyReward();
    _rewardX2Button->onClick().AddListener(
        engine::Delegate<void()>::Bind<&UIPopupDailyReward::OnRewardX2ButtonClicked>(this));
    _getButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupDailyReward::OnGetButtonClicked>(this));
    SetupItems();
}

void UIPopupDailyReward::SetupItems() {
    _items.clear();
    for (size_t i = 0; i < _definition->data.size(); ++i) {
        const std::string name = fmt::format("Item_{0}", i);
        GameObject* card = _itemsContainer->gameObject()->FindChild(name);
        if (card == nullptr) {
            QLogger::LogError(fmt::format("The daily reward popup has no card {0} for day {1}", name, i + 1));
            // Stopping, and not skipping to the next day, keeps _items[i] the card of definition
            // entry i, which is how ClaimAsync finds the card to tick.
            break;
        }
        const auto& datum = _definition->data[i];
        // The label and the look follow datum.day, while ClaimAsync picks rewards and card by
        // position in the list. The two agree only when the definition lists its days in order
        // from 1.
        _items.push_back(std::make_unique<UIItem>(card, datum.day, datum.rewards));
    }
}

void UIPopupDailyReward::OnBeforeFocus() {
    UIBasePopup::OnBeforeFocus();
    const auto& record = DataShortcut::DailyReward();
    // Day and claim are read once, so the cards and the buttons below show the same state.
    const int today = record.CurrentDay();
    const bool claimed = record.IsClaimed();
    for (auto& item : _items) {
        item->UpdateState(today, claimed);
        // Every card is posed before the transition starts, as TransitionInAsync gets to them one
        // at a time.
        item->SetBeforeFadeInState();
    }
    _getButton->gameObject()->SetActive(!claimed);
    _rewardX2Button->gameObject()->SetActive(!claimed);
    _closeButton->gameObject()->SetActive(claimed);
}

void UIPopupDailyReward::Listen(bool on) {
    Kestro::UI::PopupParts::Listen<&UIPopupDailyReward::OnCloseButtonClicked>(_closeButton, this, on);
}

engine::Task<> UIPopupDailyReward::TransitionInAsync(engine::CancellationToken token) {
    // This is the popup's own fade-in state; UIItem has a constant of the same name for its cards.
    AnimatorExtension::PlayManual(_animator, ANIMATION_FADE_IN, -1.0f);
    // The popup may be destroyed during a wait. The reference then tests false and the loop ends
    // before it touches _items.
    engine::Ref<UIPopupDailyReward> self(this);
    co_await engine::Delay(FirstItemDelay, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    for (size_t i = 0; self && i < _items.size(); ++i) {
        _items[i]->PlayFadeIn();
        // Card i starts about 0.2 + 0.15 * i seconds in, so the last of seven starts at about 1.1
        // seconds. The fades overlap, since each lasts 0.25 seconds and is not awaited.
        co_await engine::Delay(ItemDelay, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    }
}

void UIPopupDailyReward::OnCloseButtonClicked() { Close(); }

void UIPopupDailyReward::OnGetButtonClicked() { ClaimAsync(1).Forget(); }

void UIPopupDailyReward::OnRewardX2ButtonClicked() {
    if (IsBusy()) return;
    auto& ads = Core::Ads();
    if (!ads.IsRewardedVideoLoaded()) {
        // Asks for a video now so that a later tap may find one ready; this tap ends with the
        // message and leaves the popup free for get.
        ads.RequestRewardedVideo();
        Core::ShowNoAdsAvailable();
        return;
    }
    // Set before the show, because the ad service may answer inside ShowRewardedVideo, as
    // DummyAdService does. Set afterwards, the flag would stay true once the answer had come and
    // block every later claim.
    videoPending_ = true;
    ads.SubscribeRewardedVideoWatchedCallback(
        SimpleBoolCallback::Bind<&UIPopupDailyReward::HandleOnWatchVideoReward>(this));
    ads.ShowRewardedVideo();
    // Sent for each show asked for, whether or not the video is then watched to its end.
    Core::Analytic().LogEvent("rv_daily_reward_x2",
                              std::vector<Kestro::Services::AnalyticParameter>{
                                  {"level", static_cast<std::int64_t>(DataShortcut::Level().Current()) + 1}});
}

void UIPopupDailyReward::HandleOnWatchVideoReward(bool succeed) {
    // Binding the same method and object again gives a delegate equal to the subscribed one, which
    // is how the service finds it. Left in the list, it would also be called for later videos.
    Core::Ads().UnsubscribeRewardedVideoWatchedCallback(
        SimpleBoolCallback::Bind<&UIPopupDailyReward::HandleOnWatchVideoReward>(this));
    // Cleared before the claim: ClaimAsync returns at once while IsBusy is true, and the watched
    // video would then pay nothing.
    videoPending_ = false;
    if (succeed) ClaimAsync(2).Forget();
}

engine::Task<> UIPopupDailyReward::ClaimAsync(int factor) {
    // One claim a day, whatever the taps and videos that arrive meanwhile.
    if (IsBusy() || _definition == nullptr || DataShortcut::DailyReward().IsClaimed()) co_return;
    const int day = DataShortcut::DailyReward().CurrentDay();
    // The saved day can lie outside the list, for instance after the calendar got shorter; this
    // keeps the index below in range.
    if (day < 0 || day >= static_cast<int>(_definition->data.size())) co_return;
    // Raised before the first wait, so a tap that comes while the tick plays is turned away. The
    // record cannot do that yet, as it is marked only after the wait.
    claiming_ = true;
    if (pRaycaster()) pRaycaster()->SetEnabled(false);
    // The rewards are multiplied in copies, because the definition is shared and must keep its
    // single amounts.
    std::vector<RewardData> claim;
    for (const RewardData& reward : _definition->data[static_cast<size_t>(day)].rewards) {
        // Multiplied in 64 bits and then capped: 1,500,000,000 times 2 would not fit an int and
        // becomes 2,147,483,647.
        RewardData doubled(
            reward.RewardType, reward.BoosterType(),
            static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(reward.Quantity) * factor, INT32_MAX)));
        // The constructor call above carries only the type, the booster and the amount, so the
        // currency has to be copied separately.
        doubled.SetCurrencyType(reward.CurrencyType());
        claim.push_back(std::move(doubled));
    }
    engine::Ref<UIPopupDailyReward> self(this);
    // A day beyond the cards laid out has nothing to tick and is claimed without the wait.
    if (day < static_cast<int>(_items.size())) {
        engine::Tween tick = _items[static_cast<size_t>(day)]->PlayCheckAnimation();
        engine::Task<> ticked = Kestro::Extensions::TweenExtensions::ToTask(tick, _cancellationToken);
        co_await ticked;
    }
    // If the popup went away while the tick played, nothing has been recorded or paid yet, so the
    // day stays claimable.
    if (!self) co_return;
    Close();
    // Claimed before the fly-in credits and saves, so the saved game never holds the rewards
    // without the claim.
    DataShortcut::DailyReward().Claim();
    Kestro::Popups::FlyToShownScreen(std::move(claim));
    // From here on the record's claim turns further calls away, so the flag is no longer needed
    // for today.
    claiming_ = false;
}

}  // namespace Kestro::DailyReward::UI
