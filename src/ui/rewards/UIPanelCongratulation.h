#pragma once
// "PanelCongratulation": celebrates a bought offer. The first reward shows large with effects,
// the others pop in below a separator, then a tap-to-continue button closes the panel. The
// rewards are credited as it opens unless the caller has credited them already.
#include <memory>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"
#include "platform/anim/Animator.h"
#include "platform/render/Sprite.h"
#include "ui/panels/UIBasePanel.h"

namespace engine {
class Graphic;
class Image;
class Template;
class Text;
class Transform;
class UIParticle;
}  // namespace engine

namespace Kestro::UI {

class UIPanelCongratulation final : public UIBasePanel {
public:
    static constexpr const char* Id = "PanelCongratulation";
    static constexpr const char* TemplatePath = "UI/Panels/PanelCongratulation";
    static constexpr const char* ItemPath = "UI/Rewards/CongratulationItem";
    // The std::vector<RewardData> to show; none shows the panel empty, with only tap to
    // continue. A value of another type is a programming error (std::bad_any_cast).
    static constexpr const char* RewardDataKey = "reward_data";
    // True when the rewards were credited by whoever bought them.
    static constexpr const char* ClaimedKey = "claimed";
    static constexpr float FadeInLength = 0.6f;
    static constexpr float FadeOutLength = 0.3f;
    static constexpr float PresentLength = 0.75f;
    static constexpr float TapDelay = 0.5f;
    static constexpr float CloseFade = 0.5f;
    static constexpr float ItemPop = 0.35f;
    static constexpr float ItemStagger = 0.1f;

    // One further reward's view: its root and the descendants "icon" and "lblQuantity".
    struct ItemUI {
        // A part the view lacks stays null and is left blank.
        explicit ItemUI(engine::Transform* rootTransform);
        engine::Transform* root = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* lblQuantity = nullptr;
        // Hides the view; it is kept for the next showing.
        void Deactivate();
    };

    const int hashFadeIn = engine::Animator::StringToHash("UI_FadeIn");
    const int hashFadeOut = engine::Animator::StringToHash("UI_FadeOut");
    std::shared_ptr<engine::Sprite> m_SprMainCoin;
    engine::Animator* m_Animator = nullptr;
    engine::Animator* m_MainItemAnimator = nullptr;
    engine::Animator* m_SeparatorAnimator = nullptr;
    const engine::Template* m_PfbItemReward = nullptr;
    engine::UIParticle* m_SShockwaveFX = nullptr;
    engine::UIParticle* m_ParticlesFX = nullptr;
    engine::UIParticle* m_GlowFX = nullptr;
    engine::Image* m_MainIcon = nullptr;
    engine::Text* m_MainQuantity = nullptr;
    engine::Transform* m_ContainerReward = nullptr;
    engine::Button* m_BtnClose = nullptr;
    engine::Graphic* m_GraphicClose = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    static void BuildItemTemplate(engine::GameObject& root);
    // Stops the game when a wired part is missing.
    void Init(const std::string& id) override;

    // Main reward first: currencies and infinite lives go before the rest. The order among
    // each group is not kept.
    static void Order(std::vector<RewardData>& rewards);
    // This showing's rewards, ordered; the args' list itself is not changed.
    const std::vector<RewardData>& Shown() const { return m_RewardData; }
    // Every further reward's view made so far; views are reused from showing to showing.
    const std::vector<ItemUI>& Items() const { return m_ItemUIs; }

    void PlayMainFX();
    // Shows the rewards after the first, popping in one after another.
    void SpawnRemainingItems();
    // The index-th further reward's view, made (with any before it) when missing.
    ItemUI& SpawnItemUI(int index);
    // Shows the tap-to-continue button, which closes the panel.
    void ActiveTapToContinue();
    void CloseOnClicked();

protected:
    // Reads the args and credits the rewards now, unless ClaimedKey says the caller has.
    void OnBeforeFocus() override;
    // Presents the main reward, then the others, then tap to continue.
    void OnAfterFocus() override;
    // Stops the effects and animations and hides the further views.
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    // Fills an icon and a label as the reward's kind shows; kinds it does not know are left as
    // they were.
    void Fill(const RewardData& reward, engine::Image* icon, engine::Text* label) const;

    std::vector<RewardData> m_RewardData;
    std::vector<ItemUI> m_ItemUIs;
};

// Registers the congratulation panel's and the rewards popup's templates; a second call replaces
// them.
void RegisterRewardPanelTemplates();

}  // namespace Kestro::UI
