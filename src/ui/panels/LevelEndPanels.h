#pragma once
// The screens that end a level: the win panel with the painted picture and the level's coins and
// flowers, the out-of-space popup that sells one more slot, and the lose popup that retries.
#include <memory>
#include <vector>

#include "framework/definitions/EconomyDefinitions.h"
#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePanel.h"

namespace engine {
class Button;
class RawImage;
class RectTransform;
class Text;
class Texture2D;
class UIParticle;
}  // namespace engine

namespace Kestro::UI {

// "Win".
class UIPanelWin final : public UIBasePanel {
public:
    static constexpr const char* Id = "Win";
    static constexpr const char* TemplatePath = "UI/Panels/Win";
    static constexpr float ShowLength = 0.6f;
    static constexpr float HideLength = 0.3f;

    const int _hashShow = engine::Animator::StringToHash("PopupWin_Show");
    const int _hashHide = engine::Animator::StringToHash("PopupWin_Hide");
    engine::Animator* _animator = nullptr;
    engine::Button* _btnWatchAd = nullptr;
    engine::Button* _btnClaim = nullptr;
    engine::RawImage* _pictureImage = nullptr;
    engine::RectTransform* _pictureRectTransform = nullptr;
    engine::Text* m_LblCoin = nullptr;
    engine::Text* m_LblFlower = nullptr;
    std::vector<engine::UIParticle*> _confettiParticles;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void WatchAdOnClick();
    void ClaimOnClick();
    // Called by the show clip's events.
    void OnPlayConfetti(int index);
    void AnimatePicture();
    // The painted picture shown.
    std::shared_ptr<engine::Texture2D> Picture() const;

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    bool claimed_ = false;
};

// "PopupOutOfSpace".
class UIPopupOutOfSpace final : public UIBasePanel {
public:
    static constexpr const char* Id = "PopupOutOfSpace";
    static constexpr const char* TemplatePath = "UI/Popups/PopupOutOfSpace";

    const int hashFadeIn = engine::Animator::StringToHash("Popup_TransitionIn");
    const int hashFadeOut = engine::Animator::StringToHash("Popup_TransitionOut");
    engine::Animator* m_Animator = nullptr;
    engine::Button* m_BtnClose = nullptr;
    engine::Button* m_BtnCoin = nullptr;
    engine::Button* m_BtnAds = nullptr;
    engine::Text* m_LblCoin = nullptr;
    Kestro::Definition::Price m_PriceToContinue;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    // The more-slots booster's price.
    static Kestro::Definition::Price SlotPrice();
    void CloseOnClick();
    void CoinOnClick();

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void Listen(bool on);
};

// "PopupLose".
class UIPopupLose final : public UIBasePanel {
public:
    static constexpr const char* Id = "PopupLose";
    static constexpr const char* TemplatePath = "UI/Popups/PopupLose";

    const int hashFadeIn = engine::Animator::StringToHash("Popup_TransitionIn");
    const int hashFadeOut = engine::Animator::StringToHash("Popup_TransitionOut");
    engine::Animator* m_Animator = nullptr;
    engine::Button* m_BtnClose = nullptr;
    engine::Button* m_BtnRetry = nullptr;
    engine::Text* m_LblFlower = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void CloseOnClick();
    void RetryOnClick();

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void Listen(bool on);
};

struct LevelEndPanels {
    static void RegisterTemplates();
};

}  // namespace Kestro::UI
