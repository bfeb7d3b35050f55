#pragma once
// The game scene's screens, as plain as they can be while doing what the level controller and the
// game flow rely on: the in-game panel with its booster buttons, the win panel, and the
// out-of-space and lose popups. Each is a panel template built in code, loaded with the game
// scene's panel list; taps reach their buttons through the pointer path.
#include <functional>
#include <memory>
#include <string>

#include "framework/definitions/EconomyDefinitions.h"
#include "ui/panels/UIBasePanel.h"
#include "gameplay/controller/IGamePanel.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/render/Texture2D.h"
#include "platform/tween/Tween.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Kestro::UI {

// "Game": the level, the stage's tutorial, the hard-level warning and the four booster buttons.
class UIPanelGame final : public UIBasePanel, public Main::Scripts::Gameplay::IGamePanel {
public:
    static constexpr const char* Id = "Game";
    static constexpr const char* TemplatePath = "UI/Panels/Game";
    static std::string ButtonName(BoosterType type);

    static void BuildTemplate(engine::GameObject& root);

    bool ShowTutorial() override;
    void ShowWarningHardLevel() override;
    void HideFrameDifficult() override;
    void FadeOut() override;
    void FadeIn() override;

    // A booster button's tap: locked, to the shop, or used and paid for.
    void OnBoosterClicked(BoosterType type);

    // The level number; every level's start (the controller's Activate) refreshes it.
    void ShowLevel();
    engine::Text* levelLabel() const { return levelLabel_; }
    engine::GameObject* tutorialBox() const { return tutorialBox_; }
    engine::Text* tutorialLabel() const { return tutorialLabel_; }
    engine::GameObject* frameDifficult() const { return frameDifficult_; }
    engine::Image* warningImage() const { return warningImage_; }

protected:
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken) override { co_return; }
    engine::Task<> TransitionOutAsync(engine::CancellationToken) override { co_return; }

private:
    engine::Text* levelLabel_ = nullptr;
    engine::GameObject* tutorialBox_ = nullptr;
    engine::Text* tutorialLabel_ = nullptr;
    engine::GameObject* frameDifficult_ = nullptr;
    engine::Image* warningImage_ = nullptr;
};

// "Win": the painted picture, the coins and the flowers of the level, credited as it opens; its
// claim button moves on to the next level.
class UIPanelWin final : public UIBasePanel {
public:
    static constexpr const char* Id = "Win";
    static constexpr const char* TemplatePath = "UI/Panels/Win";
    static void BuildTemplate(engine::GameObject& root);
    void OnClaim();
    const std::shared_ptr<engine::Texture2D>& Picture() const { return picture_; }

protected:
    void OnBeforeFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken) override { co_return; }
    engine::Task<> TransitionOutAsync(engine::CancellationToken) override { co_return; }

private:
    engine::Text* coinsLabel_ = nullptr;
    engine::Text* flowersLabel_ = nullptr;
    std::shared_ptr<engine::Texture2D> picture_;
    bool claimed_ = false;
};

// "PopupOutOfSpace": one more slot for the more-slots booster's price, or give up.
class PopupOutOfSpace final : public UIBasePanel {
public:
    static constexpr const char* Id = "PopupOutOfSpace";
    static constexpr const char* TemplatePath = "UI/Popups/PopupOutOfSpace";
    static void BuildTemplate(engine::GameObject& root);
    void OnBuy();
    void OnCloseClicked();
    // The more-slots booster's price.
    static Kestro::Definition::Price SlotPrice();

protected:
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken) override { co_return; }
    engine::Task<> TransitionOutAsync(engine::CancellationToken) override { co_return; }

private:
    engine::Text* priceLabel_ = nullptr;
};

// "PopupLose": the flowers of the attempt, and a retry of the level.
class PopupLose final : public UIBasePanel {
public:
    static constexpr const char* Id = "PopupLose";
    static constexpr const char* TemplatePath = "UI/Popups/PopupLose";
    static void BuildTemplate(engine::GameObject& root);
    void OnRetry();
    engine::Text* flowersLabel() const { return flowersLabel_; }

protected:
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken) override { co_return; }
    engine::Task<> TransitionOutAsync(engine::CancellationToken) override { co_return; }

private:
    engine::Text* flowersLabel_ = nullptr;
    bool retried_ = false;
};

struct GamePanels {
    // Registers the four panel templates under their resource paths.
    static void RegisterTemplates();
};

}  // namespace Kestro::UI
