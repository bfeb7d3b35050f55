#pragma once
// The game scene's screens, as plain as they can be while doing what the level controller and the
// game flow rely on: the in-game panel with its booster buttons, the win panel, and the
// out-of-space and lose popups. Each is a full-screen overlay canvas built in code and registered
// with the UI service under its id; taps reach their buttons through the pointer path.
#include <functional>
#include <memory>
#include <string>

#include "framework/definitions/EconomyDefinitions.h"
#include "framework/neighbours/IUIService.h"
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

class UIService;

// A panel built in code: shown and closed at once, its object active while it is open.
class UIBasePanel : public engine::Behaviour, public IPanel {
public:
    bool pIsPopup() const override { return isPopup_; }
    bool pIsOpen() const override { return open_; }
    engine::GameObject* pSceneObject() override { return gameObject(); }
    engine::CanvasGroup* pCanvasGroup() override { return group_; }
    const std::string& pId() const override { return id_; }
    std::shared_ptr<PanelArgs> pArgs() const override { return args_; }
    void SetpArgs(std::shared_ptr<PanelArgs> args) override { args_ = std::move(args); }
    engine::Task<> ShowAsync(std::shared_ptr<PanelArgs> args) override;
    engine::Task<> CloseAsync(bool instant) override;
    // Shows the panel under its own id through the UI service.
    void Show(std::shared_ptr<PanelArgs> args);

    // The panel's canvas, sort order and, for a popup, the full-screen shadow that takes every
    // touch the popup's buttons do not.
    void Build(std::string id, bool popup, int sortingOrder);
    engine::RectTransform* Root() const { return root_; }
    // A button anchored at a point of the screen (0..1 each way), with its label.
    engine::Button* AddButton(const std::string& name, const std::string& label, engine::Vector2 anchor,
                              engine::Vector2 size, std::function<void()> onClick);
    engine::Text* AddText(const std::string& name, engine::Vector2 anchor, engine::Vector2 size);
    engine::Button* FindButton(const std::string& name) const;

protected:
    virtual void OnOpened() {}
    virtual void OnClosed() {}

    engine::GameObject* AddChild(const std::string& name, engine::Vector2 anchor, engine::Vector2 size);

private:
    std::string id_;
    bool isPopup_ = false;
    bool open_ = false;
    std::shared_ptr<PanelArgs> args_;
    engine::RectTransform* root_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
};

// "Game": the level, the stage's tutorial, the hard-level warning and the four booster buttons.
class UIPanelGame final : public UIBasePanel, public Main::Scripts::Gameplay::IGamePanel {
public:
    static constexpr const char* Id = "Game";
    static std::string ButtonName(BoosterType type);

    void Setup();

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
    void OnOpened() override;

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
    void Setup();
    void OnClaim();
    const std::shared_ptr<engine::Texture2D>& Picture() const { return picture_; }

protected:
    void OnOpened() override;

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
    void Setup();
    void OnBuy();
    void OnCloseClicked();
    // The more-slots booster's price.
    static Kestro::Definition::Price SlotPrice();

protected:
    void OnOpened() override;

private:
    engine::Text* priceLabel_ = nullptr;
};

// "PopupLose": the flowers of the attempt, and a retry of the level.
class PopupLose final : public UIBasePanel {
public:
    static constexpr const char* Id = "PopupLose";
    void Setup();
    void OnRetry();
    engine::Text* flowersLabel() const { return flowersLabel_; }

protected:
    void OnOpened() override;

private:
    engine::Text* flowersLabel_ = nullptr;
    bool retried_ = false;
};

struct GamePanels {
    // Builds the four panels under the UI service's root and registers them, once per run.
    static void Register(UIService& ui);
};

}  // namespace Kestro::UI
