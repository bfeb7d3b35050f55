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

    // Stops the game when a wired part is missing.
    void Awake() override;
    // "X<amount>" beside the icon, posed before its pop-in.
    void Init(const std::string& icon, int amount);
    void PlayAnimation();
};

// Args: "rewards", a std::vector<RewardData> the popup reorders (the first gem reward leads) and
// doubles in place; "screen", the name of a registered hand-on. A missing or mistyped list is
// logged and nothing shows or is handed on.

class UIPopupRewards final : public UIBasePanel {
public:
    static constexpr const char* Id = "Rewards";
    static constexpr const char* TemplatePath = "UI/Popups/Rewards";
    static constexpr const char* ItemPath = "UI/Rewards/PopupRewardItem";
    static constexpr int WarmRows = 5;
    static constexpr float RowInterval = 0.25f;

    // Sends the rewards to the named screen's widgets (the fly-in credits them); false when that
    // screen cannot take them now, and the popup then credits them itself. Without a hand-on for
    // the screen the popup credits them too.
    using HandOn = std::function<bool(const std::vector<RewardData>&)>;
    // The screen names of the "screen" argument and how each takes its rewards; a name given
    // again replaces its hand-on. Kept for the process; cleared with the process's resets.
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
    // The popup's and its rows' templates; a second call replaces them.
    static void RegisterTemplates();

    // Stops the game when a wired part is missing; warms the global pool with rows.
    void Init(const std::string& id) override;
    // Shows the list: the first reward large, one pooled row for each other.
    void SetupItems();
    // Shows one rewarded video (none loaded: the no-ads message); ignored while one runs or once
    // the list has gone on.
    void ClaimX2ButtonClicked();
    // Watched through while the popup waits for it: closes, doubles coins and boosters (within
    // int) and hands the list on. Any other result pays nothing and leaves the popup as it is.
    void OnAdsShowSuccess(bool succeed);
    // Closes and hands the list on as it is, once a showing.
    void OnCloseButtonClicked();
    const std::vector<UIPopupReward_Item*>& Items() const { return _items; }

protected:
    // Each showing starts afresh: no video awaited, nothing handed on yet.
    void OnBeforeFocus() override;
    // The buttons listen only while open; a video still running at the close pays nothing.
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
