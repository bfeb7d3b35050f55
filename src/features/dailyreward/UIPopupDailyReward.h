#pragma once
// "DailyReward": the login calendar, one card per day with its rewards; the days claimed carry a
// tick and today's card is highlighted. While today is unclaimed, "get" claims its rewards and
// "x2" claims them twice over after a watched video; once claimed only the close button shows.
#include <memory>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "framework/definitions/features/FeatureDefinitions.h"
#include "platform/anim/Animator.h"
#include "platform/tween/Tween.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestro::DailyReward::UI {

class UIPopupDailyReward final : public Kestro::UI::UIBasePopup {
public:
    static constexpr const char* Id = "DailyReward";
    static constexpr const char* TemplatePath = "UI/Popups/DailyReward";
    // Authored lengths and waits, in seconds.
    static constexpr float FadeInLength = 0.3f;
    static constexpr float FadeOutLength = 0.25f;
    static constexpr float ItemFadeInLength = 0.25f;
    static constexpr float CheckmarkLength = 0.35f;
    static constexpr float FirstItemDelay = 0.2f;
    static constexpr float ItemDelay = 0.15f;
    // Cards the template lays out at most; a calendar of more days shows its first ones.
    static constexpr int MaxCards = 14;

    static constexpr const char* FadeInState = "PopupDailyReward_FadeIn";
    static constexpr const char* FadeOutState = "PopupDailyReward_FadeOut";
    static inline const int ANIMATION_FADE_IN = engine::Animator::StringToHash(FadeInState);
    static inline const int ANIMATION_FADE_OUT = engine::Animator::StringToHash(FadeOutState);

    UIPopupDailyReward() : UIBasePopup(FadeInState, FadeOutState) {}

    class UIReward {
    public:
        UIReward(engine::GameObject* view, const RewardData& reward);
        engine::Image* _iconImage = nullptr;
        engine::Text* _quantityText = nullptr;
    };

    class UIItem {
    public:
        static inline const int ANIMATION_CHECKMARK_FADE_IN =
            engine::Animator::StringToHash("PopupDailyReward_Item_Checkmark_FadeIn");
        static inline const int ANIMATION_FADE_IN = engine::Animator::StringToHash("PopupDailyReward_Item_FadeIn");

        UIItem(engine::GameObject* card, int day, const std::vector<RewardData>& rewards);
        void UpdateState(int currentDay, bool claimedCurrentDay);
        void SetBeforeFadeInState();
        engine::Tween PlayFadeIn();
        engine::Tween PlayCheckAnimation();
        int Day() const { return _day; }

        engine::Animator* _animator = nullptr;
        engine::GameObject* _panelNormal = nullptr;
        engine::GameObject* _panelActive = nullptr;
        engine::Animator* _checkmarkAnimator = nullptr;
        engine::Text* _dayText = nullptr;
        engine::Transform* _rewardContainer = nullptr;
        engine::Transform* _rewardItemPrefab = nullptr;
        engine::GameObject* _highlightVFX = nullptr;
        std::vector<UIReward> _rewards;

    private:
        int _day = 0;
    };

    engine::Button* _closeButton = nullptr;
    engine::Button* _rewardX2Button = nullptr;
    engine::Button* _getButton = nullptr;
    engine::Transform* _itemsContainer = nullptr;
    std::vector<std::unique_ptr<UIItem>> _items;
    const Definitions::DailyRewardDefinition* _definition = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    // One reward's view: "Icon" and "TextQuantity" under a root of that name.
    static engine::GameObject* BuildRewardView(engine::Transform* parent, const std::string& name);

    void Init(const std::string& id) override;
    void SetupItems();
    void OnCloseButtonClicked();
    void OnGetButtonClicked();
    void OnRewardX2ButtonClicked();
    void HandleOnWatchVideoReward(bool succeed);
    engine::Task<> ClaimAsync(int factor);
    // A claim or a video is under way: further taps on get and x2 do nothing.
    bool IsBusy() const { return _claiming || _videoPending; }

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
    // Starts the show without awaiting it and fades the cards in one after another.
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;

private:
    bool _claiming = false;
    bool _videoPending = false;
};

}  // namespace Kestro::DailyReward::UI
