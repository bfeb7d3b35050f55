#pragma once
// The screen over the board while a level is played: the level, the four booster buttons, the
// coin counter, the pause button, the stage hint and the hard-level warning. It spends boosters
// when their buttons are pressed and introduces a booster on the level it becomes available.
#include <functional>
#include <string>

#include "framework/data/RecordEvents.h"
#include "framework/definitions/EconomyDefinitions.h"
#include "framework/services/gamestate/GameState.h"
#include "gameplay/controller/IGamePanel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class SkeletonGraphic;
class Text;
class Transform;
}  // namespace engine

class GameController;

namespace Kestro::UI {

class UICurrency;

// One booster's button: locked (with the level it unlocks at), the count held, or its price.
class UIBooster final : public engine::Behaviour, public IRewardTarget {
public:
    engine::Button* _clickHandler = nullptr;
    engine::Animator* _animator = nullptr;
    std::string _collectedAnimation = "Booster_Collected";
    engine::Transform* m_PanelActivated = nullptr;
    engine::GameObject* _panelQuantity = nullptr;
    engine::Text* _labelQuantity = nullptr;
    engine::GameObject* _panelPrice = nullptr;
    engine::Text* _labelPrice = nullptr;
    engine::Transform* m_PanelLocked = nullptr;
    engine::Text* m_LabelLevelUnlock = nullptr;

    static constexpr float CollectedLength = 0.3f;

    void Awake() override;
    void Init(BoosterType boosterType);
    // Reads the count held and the lock again, then renders.
    void UpdateStatus();
    void Update() override;

    // A flown-in booster arrives: one more shown, the saved count comes with the last.
    engine::Transform* GetRewardTargetTransform() override;
    void OnRewardReachedTarget(int rewardAmount) override;
    void OnLastRewardReachedTarget() override;
    void Appear() override {}

    bool IsLocked() const { return _isLocked; }
    BoosterType Type() const { return _boosterType; }
    int CurrentQuantity() const { return _currentQuantity; }
    const Kestro::Definition::BoosterDefinitionData* Definition() const { return _definition; }

private:
    void Render();

    bool _isLocked = false;
    BoosterType _boosterType = BoosterType::UNDO;
    int _currentQuantity = 0;
    const Kestro::Definition::BoosterDefinitionData* _definition = nullptr;
};

// "Game".
class UIPanelGame final : public UIBasePanel, public Main::Scripts::Gameplay::IGamePanel, public IContainRewardTarget {
public:
    static constexpr const char* Id = "Game";
    static constexpr const char* TemplatePath = "UI/Panels/Game";
    static constexpr const char* ShowState = "PanelGame_Show";
    static constexpr float ShowLength = 0.5f;
    static constexpr float WarningAlpha = 0.9f;
    static constexpr float WarningFade = 0.5f;
    // The warning skeletons' authored animations.
    static constexpr float WarningShowLength = 1.2f;
    static constexpr float WarningEndLength = 0.8f;

    engine::Animator* m_Animator = nullptr;
    engine::Button* m_BtnSetting = nullptr;
    UIBooster* m_BoosterUndo = nullptr;
    UIBooster* m_BoosterMoreSlot = nullptr;
    UIBooster* m_BoosterShuffle = nullptr;
    UIBooster* m_BoosterMagnet = nullptr;
    UICurrency* m_PanelCoin = nullptr;
    engine::Text* m_LblLevel = nullptr;
    engine::GameObject* m_FrameDifficult = nullptr;
    engine::Image* m_WarningHardLevel = nullptr;
    engine::SkeletonGraphic* m_SkeletalWarningFrame = nullptr;
    engine::SkeletonGraphic* m_SkeletalWarningSymbol = nullptr;
    engine::Transform* m_PanelTutorial = nullptr;
    engine::Text* m_LabelTutorial = nullptr;
    const int _showAnimation = engine::Animator::StringToHash(ShowState);

    // The object name of a booster's button, as the template names it.
    static std::string ButtonName(BoosterType type);
    static void BuildTemplate(engine::GameObject& root);

    void Init(const std::string& id) override;
    void Setup();
    bool ShowTutorial() override;
    void ShowWarningHardLevel() override;
    void HideFrameDifficult() override;
    void FadeOut() override;
    void FadeIn() override;
    // Offers a slot while one can be bought, else the lose popup.
    void OnTrayFull(bool slotForSale) override;

    UIBooster* Booster(BoosterType type) const;
    using IContainRewardTarget::GetRewardTarget;
    IRewardTarget* GetRewardTarget(CurrencyType key) override;
    IRewardTarget* GetRewardTarget(BoosterType key) override;

    void HandleOnGameStateChanged(Kestro::Services::GameStateChangedEvent e);
    void HandleOnChangedBooster(BoosterChangedEvent e);

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void SettingOnClick();
    void UndoOnClicked();
    void MoreSlotsOnClicked();
    void ShuffleOnClicked();
    void MagnetOnClicked();
    void UseBooster(UIBooster* button, bool (::GameController::*use)());
    void Listen(bool on);
    void WarningFadeOut();
    void WarningHide();

    engine::Tween warningFade_;
};

struct GamePanels {
    // Registers the game scene's panel templates under their resource paths.
    static void RegisterTemplates();
};

}  // namespace Kestro::UI
