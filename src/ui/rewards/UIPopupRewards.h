#pragma once
// "Rewards": presents a won reward list (the first large, the others as rows that pop in one
// after another), offers to double it once for a rewarded video, and hands it on when it closes.
#include <functional>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "platform/core/Object.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/timeline/KSAnimator.h"

namespace engine {
class Image;
class Template;
class Text;
}  // namespace engine

namespace Kestro::UI {

class UIPopupReward_Item final : public engine::Behaviour {
public:
    engine::Image* _iconImage = nullptr;
    engine::Text* _quantityText = nullptr;
    KSTimeline::KSAnimatorPlayer* _showAnimation = nullptr;

    void Awake() override;
    void Init(const std::string& icon, int amount);
    void PlayAnimation();
};

class UIPopupRewards final : public UIBasePanel {
public:
    static constexpr const char* Id = "Rewards";
    static constexpr const char* TemplatePath = "UI/Popups/Rewards";
    static constexpr const char* ItemPath = "UI/Rewards/PopupRewardItem";
    static constexpr int WarmRows = 5;
    static constexpr float RowInterval = 0.25f;

    // Sends the rewards to the named screen's widgets (the fly-in credits them); false when that
    // screen cannot take them now.
    using HandOn = std::function<bool(const std::vector<RewardData>&)>;
    // The screen names of the "screen" argument and how each takes its rewards.
    static void RegisterHandOn(const std::string& screen, HandOn handOn);
    static void ClearHandOns();

    KSTimeline::KSAnimatorPlayer* _showAnimation = nullptr;
    KSTimeline::KSAnimatorPlayer* _bonusTitleAnimation = nullptr;
    KSTimeline::KSAnimatorPlayer* _continueButtonAnimation = nullptr;
    KSTimeline::KSAnimatorPlayer* _closeAnimation = nullptr;
    engine::Image* _mainRewardIcon = nullptr;
    engine::Image* _mainRewardShineIcon = nullptr;
    engine::Text* _mainRewardQuantity = nullptr;
    engine::RectTransform* _rewardContainer = nullptr;
    const engine::Template* _rewardItemPrefab = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Button* _claimX2Button = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    static void BuildItemTemplate(engine::GameObject& root);
    static void RegisterTemplates();

    void Init(const std::string& id) override;
    void SetupItems();
    void ClaimX2ButtonClicked();
    void OnAdsShowSuccess(bool succeed);
    void OnCloseButtonClicked();
    const std::vector<UIPopupReward_Item*>& Items() const { return _items; }

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    // The "rewards" argument itself, which the popup reorders and doubles in place.
    std::vector<RewardData>* Rewards() const;
    void HandOnRewards();
    void StopWaitingForVideo();

    bool _adsOnce = false;
    // This showing's list has gone on; a later press or video result hands nothing more.
    bool handedOn_ = false;
    std::vector<UIPopupReward_Item*> _items;
};

}  // namespace Kestro::UI
