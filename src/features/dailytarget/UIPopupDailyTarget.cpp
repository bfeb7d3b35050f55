/*
 * Shows the day's missions as rows and turns each claimed mission's trophies into progress on a
 * star bar, whose filling earns a chest prize. A show readies the record, makes the rows once,
 * fills them and then starts listening to the claim signal that the rows share. A pressed row
 * raises that signal, and OnClaimReward changes and saves the record before it starts any
 * animation, so the tweens mostly bring the display up to what is already stored. The steps are
 * chained by tween callbacks, which hold a Ref to the popup and test it, because the popup can be
 * destroyed while they wait.
 */
#include "features/dailytarget/UIPopupDailyTarget.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/extensions/TweenExtensions.h"
#include "framework/logging/QLogger.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::DailyTarget {

using engine::GameObject;
using engine::RectTransform;
namespace T = Kestro::UI::PanelTemplate;
using Kestro::UI::WiredPart;

namespace {

// The width is also the row holder's. With RowStep at 208, a height of 190 leaves a gap of 18
// between rows.
constexpr engine::Vector2 RowSize{880.0f, 190.0f};
// BuildTemplate registers the chest's animations under these names and SetAnimation asks for them
// again, so both must use the same constants. The chest idles while the bar is short of full,
// plays the opening once, then loops open.
const char* const ChestIdle = "idle2";
const char* const ChestOpen = "open";
const char* const ChestOpenLoop = "open loop";

// Gives null for a null component or one whose transform is not a RectTransform. AnimateClaim uses
// the result unchecked, so the rows it moves must sit on a RectTransform.
RectTransform* RectOf(const engine::Component* component) {
    return component ? dynamic_cast<RectTransform*>(component->transform()) : nullptr;
}

// The mission's text: {0} its requirement, {1} the booster's title or the nut colour. An
// authored text that is not a valid format shows as it is.
std::string Describe(const Mission& info) {
    // Stays empty for the other mission kinds. fmt ignores arguments a text does not use, so a
    // text with only {0} still formats.
    std::string second;
    if (info.missionKey == MissionKeys::USE_BOOSTER)
        second = UIDailyTargetItem::FormatToTitleCase(EnumName(info.additionalType));
    if (info.missionKey == MissionKeys::COLLECT_NUTS) second = info.additionalColor.value_or("");
    // The text is known only at run time, so a bad placeholder throws here instead of failing to
    // compile. "Use {0} {1}" with a requirement of 3 and MORE_SLOTS gives "Use 3 More Slots".
    try {
        return fmt::format(fmt::runtime(info.description), info.targets.require, second);
    } catch (const fmt::format_error&) {
        return info.description;
    }
}

}  // namespace

// ---- One mission row ----

void UIDailyTargetItem::BuildTemplate(GameObject& root) {
    auto* rect = root.GetComponent<RectTransform>();
    if (rect == nullptr) rect = root.AddComponent<RectTransform>();
    // Anchored and pivoted at the top centre, so a row's anchored y is 0 at the top of the holder
    // and negative below it. LayOutRows and AnimateClaim both count on this.
    rect->SetAnchorMin({0.5f, 1.0f});
    rect->SetAnchorMax({0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta(RowSize);
    auto* row = root.AddComponent<UIDailyTargetItem>();
    T::Sliced(T::Stretched(rect, "Background"), "UI/DailyTarget/Row", {0.96f, 0.89f, 0.76f, 1.0f})
        ->SetRaycastTarget(false);
    row->missionImg = T::Image(T::Rect(rect, "missionImg", {0.09f, 0.5f}, {110.0f, 110.0f}), "UI/Icon");
    row->missionImg->SetRaycastTarget(false);
    row->descTxt = T::Text(T::Rect(rect, "descTxt", {0.42f, 0.72f}, {480.0f, 60.0f}));
    row->descTxt->SetFontSize(32.0f);
    row->descTxt->SetColor({0.35f, 0.22f, 0.12f, 1.0f});
    row->rewardSlider =
        Kestro::Popups::UIBar::Make(rect, "rewardSlider", {0.42f, 0.3f}, {460.0f, 46.0f}, {0.4f, 0.75f, 0.3f, 1.0f});
    // The bar's own fill object, kept apart so that ShowState can hide it at zero progress.
    row->fillGo = row->rewardSlider->fill->gameObject();
    row->progressTxt = T::Text(T::Stretched(row->rewardSlider->transform(), "progressTxt"));
    row->progressTxt->SetFontSize(28.0f);
    RectTransform* star = T::Rect(rect, "Star", {0.73f, 0.5f}, {90.0f, 90.0f});
    T::Image(star, "UI/Icon/Star")->SetRaycastTarget(false);
    // The text must be a direct child of the star: StarParent finds the star as this text's
    // parent.
    row->rewardTxt = T::Text(T::Stretched(star, "rewardTxt"));
    row->starParticleGraphic = star;
    // Both buttons and the tick share one spot at the row's right end. ShowState picks which of
    // the two buttons is active, and the grey one takes no presses.
    row->rewardButton = T::Button<Kestro::UI::NiceButton>(
        T::Rect(rect, "rewardButton", {0.89f, 0.5f}, {170.0f, 100.0f}), "UI/Button/Grey", "GO");
    row->rewardButton->SetInteractable(false);
    row->rewardReadyButton = T::Button<Kestro::UI::NiceButton>(
        T::Rect(rect, "rewardReadyButton", {0.89f, 0.5f}, {170.0f, 100.0f}), "UI/Button/Green", "CLAIM");
    // OnClaimReward looks this child up by the name "CompleteIcon" to tell which rows are already
    // claimed, so the name must match there.
    RectTransform* tick = T::Rect(rect, "CompleteIcon", {0.89f, 0.5f}, {100.0f, 100.0f});
    T::Image(tick, "UI/DailyTarget/Check", {0.2f, 0.7f, 0.3f, 1.0f})->SetRaycastTarget(false);
    row->tickCompleteGo = tick->gameObject();
}

// The other methods use these parts without null checks, so all of them are required before the
// row is used.
void UIDailyTargetItem::Awake() {
    engine::RequireWired(this, descTxt, "descTxt");
    engine::RequireWired(this, rewardTxt, "rewardTxt");
    engine::RequireWired(this, progressTxt, "progressTxt");
    engine::RequireWired(this, missionImg, "missionImg");
    engine::RequireWired(this, tickCompleteGo, "tickCompleteGo");
    engine::RequireWired(this, fillGo, "fillGo");
    engine::RequireWired(this, rewardSlider, "rewardSlider");
    engine::RequireWired(this, rewardButton, "rewardButton");
    engine::RequireWired(this, rewardReadyButton, "rewardReadyButton");
    engine::RequireWired(this, starParticleGraphic, "starParticleGraphic");
}

// Letters gather in lower case in piece until an underscore or the end flushes it as a word.
// "MORE_SLOTS" first flushes "More", then adds a space and "Slots".
std::string UIDailyTargetItem::FormatToTitleCase(const std::string& input) {
    if (input.empty()) return input;
    std::string out;
    std::string piece;
    // An empty piece is skipped, so leading, trailing or doubled underscores add no spaces: "__A_"
    // gives "A".
    auto flush = [&] {
        if (piece.empty()) return;
        // The cast to unsigned char is needed because toupper and tolower are undefined for
        // negative char values.
        piece[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(piece[0])));
        out += (out.empty() ? "" : " ") + piece;
        piece.clear();
    };
    for (char c : input) {
        if (c == '_') {
            flush();
            continue;
        }
        piece += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The last word has no underscore after it, so it is added here.
    flush();
    return out;
}

// Null when the text's parent is not a RectTransform; the callers then leave the star alone.
RectTransform* UIDailyTargetItem::StarParent() const {
    return dynamic_cast<RectTransform*>(rewardTxt->transform()->Parent());
}

// Sets what stays fixed for a mission (text, icon, trophies) and leaves all that depends on
// progress to ShowState, which runs last and can be repeated alone.
void UIDailyTargetItem::Initialize(const Mission& info, int index) {
    _missionInformation = info;
    _index = index;
    descTxt->SetText(Describe(info));
    const auto& entries = Core::Definition().DailyTarget().entries;
    // The icon is taken from the definition by mission id, not from the mission passed in. If the
    // definition has no such id, the image keeps what it showed before.
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Mission& m) { return m.id == info.id; });
    if (entry != entries.end()) Kestro::Popups::ShowSprite(missionImg->gameObject(), entry->icon);
    // White clears the tint a nut mission may have left when the row is filled again.
    missionImg->SetColor(engine::Color::white());
    if (info.missionKey == MissionKeys::COLLECT_NUTS && info.additionalColor)
        missionImg->SetColor(Core::Definition().NutColor().GetColor(*info.additionalColor));
    rewardTxt->SetText(fmt::format("{0}", info.targets.trophy));
    tickCompleteGo->SetActive(false);
    if (RectTransform* star = StarParent()) star->gameObject()->SetActive(true);
    // Rows are filled again at each show; without this a press would raise the claim once for
    // every earlier fill.
    rewardReadyButton->onClick().RemoveAllListeners();
    rewardReadyButton->onClick().AddListener(
        engine::Delegate<void()>::Bind<&UIDailyTargetItem::ClaimRewardOnClick>(this));
    ShowState(info);
}

// Draws one of three states. Unfinished shows the grey button, completed shows the claim button
// with the star raised, and claimed keeps the claim button in place but dead and without its
// label, under the tick and with no star.
void UIDailyTargetItem::ShowState(const Mission& mission) {
    rewardSlider->SetMaxValue(static_cast<float>(mission.targets.require));
    rewardSlider->SetValue(static_cast<float>(mission.progress));
    progressTxt->SetText(fmt::format("{0}/{1}", mission.progress, mission.targets.require));
    fillGo->SetActive(mission.progress != 0);
    rewardButton->gameObject()->SetActive(!mission.isCompleted);
    rewardReadyButton->gameObject()->SetActive(mission.isCompleted);
    rewardReadyButton->SetInteractable(!mission.isClaimed);
    // The first child is hidden once the mission is claimed so that the tick stands alone on the
    // button. The count check covers a button without children.
    if (rewardReadyButton->transform()->ChildCount() > 0)
        rewardReadyButton->transform()->GetChild(0)->gameObject()->SetActive(!mission.isClaimed);
    tickCompleteGo->SetActive(mission.isClaimed);
    if (RectTransform* star = StarParent()) {
        star->gameObject()->SetActive(!mission.isClaimed);
        // Only y changes: the star sits 20 higher once the mission is completed.
        star->SetAnchoredPosition({star->AnchoredPosition().x, mission.isCompleted ? 20.0f : 0.0f});
    }
}

// Reads the live record instead of the row's own copy, which dates from Initialize. Text and icon
// are not touched.
void UIDailyTargetItem::UpdateMissionAndCheckComplete(MissionKeys missionKey) {
    const auto& missions = DataShortcut::DailyTarget().DailyTargetItemData;
    const auto found =
        std::find_if(missions.begin(), missions.end(), [&](const Mission& m) { return m.missionKey == missionKey; });
    if (found != missions.end()) ShowState(*found);
}

void UIDailyTargetItem::ClaimRewardOnClick() {
    if (!OnPressClaim.Empty()) OnPressClaim(this, _missionInformation);
    // The listener has returned by now, so the record is already changed. The row is redrawn here
    // because the popup's own refresh comes only after ItemToDisappearDelay, and the disabled
    // button stops a second press meanwhile.
    tickCompleteGo->SetActive(true);
    if (RectTransform* star = StarParent()) star->gameObject()->SetActive(false);
    rewardReadyButton->SetInteractable(false);
    if (rewardReadyButton->transform()->ChildCount() > 0)
        rewardReadyButton->transform()->GetChild(0)->gameObject()->SetActive(false);
}

void UIDailyTargetItem::SetVfxAttractorTransform(engine::Transform* attractor, engine::Transform* newParent,
                                                 std::function<void()> onFirstStart, std::function<void()> onLastEnd) {
    // OnClaimReward puts the bar's count and the chest check in the first callback, so both must
    // run even when nothing can fly.
    if (attractor == nullptr || newParent == nullptr) {
        if (onFirstStart) onFirstStart();
        if (onLastEnd) onLastEnd();
        return;
    }
    // The star hangs under newParent instead of the row, so it does not travel with the row when
    // AnimateClaim moves it.
    RectTransform* flying = T::Rect(newParent, "FlyingStar", {0.5f, 0.5f}, {80.0f, 80.0f});
    T::Image(flying, "UI/Icon/Star")->SetRaycastTarget(false);
    flying->SetPosition(starParticleGraphic->Position());
    // The star can be destroyed with its parent during the flight; the Ref then tests false and it
    // is not destroyed again.
    engine::Ref<RectTransform> star(flying);
    engine::Tweens::Move(flying, attractor->Position(), StarFlightLength)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([star, first = std::move(onFirstStart), last = std::move(onLastEnd)] {
            // A single star stands for the whole reward, so its arrival runs both callbacks, first
            // before last.
            if (star) engine::Object::Destroy(star->gameObject());
            if (first) first();
            if (last) last();
        });
}

// ---- The popup ----

namespace {

// Each constant ties a field to its object name, so BuildTemplate and the check in Init(id) cannot
// disagree on either.
constexpr WiredPart BtnClose{&UIPopupDailyTarget::btnClose, "btnClose"};
constexpr WiredPart ContentHolder{&UIPopupDailyTarget::contentHolder, "contentHolder"};
constexpr WiredPart StarVfxAttractor{&UIPopupDailyTarget::starVfxAttractor, "starVfxAttractor"};
constexpr WiredPart StarProgressText{&UIPopupDailyTarget::starProgressText, "starProgressText"};
constexpr WiredPart SliderReward{&UIPopupDailyTarget::sliderReward, "sliderReward"};
constexpr WiredPart TimerText{&UIPopupDailyTarget::timerText, "timerText"};
constexpr WiredPart CollectFx{&UIPopupDailyTarget::collectFx, "collectFx"};
constexpr WiredPart TreasureSkeletalGraphic{&UIPopupDailyTarget::treasureSkeletalGraphic, "treasureSkeletalGraphic"};

}  // namespace

void UIPopupDailyTarget::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupDailyTarget>();
    Kestro::Popups::Window window = Kestro::Popups::MakeWindow(panel, container, {1000.0f, 1400.0f}, "Daily Targets");
    RectTransform* frame = window.frame;
    // Order matters from here on: the progress text is placed inside this bar and the glow inside
    // the star, so each parent must be set before its child is made.
    SliderReward.Set(panel, Kestro::Popups::UIBar::Make(frame, SliderReward.name, {0.45f, 0.84f}, {620.0f, 56.0f},
                                                        {0.98f, 0.75f, 0.2f, 1.0f}));
    StarProgressText.Set(panel, T::Text(T::Stretched(panel->sliderReward->transform(), StarProgressText.name)));
    StarVfxAttractor.Set(panel, T::Rect(frame, StarVfxAttractor.name, {0.12f, 0.84f}, {90.0f, 90.0f}));
    T::Image(panel->starVfxAttractor, "UI/Icon/Star")->SetRaycastTarget(false);
    CollectFx.Set(panel, T::Rect(panel->starVfxAttractor, CollectFx.name, {0.5f, 0.5f}, {150.0f, 150.0f}));
    T::Image(panel->collectFx, "UI/Effects/Glow", {1.0f, 0.9f, 0.4f, 0.6f})->SetRaycastTarget(false);
    // Hidden until a claim's star arrives and the first callback shows it.
    panel->collectFx->gameObject()->SetActive(false);
    RectTransform* chest = T::Rect(frame, TreasureSkeletalGraphic.name, {0.86f, 0.84f}, {150.0f, 150.0f});
    T::Image(chest, "UI/Icon/Chest", {0.75f, 0.45f, 0.2f, 1.0f})->SetRaycastTarget(false);
    TreasureSkeletalGraphic.Set(panel, chest->gameObject()->AddComponent<engine::SkeletonGraphic>());
    panel->treasureSkeletalGraphic->AddAnimation(ChestIdle, 1.0f);
    panel->treasureSkeletalGraphic->AddAnimation(ChestOpen, ChestOpenLength);
    panel->treasureSkeletalGraphic->AddAnimation(ChestOpenLoop, 1.0f);
    // Tall enough for Rows rows at RowStep. With the pivot moved to the top edge, the holder hangs
    // down from its anchor and the rows' negative y values fall inside it.
    ContentHolder.Set(
        panel, T::Rect(frame, ContentHolder.name, {0.5f, 0.74f}, {RowSize.x, UIDailyTargetItem::RowStep * Rows}));
    panel->contentHolder->SetPivot({0.5f, 1.0f});
    TimerText.Set(panel, T::Text(T::Rect(frame, TimerText.name, {0.5f, 0.12f}, {600.0f, 70.0f})));
    panel->timerText->SetColor({0.35f, 0.22f, 0.12f, 1.0f});
    BtnClose.Set(panel, T::Button<Kestro::UI::NiceButton>(
                            T::Rect(frame, BtnClose.name, {0.95f, 0.97f}, {120.0f, 120.0f}), "UI/Button/Close", "X"));
}

// Seconds are dropped, not rounded: at 21:30:00 the time left is 2:29:59 and shows "2h:29m", and
// during the last minute it shows "0h:0m".
std::string UIPopupDailyTarget::TimeLeftInDay(engine::DateTime now) {
    const engine::DateTime end = now.Date().AddSeconds(23 * 3600 + 59 * 60 + 59);
    const engine::TimeSpan left = end - now;
    return fmt::format("{0}h:{1}m", left.Hours(), left.Minutes());
}

// Checks the wired parts once at set-up, since every show uses them without null checks.
void UIPopupDailyTarget::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, BtnClose, ContentHolder, StarVfxAttractor, StarProgressText, SliderReward, TimerText, CollectFx,
                 TreasureSkeletalGraphic);
}

// Listeners are added at each show and removed in OnAfterLostFocus with an identical delegate; the
// two methods must stay in step, or a press would be handled more than once.
void UIPopupDailyTarget::OnBeforeFocus() {
    UIBasePopup::OnBeforeFocus();
    btnClose->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPopupDailyTarget::OnClickClose>(this));
    Init();
    // Added after Init so that _saveData and the rows are in place before a claim can arrive.
    UIDailyTargetItem::OnPressClaim.Add(
        engine::Delegate<void(UIDailyTargetItem*, const Mission&)>::Bind<&UIPopupDailyTarget::OnClaimReward>(this));
}

void UIPopupDailyTarget::OnAfterLostFocus() {
    UIBasePopup::OnAfterLostFocus();
    btnClose->onClick().RemoveListener(engine::Delegate<void()>::Bind<&UIPopupDailyTarget::OnClickClose>(this));
    UIDailyTargetItem::OnPressClaim.Remove(
        engine::Delegate<void(UIDailyTargetItem*, const Mission&)>::Bind<&UIPopupDailyTarget::OnClaimReward>(this));
}

void UIPopupDailyTarget::OnDestroy() {
    // Repeated from OnAfterLostFocus for a popup destroyed while still open. The signal is static
    // and outlives the popup, so a delegate left in it would call a dead object.
    UIDailyTargetItem::OnPressClaim.Remove(
        engine::Delegate<void(UIDailyTargetItem*, const Mission&)>::Bind<&UIPopupDailyTarget::OnClaimReward>(this));
    // Null when the popup was never shown.
    if (timer_) timer_->Cancel();
    // A prize drawn but not yet shown is still the player's, once there is a save to credit it to
    // (at quit the save may be gone before the popup).
    if (pendingChest_ && Kestro::Services::ServiceContainer::IsLoaded<DataService>())
        DataShortcut::ClaimRewards(*pendingChest_, true);
    pendingChest_.reset();
    UIBasePopup::OnDestroy();
}

void UIPopupDailyTarget::OnClickClose() { Core::ClosePanel(Id); }

void UIPopupDailyTarget::Init() {
    _definition = &Core::Definition().DailyTarget();
    _saveData = &DataShortcut::DailyTarget();
    // Must come before the missions are read below, as it fills them for a new day.
    if (_saveData->DailyTargetItemData.empty() || DailyTargetData::IsNewDay(_saveData->SavedDate))
        _saveData->CreatDailyTargetData(*_definition);
    auto& missions = _saveData->DailyTargetItemData;
    // Reorders the record itself and keeps the order within each group: A claimed, B and C open
    // becomes B, C, A. Row i is then filled from mission i.
    std::stable_partition(missions.begin(), missions.end(), [](const Mission& m) { return !m.isClaimed; });

    // Rows are made at the first show and reused afterwards. If the template is missing, the error
    // is logged, the loop makes none and the rest of the popup still opens.
    if (_listUIDailyTargetItems.empty()) {
        const engine::Template* rowTemplate = engine::Resources::LoadTemplate(_definition->itemPrefab);
        if (rowTemplate == nullptr)
            QLogger::LogError("The daily targets have no row template at '" + _definition->itemPrefab + "'");
        for (int index = 0; rowTemplate && index < Rows; ++index) {
            GameObject* copy = engine::Instantiate(*rowTemplate, contentHolder->gameObject());
            copy->SetName(fmt::format("Row_{0}", index));
            if (auto* row = copy->GetComponent<UIDailyTargetItem>())
                _listUIDailyTargetItems.push_back(row);
            else
                engine::Object::Destroy(copy);
        }
    }
    // Only the missions there are: a day of fewer than three leaves rows hidden.
    for (size_t i = 0; i < _listUIDailyTargetItems.size(); ++i) {
        UIDailyTargetItem* row = _listUIDailyTargetItems[i];
        const bool shown = i < missions.size();
        row->gameObject()->SetActive(shown);
        if (shown) row->Initialize(missions[i], static_cast<int>(i));
    }
    // Comes after the rows are switched on or off, because hidden rows take no place in the
    // layout.
    LayOutRows();
    // A bar that was filled before this show has its chest already open, without playing the
    // opening again.
    treasureSkeletalGraphic->SetAnimation(0, _saveData->starInProgress < _saveData->starMax ? ChestIdle : ChestOpenLoop,
                                          true);
    UpdateStarSliderTotal();
    UpdateMissionProgress();
}

// Stacks the visible rows in child order, at y 0, -208, -416 and so on; hidden rows leave no gap.
// While AnimateClaim is moving rows layoutOn_ is false, and a call does nothing that could snap
// them into place.
void UIPopupDailyTarget::LayOutRows() {
    if (!layoutOn_) return;
    int place = 0;
    for (int k = 0; k < contentHolder->ChildCount(); ++k) {
        auto* row = dynamic_cast<RectTransform*>(contentHolder->GetChild(k));
        if (row == nullptr || !row->gameObject()->ActiveSelf()) continue;
        row->SetAnchoredPosition({0.0f, -UIDailyTargetItem::RowStep * static_cast<float>(place++)});
    }
}

// Shows the record's exact numbers. The text is not capped, so 110 stars of 100 reads "110/100".
void UIPopupDailyTarget::UpdateStarSliderTotal() {
    sliderReward->SetMaxValue(static_cast<float>(_saveData->starMax));
    sliderReward->SetValue(static_cast<float>(_saveData->starInProgress));
    starProgressText->SetText(fmt::format("{0}/{1}", _saveData->starInProgress, _saveData->starMax));
}

// Pairs row i with mission i, as Init filled them, so the missions must not be reordered while the
// popup is open. The double bound covers fewer rows than missions, such as none without a
// template.
void UIPopupDailyTarget::UpdateMissionProgress() {
    const auto& missions = _saveData->DailyTargetItemData;
    for (size_t i = 0; i < missions.size() && i < _listUIDailyTargetItems.size(); ++i)
        _listUIDailyTargetItems[i]->UpdateMissionAndCheckComplete(missions[i].missionKey);
}

void UIPopupDailyTarget::OnClaimReward(UIDailyTargetItem* claimed, const Mission& mission) {
    auto& missions = _saveData->DailyTargetItemData;
    // The mission passed in is the row's copy from Initialize and may be out of date, so the
    // record's own entry decides whether the claim counts.
    const auto own =
        std::find_if(missions.begin(), missions.end(), [&](const Mission& m) { return m.id == mission.id; });
    // Stars come once per completed mission.
    if (own == missions.end() || own->isClaimed || !own->isCompleted) return;
    _itemToDisappear = nullptr;
    for (UIDailyTargetItem* row : _listUIDailyTargetItems)
        if (row->Index() == claimed->Index()) _itemToDisappear = row;
    // Left before anything is changed, so a claim without a matching row costs the player nothing.
    if (_itemToDisappear == nullptr) return;
    const float claimedY = _itemToDisappear->transform()->Position().y;
    // Collects the rows that will move up: visible, lower on screen than the claimed one (a
    // smaller y) and without a tick. Rows claimed earlier stay where they are.
    for (UIDailyTargetItem* row : _listUIDailyTargetItems) {
        GameObject* tick = row->gameObject()->FindChild("CompleteIcon");
        if (row != _itemToDisappear && row->gameObject()->ActiveSelf() && row->transform()->Position().y < claimedY &&
            !(tick && tick->ActiveSelf()))
            _remainsObjectToAnimate.push_back(row);
    }
    // Kept so that the bar can count up from the old number after the record has moved on.
    const int before = _saveData->starInProgress;
    // The sum is made in 64 bits and then capped: 2147483640 plus 10 would overflow an int, but is
    // stored as 2147483647.
    _saveData->starInProgress =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(before) + own->targets.trophy, INT32_MAX));
    for (Mission& m : missions)
        if (m.id == mission.id) m.isClaimed = true;
    // The chest is decided now: whatever happens to the popup, a full bar's prize is kept.
    if (_saveData->starInProgress >= _saveData->starMax && !pendingChest_) pendingChest_ = DrawPrize();
    // Stars and the claimed mark are saved together and before the animations, so closing the
    // popup midway neither loses the stars nor lets the mission be claimed again.
    DataShortcut::Save();

    engine::Ref<UIPopupDailyTarget> self(this);
    const int after = _saveData->starInProgress;
    // Runs when the star arrives. It counts the bar from the old to the new number, cutting
    // fractions so that the text shows whole stars.
    auto first = [self, before, after] {
        if (!self) return;
        self->collectFx->gameObject()->SetActive(true);
        const int total = self->_saveData->starMax;
        engine::Tweens::Float(static_cast<float>(before), static_cast<float>(after), StarCountLength,
                              [self, total](float v) {
                                  if (!self) return;
                                  self->sliderReward->SetValue(v);
                                  self->starProgressText->SetText(fmt::format("{0}/{1}", static_cast<int>(v), total));
                              })
            .SetTarget(self.Get())
            .OnComplete([self] {
                if (!self) return;
                // Settles on the record's exact values first; the chest is checked only now, so it
                // opens after the bar is seen to fill.
                self->UpdateStarSliderTotal();
                self->CheckIsTargetComplete();
            });
    };
    auto last = [self] {
        if (self) self->collectFx->gameObject()->SetActive(false);
    };
    _itemToDisappear->SetVfxAttractorTransform(starVfxAttractor, _container, first, last);
    // At 0.5 s this fires just before the star lands at 0.6 s, so the rows begin to move while the
    // bar has yet to count.
    engine::Tweens::DelayedCall(ItemToDisappearDelay, [self] {
        if (!self) return;
        self->UpdateMissionProgress();
        self->AnimateClaim();
    }).SetTarget(this);
}

// Moves the claimed row down to the lowest waiting row's place, then the waiting rows up by one
// step. With rows at 0, -208 and -416 and the first claimed, it goes to -416 and the others end at
// 0 and -208.
void UIPopupDailyTarget::AnimateClaim() {
    // With no open row below, the claimed one stays where it is.
    if (_remainsObjectToAnimate.empty() || _itemToDisappear == nullptr) {
        _remainsObjectToAnimate.clear();
        return;
    }
    // Off until the last row has arrived, so that LayOutRows cannot overwrite positions the tweens
    // are driving.
    layoutOn_ = false;
    float lowest = 0.0f;
    bool any = false;
    for (UIDailyTargetItem* row : _remainsObjectToAnimate) {
        const float y = RectOf(row)->AnchoredPosition().y;
        if (!any || y < lowest) lowest = y;
        any = true;
    }
    engine::Ref<UIPopupDailyTarget> self(this);
    RectTransform* moving = RectOf(_itemToDisappear);
    engine::Tweens::AnchorPosY(moving, lowest, RowMoveLength).SetEase(engine::Ease::InBack).OnComplete([self] {
        if (!self) return;
        auto waiting = self->_remainsObjectToAnimate;
        // Shared by all the upward moves and lowered as each ends; the one that brings it to 0
        // does the clean-up for all.
        auto left = std::make_shared<size_t>(waiting.size());
        for (UIDailyTargetItem* row : waiting) {
            RectTransform* rect = RectOf(row);
            engine::Tweens::AnchorPosY(rect, rect->AnchoredPosition().y + UIDailyTargetItem::RowStep, RowMoveLength)
                .SetEase(engine::Ease::InBack)
                .OnComplete([self, left] {
                    if (!self || --*left > 0) return;
                    // LayOutRows goes by child order, so the claimed row must become the last
                    // child before the layout runs, or it would jump back up.
                    if (self->_itemToDisappear) self->_itemToDisappear->transform()->SetAsLastSibling();
                    self->_remainsObjectToAnimate.clear();
                    // Must be set before LayOutRows, which returns at once while it is false.
                    self->layoutOn_ = true;
                    self->LayOutRows();
                });
        }
    });
}

// Called when the star count has ended; a bar short of full leaves the chest as it is.
void UIPopupDailyTarget::CheckIsTargetComplete() {
    if (_saveData->starInProgress < _saveData->starMax) return;
    engine::Ref<UIPopupDailyTarget> self(this);
    // The returned length times the switch to the open loop, so the two animations follow on
    // without a number repeated here.
    const float length = treasureSkeletalGraphic->SetAnimation(0, ChestOpen, false);
    engine::Tweens::DelayedCall(length, [self] {
        if (!self || self->_isTreasureOpened) return;
        self->_isTreasureOpened = true;
        self->treasureSkeletalGraphic->SetAnimation(0, ChestOpenLoop, true);
    }).SetTarget(this);
    engine::Tweens::DelayedCall(PrizeDelay, [self] {
        if (!self || !self->pendingChest_) return;
        // Taken out and cleared before it is handed to the rewards popup, so OnDestroy cannot
        // credit the same prize too. Until this moment OnDestroy is the one that would credit it.
        std::vector<RewardData> prize = std::move(*self->pendingChest_);
        self->pendingChest_.reset();
        Kestro::Popups::ShowRewardsPopup(std::move(prize));
    }).SetTarget(this);
}

std::vector<RewardData> UIPopupDailyTarget::DrawPrize() const {
    // Pointers into the definition's own list, used only within this call.
    std::vector<const Definition::DailyTargetDefinition::TrophyData*> eligible;
    const int level = DataShortcut::Level().Current();
    for (const auto& trophy : _definition->dataTrophies)
        if (trophy.requiredLevel <= level) eligible.push_back(&trophy);
    std::vector<RewardData> prize;
    // With no entry open at the player's level the prize is an empty list. The caller still stores
    // it, so it counts as drawn.
    if (eligible.empty()) return prize;
    // Picks one entry; the index relies on Range leaving out its upper bound.
    const auto* won = eligible[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(eligible.size())))];
    // The player gets every reward of the chosen entry. All type fields are copied, whichever of
    // them the reward's type uses.
    for (const auto& reward : won->rewards) {
        RewardData r;
        r.RewardType = reward.type;
        r.SetCurrencyType(reward.currencyType);
        r.SetBoosterType(reward.boosterType);
        r.SetSkinType(reward.skinType);
        r.SetSkinId(reward.skinID);
        r.Quantity = reward.rewardAmount;
        prize.push_back(r);
    }
    return prize;
}

// Writes the text at once, then after each TimerPeriod, so the minutes shown can lag by up to one
// period.
engine::Task<> UIPopupDailyTarget::RunTimer(engine::CancellationToken token) {
    engine::Ref<UIPopupDailyTarget> self(this);
    // Tested again after every wait, as the popup may be gone or hidden by then; timerText must
    // not be touched after that.
    while (self && !token.IsCancellationRequested()) {
        timerText->SetText(TimeLeftInDay(engine::DateTime::Now()));
        co_await engine::Delay(TimerPeriod, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    }
}

engine::Task<> UIPopupDailyTarget::TransitionInAsync(engine::CancellationToken token) {
    // Stops the loop of an earlier show before its source is replaced, or two loops would write
    // the same text.
    if (timer_) timer_->Cancel();
    timer_ = std::make_unique<engine::CancellationTokenSource>();
    // Not awaited: the loop runs beside the transition and ends only by cancellation or with the
    // popup.
    RunTimer(timer_->Token()).Forget();
    engine::Task<> played = UIBasePopup::TransitionInAsync(token);
    co_await played;
}

engine::Task<> UIPopupDailyTarget::TransitionOutAsync(engine::CancellationToken token) {
    // Cancelled before the hiding starts, so the text stays still while the popup leaves. The
    // source is kept until the next show replaces it.
    if (timer_) timer_->Cancel();
    engine::Task<> played = UIBasePopup::TransitionOutAsync(token);
    co_await played;
}

}  // namespace Kestro::DailyTarget
