/*
 * Declares three popups with a common life cycle: a static BuildTemplate creates the objects and
 * sets the public part pointers, Init checks them, OnBeforeFocus refreshes the content and Listen
 * connects the buttons. The pointers start null, so a panel is usable only once its template has
 * set them. RegisterTemplates has to run before a TemplatePath can be loaded.
 */
#pragma once
// The screens that end a level: the win panel with the painted picture and the level's coins and
// flowers, the out-of-space popup that sells one more slot, and the lose popup that retries.
#include <memory>
#include <vector>

#include "framework/definitions/EconomyDefinitions.h"
#include "ui/panels/UIBasePopup.h"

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
class UIPanelWin final : public UIBasePopup {
public:
    static constexpr const char* Id = "Win";
    static constexpr const char* TemplatePath = "UI/Panels/Win";
    // Passed to PopupAnimator with HideLength; the other two popups here leave both lengths to its
    // defaults.
    static constexpr float ShowLength = 0.6f;
    static constexpr float HideLength = 0.3f;

    UIPanelWin() : UIBasePopup("PopupWin_Show", "PopupWin_Hide") {}
    engine::Button* _btnWatchAd = nullptr;
    engine::Button* _btnClaim = nullptr;
    engine::RawImage* _pictureImage = nullptr;
    engine::RectTransform* _pictureRectTransform = nullptr;
    engine::Text* m_LblCoin = nullptr;
    engine::Text* m_LblFlower = nullptr;
    // Filled left emitter first; OnPlayConfetti indexes into this order.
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
    void Listen(bool on) override;

private:
    // True from the first press of Claim until the next focus, so one showing leads on only once.
    bool claimed_ = false;
};

// "PopupOutOfSpace".
class UIPopupOutOfSpace final : public UIBasePopup {
public:
    static constexpr const char* Id = "PopupOutOfSpace";
    static constexpr const char* TemplatePath = "UI/Popups/PopupOutOfSpace";

    engine::Button* m_BtnClose = nullptr;
    engine::Button* m_BtnCoin = nullptr;
    engine::Button* m_BtnAds = nullptr;
    engine::Text* m_LblCoin = nullptr;
    // Set on focus from SlotPrice; CoinOnClick charges this stored value and does not look the
    // price up again.
    Kestro::Definition::Price m_PriceToContinue;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    // The more-slots booster's price.
    static Kestro::Definition::Price SlotPrice();
    void CloseOnClick();
    void CoinOnClick();

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

// "PopupLose".
class UIPopupLose final : public UIBasePopup {
public:
    static constexpr const char* Id = "PopupLose";
    static constexpr const char* TemplatePath = "UI/Popups/PopupLose";

    engine::Button* m_BtnClose = nullptr;
    engine::Button* m_BtnRetry = nullptr;
    engine::Text* m_LblFlower = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void CloseOnClick();
    void RetryOnClick();

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

struct LevelEndPanels {
    static void RegisterTemplates();
};

}  // namespace Kestro::UI
