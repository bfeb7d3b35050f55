#pragma once
// "Loading": the screen of the start scene. It registers and shows itself when the scene starts,
// loads the panels that stay across scenes, waits a while for the remote configuration, the ad
// service and, when wanted, an app-open ad, fills its bar, counts the start and sets GAME. The
// game flow's unloading of the start scene's panels then takes it away.
//
// Its waits are measured in real (unscaled) time: the ad service's consent step stops the game
// clock, and a consent that never answers must not hold the player here.
#include <memory>
#include <string>

#include "platform/async/Cancellation.h"
#include "ui/panels/UIBasePanel.h"

namespace engine {
class SkeletonGraphic;
}

namespace Kestro::UI {

class UISlider;

class UIPanelLoading final : public UIBasePanel, public IAttachedScenePanel {
public:
    static constexpr const char* Id = "Loading";
    static constexpr const char* TemplatePath = "UI/Panels/Loading";
    static constexpr int SortingOrder = 1;
    // The bar's first run, and the run that fills the rest once the waits are over.
    static constexpr float SlowFill = 8.0f;
    static constexpr float FastFill = 1.0f;
    // Both waits together end this long after they start, whatever the services report.
    static constexpr float WaitLimit = 8.0f;
    static constexpr float FirstDelay = 0.001f;
    static constexpr float EndDelay = 0.5f;
    static constexpr float TitleShowLength = 1.0f;
    static constexpr float TitleIdleLength = 2.0f;

    UISlider* _slider = nullptr;
    engine::SkeletonGraphic* _titleAnimation = nullptr;
    std::string _showTitleAnimation = "title_show";
    std::string _idleTitleAnimation = "title_idle";

    // The background, the title with its logo and animation, and the bar.
    static void BuildTemplate(engine::GameObject& root);

    // Registers with the UI service and shows itself once its scene has started.
    void Start() override;
    // Stops the game when the title animation or the bar is not wired.
    void Init(const std::string& id) override;
    // The first scene of the build, whichever is active.
    std::string pAttachedSceneId() const override;
    // The waits and the bar, then GAME; started once the panel is shown. The opened-game count
    // it adds to stops at the largest int. Ends early, doing nothing more, when the panel goes.
    engine::Task<> HandleLoading();

protected:
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
    void OnAfterFocus() override;

private:
    // Made for the bar and the first wait; never cancelled.
    std::shared_ptr<engine::CancellationTokenSource> progressCts_;
};

}  // namespace Kestro::UI
