#pragma once
// The panels every scene shares: the curtain, the message popup, the warning and hand-pointer
// tutorial panels and the banner strip; each built from its template (RegisterTemplates).
#include <string>

#include "framework/neighbours/PanelIds.h"
#include "framework/services/gamestate/GameState.h"
#include "platform/anim/Animator.h"
#include "platform/core/Vector.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class SkeletonGraphic;
class Text;
}  // namespace engine

struct OnRemoveAds;

namespace Kestro::UI {

// "Transition": the curtain that covers the screen while scenes and levels are swapped. At scale
// 0 its point covers the whole screen, at scale 50 nothing.
class UIPanelTransition final : public UIBasePanel {
public:
    static constexpr const char* Id = PanelIds::Transition;
    static constexpr const char* TemplatePath = "UI/Panels/Transition";
    static constexpr float Duration = 0.5f;
    static constexpr float OpenScale = 50.0f;

    engine::RectTransform* _pointRectTransform = nullptr;
    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;

protected:
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
};

// "PopupMessage": a title and a text, with an okay and a close button.
class UIPopupMessage final : public UIBasePopup {
public:
    static constexpr const char* Id = PanelIds::PopupMessage;
    static constexpr const char* TemplatePath = "UI/Popups/PopupMessage";

    engine::Button* _closeButton = nullptr;
    engine::Button* _okayButton = nullptr;
    engine::Text* _titleLabel = nullptr;
    engine::Text* _messageLabel = nullptr;
    engine::GameObject* _vipIcon = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnCloseButtonClicked();

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

// A warning that shows, plays its animation and closes itself.
class UIPanelWarning final : public UIBasePanel {
public:
    static constexpr const char* Id = "PanelWarning";
    static constexpr const char* TemplatePath = "UI/Panels/PanelWarning";
    static constexpr float Fade = 0.25f;
    static constexpr float ShowLength = 1.2f;
    static constexpr float HideLength = 0.5f;

    engine::SkeletonGraphic* _hardSkeletonAnimation = nullptr;
    std::string _hardLevelHideAnimationName = "hard_hide";
    std::string _hardLevelShowAnimationName = "hard_show";

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;

protected:
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
};

// An instruction with a hand pointer that can be placed over a point of the board.
class UIPanelTutorial final : public UIBasePanel {
public:
    static constexpr const char* Id = "PanelTutorial";
    static constexpr const char* TemplatePath = "UI/Panels/PanelTutorial";
    static constexpr float AppearLength = 0.4f;
    static constexpr float IdleLength = 1.0f;
    static constexpr float DisappearLength = 0.3f;

    const int _handAppearAnimation = engine::Animator::StringToHash("Hand_Tut_Appear");
    const int _handAppearIdleAnimation = engine::Animator::StringToHash("Hand_Tut");
    const int _handDisappearAnimation = engine::Animator::StringToHash("Hand_Tut_Disappear");
    engine::RectTransform* _handRectTransform = nullptr;
    engine::Animator* _handAnimator = nullptr;
    engine::Text* _tutorialInstructionText = nullptr;
    bool _isHandActive = false;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnGameStateChanged(Kestro::Services::GameStateChangedEvent e);
    void ShowTutorial(const std::string& instruction, bool showHand, engine::Vector3 handPosition);
    void ShowTutorialMoreBolt(engine::Vector3 handPosition);
    void HideTutorial();
    // Puts the element over the world point as the main camera sees it.
    static void PlaceUIAtWorldPosition(engine::Canvas* canvas, engine::RectTransform* uiElement,
                                       engine::Vector3 worldPosition);

protected:
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
};

// "PanelBannerAds": the strip behind the banner advertisement.
class UIPanelBannerAds final : public UIBasePanel {
public:
    static constexpr const char* Id = "PanelBannerAds";
    static constexpr const char* TemplatePath = "UI/Panels/PanelBannerAds";

    engine::GameObject* _bannerContainer = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void HandleOnRemoveAds(::OnRemoveAds e);

protected:
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
};

// A reusable popup animation: the animator's shared show and hide states (UIBasePopup), each
// played once over its own length.
class BasePopupAnimation final : public engine::Behaviour {
public:
    engine::Animator* _animator = nullptr;
    const int _showHash = engine::Animator::StringToHash(UIBasePopup::ShowState);
    const int _hideHash = engine::Animator::StringToHash(UIBasePopup::HideState);

    engine::Task<> ShowAsync();
    engine::Task<> HideAsync();
};

// Registers every panel template (and the shadow, event system and audio listener) under its
// resource path.
void RegisterPanelTemplates();

}  // namespace Kestro::UI
