#pragma once
// "PopupDailyTarget": the day's missions as rows, a star bar with a chest, and the time left in
// the day. Opening it on a new day draws the day's missions. A completed mission is claimed with
// its row's button: its stars fly into the bar, the row moves to the bottom, and when the bar is
// full the chest opens and its prize shows in the rewards popup.
#include <optional>
#include <string>
#include <vector>

#include "features/popups/PopupParts.h"
#include "framework/data/RewardData.h"
#include "framework/data/features/DailyTargetData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Signal.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class Image;
class SkeletonGraphic;
class Text;
}  // namespace engine

namespace Kestro::DailyTarget {

using Mission = Definition::DailyTargetDefinition::Datum;

// One mission row.
class UIDailyTargetItem final : public engine::Behaviour {
public:
    // Vertical distance between two rows.
    static constexpr float RowStep = 208.0f;
    static constexpr float StarFlightLength = 0.6f;

    // Raised with the row and its mission when a row's claim button is pressed. Shared by every
    // row; the open popup listens from its show until it is hidden.
    static inline engine::Signal<UIDailyTargetItem*, const Mission&> OnPressClaim;

    // The row's place and a copy of its mission as of the last Initialize (not kept up to date).
    int Index() const { return _index; }
    const Mission& Info() const { return _missionInformation; }

    engine::Text* descTxt = nullptr;
    engine::Text* rewardTxt = nullptr;
    engine::Text* progressTxt = nullptr;
    engine::Image* missionImg = nullptr;
    engine::GameObject* tickCompleteGo = nullptr;
    engine::GameObject* fillGo = nullptr;
    Kestro::Popups::UIBar* rewardSlider = nullptr;
    engine::Button* rewardButton = nullptr;
    engine::Button* rewardReadyButton = nullptr;
    engine::RectTransform* starParticleGraphic = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    // Stops the game when a wired part is missing.
    void Awake() override;
    // "MORE_SLOTS" gives "More Slots".
    static std::string FormatToTitleCase(const std::string& input);

    // Shows the mission: its text, icon (tinted for a nut colour), stars, progress and buttons.
    // The claim button's listeners are replaced, so it can be called again for another mission.
    void Initialize(const Mission& info, int index);
    // Shows the progress of the record's first mission with the key, which need not be this
    // row's when two missions share a key; no such mission changes nothing.
    void UpdateMissionAndCheckComplete(MissionKeys missionKey);
    // Raises OnPressClaim, then shows the row as claimed whatever the listener decided.
    void ClaimRewardOnClick();
    // Flies the row's stars to the attractor; first runs when the first arrives, last after the
    // last. Without an attractor or a parent both run at once; either may be empty.
    void SetVfxAttractorTransform(engine::Transform* attractor, engine::Transform* newParent,
                                  std::function<void()> onFirstStart, std::function<void()> onLastEnd);

private:
    void ShowState(const Mission& mission);
    engine::RectTransform* StarParent() const;

    Mission _missionInformation;
    int _index = 0;
};

class UIPopupDailyTarget final : public Kestro::UI::UIBasePopup {
public:
    // The panel's own set-up, beside the popup's parameterless Init of each show.
    void Init(const std::string& id) override;
    // The day's rows follow the record: the first opening on a new date (or with no missions)
    // draws the day's missions, and unclaimed missions are listed before claimed ones.
    static constexpr const char* Id = "PopupDailyTarget";
    static constexpr const char* TemplatePath = "UI/Popups/PopupDailyTarget";
    // Rows made at the first show; seconds of the claim's steps; the countdown's refresh period.
    static constexpr int Rows = DailyTargetData::MISSIONS_PER_DAY;
    static constexpr float ItemToDisappearDelay = 0.5f;
    static constexpr float RowMoveLength = 0.35f;
    static constexpr float StarCountLength = 1.0f;
    static constexpr float PrizeDelay = 1.25f;
    static constexpr float ChestOpenLength = 1.0f;
    static constexpr float TimerPeriod = 60.0f;

    engine::Button* btnClose = nullptr;
    engine::RectTransform* contentHolder = nullptr;
    engine::RectTransform* starVfxAttractor = nullptr;
    engine::Text* starProgressText = nullptr;
    Kestro::Popups::UIBar* sliderReward = nullptr;
    engine::Text* timerText = nullptr;
    engine::RectTransform* collectFx = nullptr;
    engine::SkeletonGraphic* treasureSkeletalGraphic = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    // "{h}h:{m}m" left until 23:59:59 of the day, without leading zeros.
    static std::string TimeLeftInDay(engine::DateTime now);

    // Every row made (hidden ones included), in the order made; empty until the first show.
    const std::vector<UIDailyTargetItem*>& RowsShown() const { return _listUIDailyTargetItems; }
    bool IsTreasureOpened() const { return _isTreasureOpened; }

    void OnClickClose();
    // A completed, unclaimed mission of the record: adds its stars (within int), marks it
    // claimed and saves at once; the bar filling draws the chest's prize then too, shown a
    // moment later in the rewards popup. A mission the record does not hold, one not completed
    // or one claimed already gives nothing.
    void OnClaimReward(UIDailyTargetItem* row, const Mission& mission);

protected:
    // Each show reads the record afresh (see Init) and listens for claims and the close button.
    void OnBeforeFocus() override;
    void OnAfterLostFocus() override;
    // A prize drawn but not yet shown is credited here, so leaving the scene never loses it.
    void OnDestroy() override;
    // Starts the day's countdown, then shows as every popup does.
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    // Stops the countdown, then hides as every popup does.
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void Init();
    void UpdateStarSliderTotal();
    void UpdateMissionProgress();
    void CheckIsTargetComplete();
    void AnimateClaim();
    void LayOutRows();
    std::vector<RewardData> DrawPrize() const;
    engine::Task<> RunTimer(engine::CancellationToken token);

    DailyTargetData* _saveData = nullptr;
    const Definition::DailyTargetDefinition* _definition = nullptr;
    std::vector<UIDailyTargetItem*> _listUIDailyTargetItems;
    UIDailyTargetItem* _itemToDisappear = nullptr;
    std::vector<UIDailyTargetItem*> _remainsObjectToAnimate;
    bool _isTreasureOpened = false;
    bool layoutOn_ = true;
    // The chest's prize, drawn at the claim that fills the bar, until it has been handed on.
    std::optional<std::vector<RewardData>> pendingChest_;
    std::unique_ptr<engine::CancellationTokenSource> timer_;
};

}  // namespace Kestro::DailyTarget
