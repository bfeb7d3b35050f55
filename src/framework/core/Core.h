#pragma once
// The facade through which screens, controllers and services reach the services, the game state,
// the scene controller and the panels. Every getter resolves from the container on each call.
//
// Services of the layers above the framework are reached through the interfaces the framework
// declares for them (IUIService, IAdService, IAnalyticService). Where a run may be without one
// (a test of a screen or of the board alone), the sounds, the screens, the ads, analytics and the
// scene pool answer with their null service (NullAudioService, NullUIService, NullAdService,
// NullAnalyticService, NullPrefabPoolService), so callers just call. The few getters of an upper class
// (Live, HomeController) are templates, resolved where that class is known. The game scene's
// controller is GameController::Current(), in the gameplay layer.
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/IAudioService.h"
#include "framework/core/BaseController.h"
#include "framework/data/RewardData.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/neighbours/IAdService.h"
#include "framework/neighbours/IAnalyticService.h"
#include "framework/neighbours/IUIService.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/gamestate/GameStateService.h"

namespace Kestro::Services {
class IEventBusService;
class ICacheService;
class ITimeService;
class IPrefabPoolService;
class PerformanceService;
class EffectService;
class LiveService;
}  // namespace Kestro::Services
namespace Kestro::UI {
class UIObtainRewardPanel;
}

class Core {
public:
    // ScenePool, Ads, Analytic, Audio and UI answer their null service when none is registered; the
    // others throw engine::Exception ("No service of type ..."). None is ever null. Keep no reference
    // past the container's Dispose.
    static Kestro::Services::IEventBusService& Event();
    static Kestro::Services::ICacheService& Cache();
    static Kestro::Services::ITimeService& Time();
    static Kestro::Services::IPrefabPoolService& GlobalPool();
    static Kestro::Services::IPrefabPoolService& ScenePool();
    static Kestro::Services::PerformanceService& Performance();
    static Kestro::Services::IAdService& Ads();
    static Kestro::Services::IAnalyticService& Analytic();
    static Kestro::Audio::IAudioService& Audio();
    static Kestro::Services::IGameStateService& State();
    static Kestro::UI::IUIService& UI();
    static Kestro::Services::DefinitionService& Definition();
    static Kestro::Services::EffectService& Fx();
    template <class T = Kestro::Services::LiveService>
    static T& Live() {
        return Kestro::Services::ServiceContainer::Get<T>();
    }
    template <class T>
    static T& Get() {
        return Kestro::Services::ServiceContainer::Get<T>();
    }

    // Game state changes (GameStateService::ChangeState): the state already current changes nothing, and
    // nothing is fired.
    static void Loading();
    static void Home();
    static void Game();
    static void Play();
    static void Win();
    static void Replay();
    static void Next();

    // The scene's controller, held weakly: Controller() is null when none was set or its scene is gone, and
    // HomeController<T>() also when it is not a T.
    static void SetController(BaseController* controller);
    static BaseController* Controller();
    template <class T>
    static T* HomeController() {
        return dynamic_cast<T*>(Controller());
    }

    static const Kestro::Definition::BaseDefinitionData<>* GetRewardDefinition(const RewardData& rewardData);

    // Forwarded to the UI service; an unknown key is the UI service's to report.
    static void ShowPanel(const std::string& panelKey, std::shared_ptr<Kestro::UI::PanelArgs> args = nullptr);
    static void ClosePanel(const std::string& panelKey);
    static void ShowPopup(const std::string& popupKey, std::shared_ptr<Kestro::UI::PanelArgs> args = nullptr);
    // APPEND waits in a queue while any popup is open; HISTORY closes the popup it covers, which comes back
    // once this one closes.
    static void ShowPopupAppend(const std::string& popupKey);
    static void ShowPopupHistory(const std::string& popupKey);
    // The message popup with a title and text, in the given mode.
    static void ShowMessage(const std::string& title, const std::string& message,
                            Kestro::UI::ShowMode mode = Kestro::UI::ShowMode::HISTORY);
    static void ShowNoAdsAvailable();
    // End once the transition panel is shown, or closed.
    static engine::Task<> ShowTransitionAsync();
    static engine::Task<> CloseTransitionAsync();

    // The reward fly-in aimed at the screen T (a panel class that names reward targets): credits
    // the rewards and flies them to T's widgets; ends once the overlay has closed. Panel is the
    // overlay class of the UI layer; callers include ui/reward/UIObtainRewardPanel.h. Without a
    // registered overlay the rewards are credited at once and an error is logged.
    template <class T, class Panel = Kestro::UI::UIObtainRewardPanel>
    static engine::Task<> ShowObtainRewardPanelAsync(std::vector<RewardData> rewards) {
        Panel* panel = UI().template Get<Panel>();
        if (panel == nullptr) {
            Panel::ClaimWithoutOverlay(rewards);
            co_return;
        }
        panel->Show(nullptr);
        engine::Task<> run = panel->template PlayAsync<T>(std::move(rewards));
        co_await run;
    }
    template <class T, class Panel = Kestro::UI::UIObtainRewardPanel>
    static void ShowObtainRewardPanel(std::vector<RewardData> rewards) {
        ShowObtainRewardPanelAsync<T, Panel>(std::move(rewards)).Forget();
    }
};
