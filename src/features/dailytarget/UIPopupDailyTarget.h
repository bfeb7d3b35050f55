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

    // Raised with the row and its mission when a row's claim button is pressed.
    static inline engine::Signal<UIDailyTargetItem*, const Mission&> OnPressClaim;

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
    void Awake() override;
    // "MORE_SLOTS" gives "More Slots".
    static std::string FormatToTitleCase(const std::string& input);

    void Initialize(const Mission& info, int index);
    void UpdateMissionAndCheckComplete(MissionKeys missionKey);
    void ClaimRewardOnClick();
    // Flies the row's stars to the attractor; first runs when the first arrives, last after the last.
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
    static constexpr const char* Id = "PopupDailyTarget";
    static constexpr const char* TemplatePath = "UI/Popups/PopupDailyTarget";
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

    const std::vector<UIDailyTargetItem*>& RowsShown() const { return _listUIDailyTargetItems; }
    bool IsTreasureOpened() const { return _isTreasureOpened; }

    void OnClickClose();
    void OnClaimReward(UIDailyTargetItem* row, const Mission& mission);

protected:
    void OnBeforeFocus() override;
    void OnAfterLostFocus() override;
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
    bool _layoutOn = true;
    // The chest's prize, drawn at the claim that fills the bar, until it has been handed on.
    std::optional<std::vector<RewardData>> _pendingChest;
    std::unique_ptr<engine::CancellationTokenSource> _timer;
};

}  // namespace Kestro::DailyTarget
