/*
 * Runs the game's flow as coroutines started from state-change events. Load subscribes the
 * handlers, OnGameStateChanged picks a flow and lets it go without waiting, and the flow then
 * works through the shared Core objects: curtain, panels, controller, ads and audio. Because a
 * flow spans many frames, the controller can vanish while one is waiting, so it is held through a
 * Ref and tested again after its asynchronous work. LoadSceneAsync replaces the controller, while
 * replay and next reset the one already there.
 */
#include "ui/flow/GameFlowService.h"

#include <fmt/format.h>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/effects/EffectService.h"
#include "framework/logging/QLogger.h"
#include "framework/neighbours/ILiveService.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/task/TaskExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Analytics.h"

namespace Kestro {

using namespace Kestro::Services;

// Keeps a plain pointer to the UI service and binds both handlers to this object, so the service
// must stay alive as long as flows use it.
void GameFlowService::Load() {
    _uiService = &Core::UI();
    IServiceEventBusExtensions::EventSubscribe<EngineSceneLoadedEvent>(
        this, EventAction<EngineSceneLoadedEvent>::Bind<&GameFlowService::OnSceneLoaded>(this));
    IServiceEventBusExtensions::EventSubscribe<GameStateChangedEvent>(
        this, EventAction<GameStateChangedEvent>::Bind<&GameFlowService::OnGameStateChanged>(this));
}

void GameFlowService::OnSceneLoaded(EngineSceneLoadedEvent e) {
    QLogger::LogNotice("GameFlowSystem.OnSceneLoaded activeScene " + e.sceneName);
}

void GameFlowService::OnGameStateChanged(GameStateChangedEvent e) {
    // Each flow runs on by itself over the next frames; the handler returns at once.
    switch (e.currentState) {
        case GameState::HOME:
            LoadSceneAsync("Home", DataShortcut::HomeBuilding().TotalCollectedPeta > 0 ? "PanelBuilding" : "Home", e)
                .Forget();
            break;
        case GameState::GAME: LoadSceneAsync("Game", "Game", e).Forget(); break;
        case GameState::PLAYING: {
            // Current() counts from 0 and the event name from 1 with three digits: 0 is sent as
            // start_level_001 and 100 as start_level_101. Levels past that send nothing.
            int current = DataShortcut::Level().Current();
            if (current >= 0 && current <= 100)
                Core::Analytic().LogEvent(fmt::format("start_level_{:03}", current + 1),
                                          std::vector<AnalyticParameter>{});
            break;
        }
        case GameState::WIN: WinGameAsync().Forget(); break;
        case GameState::LOSE: LoseGameAsync().Forget(); break;
        case GameState::REPLAY:
            if (e.previousState != GameState::PLAYING) {
                QLogger::LogNotice(std::string("Replay ignored: asked for in state ") + ToString(e.previousState));
                break;
            }
            ReplayGameAsync().Forget();
            break;
        case GameState::NEXT: NextGameAsync().Forget(); break;
        default: break;
    }
}

// The parameters are taken by value because the handler returns while this still runs; references
// to its strings or event would dangle after the first wait.
engine::Task<> GameFlowService::LoadSceneAsync(std::string sceneName, std::string panel, GameStateChangedEvent e) {
    auto token = IServiceTaskExtensions::GetDestroyCancellationToken(this);
    // Keeps the scene work out of the event handler's own call.
    co_await engine::NextFrame();
    co_await Core::ShowTransitionAsync();
    // Read before the load, since afterwards the active scene is the new one. It names the panels
    // to unload and decides whether a load is needed at all.
    std::string previousScene = engine::SceneManager::GetActiveScene().Name();
    QLogger::LogNotice("scene " + sceneName + " in state " + ToString(e.currentState));
    QLogger::LogNotice(std::string("Unload previous state panels ") + ToString(e.previousState));
    // The teardown goes from user to used: the controller first, then the pooled objects, then the
    // panels. Unused assets are released only after that, when these no longer hold on to them.
    if (BaseController* old = Core::Controller()) co_await old->UnloadAsync();
    Core::ScenePool().ClearAll(true);
    engine::Task<> unload = _uiService->UnloadPanelsAsync(previousScene, token);
    co_await unload;
    Core::SetController(nullptr);
    engine::Resources::UnloadUnusedAssets();
    Core::Fx().Warmup(e.currentState);
    QLogger::LogNotice("Loading scene " + sceneName);
    // When the scene is already active it stays loaded, and just its panels and controller go
    // through the cycle again.
    if (previousScene != sceneName) {
        // Named first: temporaries inside a co_await expression are not safe with this compiler.
        engine::Task<> load = engine::ToTask(engine::SceneManager::LoadSceneAsync(sceneName), token);
        co_await load;
    }
    if (auto* loaded = engine::SceneManager::FindObjectOfType<BaseController>()) loaded->PrepareLoad();
    engine::Task<> panels = _uiService->LoadPanelsAsync(sceneName, token);
    co_await panels;

    // Looked up afresh, because loading the panels took time in which the object found above may
    // have gone.
    BaseController* controller = engine::SceneManager::FindObjectOfType<BaseController>();
    engine::Ref<BaseController> controllerRef(controller);
    if (controller != nullptr) {
        Core::SetController(controller);
        // Marked as not initialized for as long as LoadAsync runs; the flag is set again only if
        // the controller still exists afterwards.
        controller->SetIsInitialized(false);
        co_await controller->LoadAsync();
        if (controllerRef) controllerRef->SetIsInitialized(true);
    }
    Kestro::Audio::PresetAudios::PlayMusic(e.currentState);
    co_await engine::Delay(0.5f);
    // Not awaited, so the panel opens while the banner is settled and the curtain lifts.
    _uiService->ShowPanelAsync(panel, nullptr).Forget();
    const auto& ads = DataShortcut::Ads();
    // The banner needs ads both enabled and not removed. Otherwise it is closed, which also clears
    // one left over from the previous scene.
    if (!ads.isAdsRemoved && ads.enableAds)
        Core::ShowPanel("PanelBannerAds", nullptr);
    else
        Core::ClosePanel("PanelBannerAds");
    co_await Core::CloseTransitionAsync();
    // The curtain is awaited first here, so the controller becomes active only once the scene is
    // in view.
    if (controllerRef) controllerRef->Activate();
    if (e.currentState == GameState::GAME) Core::Play();
}

engine::Task<> GameFlowService::WinGameAsync() {
    auto token = IServiceTaskExtensions::GetDestroyCancellationToken(this);
    co_await engine::Delay(0.25f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    Kestro::Audio::PresetAudios::PlayVictory();
    Kestro::Audio::PresetAudios::StopMusic();
    co_await engine::Delay(0.25f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    auto& levelData = DataShortcut::Level();
    // Taken before CompleteLevel, so the reports below name the level just won: Current() at 4
    // gives win_level_005 and completed_level_5.
    int level = levelData.Current() + 1;
    if (levelData.Current() >= 0 && levelData.Current() <= 99)
        Core::Analytic().LogEvent(fmt::format("win_level_{:03}", level), std::vector<AnalyticParameter>{});
    if (level >= 1 && level <= 20) engine::sdk::Attribution::SendEvent(fmt::format("completed_level_{}", level), {});
    engine::sdk::Attribution::SendEvent("af_achieved_level", {{"level", std::to_string(level)}});
    levelData.CompleteLevel();
    // Saved before the popup opens, so the win is kept even if the game is closed while "Win" is
    // showing.
    DataShortcut::Save();
    QLogger::CrashReportSetKey("current_level", std::to_string(level));
    Core::ShowPanel("Win", nullptr);
}

engine::Task<> GameFlowService::LoseGameAsync() {
    Kestro::Audio::PresetAudios::StopMusic();
    Core::Ads().ShowInterstitial();
    Kestro::Services::ServiceContainer::Get<Kestro::Services::ILiveService>().LostLive();
    // Nothing follows this wait, but the function needs a co_await or co_return to be a coroutine
    // at all.
    co_await engine::NextFrame();
}

engine::Task<> GameFlowService::ReplayGameAsync() {
    Core::Ads().ShowInterstitial();
    co_await Core::ShowTransitionAsync();
    if (BaseController* controller = Core::Controller()) {
        // ResetAsync may outlast the controller; the Ref tells whether it can still be activated.
        // With no controller the flow still lifts the curtain and plays.
        engine::Ref<BaseController> ref(controller);
        co_await controller->ResetAsync();
        if (ref) ref->Activate();
    }
    // Not awaited, unlike in LoadSceneAsync: play starts while the curtain is still lifting.
    Core::CloseTransitionAsync().Forget();
    Core::Play();
}

engine::Task<> GameFlowService::NextGameAsync() {
    co_await Core::ShowTransitionAsync();
    engine::Resources::UnloadUnusedAssets();
    // Closed only once the curtain is down, so the player does not see the popup go.
    Core::ClosePanel("Win");
    if (BaseController* controller = Core::Controller()) {
        engine::Ref<BaseController> ref(controller);
        co_await controller->ResetAsync();
        if (ref) ref->Activate();
    }
    Core::CloseTransitionAsync().Forget();
    Core::Play();
    // WinGameAsync stopped the music, so it has to be started again here; a replay does not stop
    // it. GAME asks for the same music as the first load of the game scene.
    Kestro::Audio::PresetAudios::PlayMusic(GameState::GAME);
}

}  // namespace Kestro
