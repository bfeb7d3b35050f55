#pragma once
// "PopupLuckySpin": a wheel of eight prize slots under an arrow. A spin costs a spin ticket, turns
// the wheel for eight seconds onto a slot drawn beforehand and shows its prize in the rewards
// popup. A free ticket comes every 12 hours, with its countdown; more are bought for coins or a
// watched video in the add-ticket panel.
#include <optional>
#include <string>
#include <vector>

#include "features/popups/PopupParts.h"
#include "framework/data/RewardData.h"
#include "framework/data/features/LuckyWheelData.h"
#include "framework/definitions/features/FeatureDefinitions.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Animator.h"
#include "platform/core/Signal.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class Graphic;
class Image;
class Text;
}  // namespace engine

struct OnClickAddCurrencyButton;

namespace Kestro::LuckyWheel {

class UILuckyWheelPopup final : public Kestro::UI::UIBasePopup {
public:
    static constexpr const char* Id = "PopupLuckySpin";
    static constexpr const char* TemplatePath = "UI/Popups/PopupLuckySpin";

    // Slots on the wheel; whole turns and seconds of a spin; degrees past a slot border in which
    // the arrow is pushed.
    static constexpr int ITEM_QUANTITY = 8;
    static constexpr int NUMBER_OF_ROTATION = 8;
    static constexpr float DURATION_ROTATE = 8.0f;
    static constexpr float DISTANCE_ARROW_IMPACT = 8.0f;
    static constexpr float ANGLE_PER_ITEM = 45.0f;
    static constexpr float HALF_ANGLE_PER_ITEM = 22.5f;
    // The settle after the turn: its start delay and length; the pause before the next spin.
    static constexpr float TurnBackDelay = 0.25f;
    static constexpr float TurnBackLength = 0.75f;
    static constexpr float AfterResultPause = 1.0f;
    // A flying ticket: when it leaves, and how long it flies.
    static constexpr float TicketEmitDelay = 0.15f;
    static constexpr float TicketFlightLength = 0.5f;
    static constexpr float FirstTicketDelay = 1.0f;
    static constexpr float AddPanelFadeLength = 0.25f;
    static constexpr float HighlightLength = 0.6f;

    engine::AnimationCurve _rotateCurve{{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.8f, 1.2f, 1.2f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
    engine::Button* btnClose = nullptr;
    engine::Button* btnSpin = nullptr;
    engine::Button* btnCloseAddMore = nullptr;
    engine::Button* btnAddByTicket = nullptr;
    engine::Button* btnAddByAds = nullptr;
    engine::Button* btnClaimFreeTicket = nullptr;
    engine::Text* txtTicketInBtnSpin = nullptr;
    engine::Text* textTimer = nullptr;
    Kestro::Popups::UIBar* sliderCountDown = nullptr;
    engine::Animator* sliderAnimator = nullptr;
    engine::RectTransform* panelMain = nullptr;
    engine::RectTransform* wheel = nullptr;
    engine::RectTransform* arrow = nullptr;
    engine::Transform* _ticketAttractorTf = nullptr;
    engine::RectTransform* textTimerRect = nullptr;
    // Where flying tickets leave from: the claim button for free ones, the add panel for bought.
    engine::RectTransform* collectParticle = nullptr;
    engine::RectTransform* collectParticlePurchase = nullptr;
    engine::Animator* animMore = nullptr;

    // Raised with the won slot when a spin ends, before its prize shows.
    engine::Signal<const Definition::LuckyWheelItemData&> OnCompleteEvent;

    static void BuildTemplate(engine::GameObject& root);
    // One slot's view: an image on its root and its amount as the first child.
    static void BuildSlotTemplate(engine::GameObject& root);

    // Stops the game when a wired part is missing; takes the definition and the record and lays
    // the definition's slots round the wheel.
    void Init(const std::string& id) override;
    int currentSpinTicket() const;

    // Closes the popup and fires OnOpenLuckySpin{false}; ignored while the wheel turns.
    void OnClickClose();
    // The ticket counter a free or bought ticket flies to from then on.
    void OnLuckyWheelOpenedHandle(OnLuckyWheelOpened e);
    // A spin-ticket counter's add button opens the add-ticket panel (other currencies are not
    // the wheel's).
    void OnClickAddCurrencyButtonHandle(::OnClickAddCurrencyButton e);
    // Shows the add-ticket panel; ignored while the wheel turns.
    void AddMoreClick();
    void CloseAddMoreClick();
    // One ticket for COIN_PER_TICKET coins, counted at once; too few coins do nothing.
    void OnAddByTicketClick();
    // One ticket for a watched video; one video at a time, and none loaded shows the no-ads
    // message.
    void OnAddByAdsClick();
    void OnAdsShowSuccess(bool succeed);
    void OnAdsShowFail();
    // Takes the due free ticket (its 12 hours start again), which counts when it lands.
    void OnClaimFreeTicketClick();
    // Spends a ticket and turns the wheel onto a slot drawn now with the shared generator; the
    // prize is kept until shown, and credited at the popup's end if it never is. Ignored while
    // turning, without a ticket, or with fewer than eight slots defined.
    void OnSpinClick();

    // The slot a draw r in [0, 1] gives: min(floor(8 r), 7).
    static int SlotOfDraw(float r);
    // The first slot border the wheel's angle lies within 8 degrees past, or -1.
    static int PointAt(float wheelAngle);
    // The wheel angle that puts slot i under the arrow.
    static float SettleAngle(int index) { return ANGLE_PER_ITEM * static_cast<float>(index) + HALF_ANGLE_PER_ITEM; }

    // True from the spin until a second after the prize shows.
    bool IsSpinning() const { return _isSpinning; }
    // The slot of the last spin; null before the first.
    const Definition::LuckyWheelItemData* Drawn() const { return _luckyData; }

protected:
    // Each show reads the tickets and the free ticket's time; the very first opening also flies
    // in the player's first ticket. Buttons listen only while shown.
    void OnBeforeFocus() override;
    void OnAfterLostFocus() override;
    // Stops the countdown and credits a prize that was drawn but never shown.
    void OnDestroy() override;

private:
    void SpawnImagesInCircle(engine::Transform* holder, const std::vector<Definition::LuckyWheelItemData>& slots);
    void UpdateUI();
    void CheckFreeClaimAbility();
    engine::DateTime GetNextRealTime() const;
    void StartCountdown();
    engine::Task<> UpDateTimer();
    void ShowTimer(engine::TimeSpan remaining);
    void AnimateClaimTicket(int kind);
    void OnAddSpinTicket();
    void RefreshSpinButton(int tickets);
    void SetTextTicket();
    void ApplyMaterialToGroup(engine::GameObject* group);
    void ChangeMaterial(const std::string& material);
    void SelectRandomRewardThenSpin();
    const Definition::LuckyWheelItemData* GetRandomReward();
    float GetRandomAngleReward(int index);
    void OnSpin(int index);
    void OnTurnBack(int index);
    void OnCompleted();
    void UpdatePerFrame();
    void AnimatePendulum();
    void AddButtonListeners(bool add);
    void CreditPendingPrize();

    const Definition::LuckyWheelDefinition* _definition = nullptr;
    LuckyWheelData* _saveData = nullptr;
    bool _isSpinning = false;
    bool _adsOnce = false;
    bool _readyToClaimFreeTicket = false;
    bool firstTicketOnTheWay_ = false;
    bool countdownRunning_ = false;
    bool subscribed_ = false;
    std::vector<engine::Graphic*> _graphics;
    std::string material_;
    engine::Sequence _pendulumSequence;
    engine::Tween _tweenUpdate;
    int _point = -1;
    bool _impacted = false;
    const Definition::LuckyWheelItemData* _luckyData = nullptr;
    // The drawn prize until it has been handed on, so that it is credited whatever happens.
    std::optional<RewardData> pendingPrize_;
    engine::CancellationTokenSource life_;
};

}  // namespace Kestro::LuckyWheel
