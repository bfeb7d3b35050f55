/*
 * Brings the game's services to life and then picks the first game state from the active scene.
 * Registering a service also creates it, so the order of the calls in Init is the order in which
 * services start, and a later one can rely on those above it. Services that are scene components
 * go through the two helper templates, which keep their objects across scene loads. The resource
 * templates copied in Init must already be registered, which RegisterGameContent does for the
 * definition and data containers. AfterSceneLoaded reaches the UI and the states through Core, so
 * it has to follow Init.
 */
#include "startup/Bootstrap.h"

#include <string>

#include "ads/analytics/AnalyticService.h"
#include "ads/focus/AppFocusService.h"
#include "ads/native/NativePluginService.h"
#include "ads/networks/NetworkAdapters.h"
#include "ads/remote/RemoteService.h"
#include "ads/services/AdService.h"
#include "ads/services/DummyAdService.h"
#include "features/currency/CurrencyServices.h"
#include "features/dailyreward/DailyRewardService.h"
#include "features/dailytarget/DailyTargetService.h"
#include "features/homebuilding/HomeBuildingService.h"
#include "features/lives/LiveService.h"
#include "features/luckywheel/LuckyWheelService.h"
#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataService.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/effects/EffectService.h"
#include "framework/logging/LogEngineService.h"
#include "framework/logging/QLogger.h"
#include "framework/performance/PerformanceService.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/cache/CacheService.h"
#include "framework/services/coroutine/CoroutineService.h"
#include "framework/services/engine/EngineService.h"
#include "framework/services/gamestate/GameStateService.h"
#include "framework/services/input/InputEngineService.h"
#include "framework/services/levelchest/LevelChestService.h"
#include "framework/services/task/TaskService.h"
#include "framework/services/time/EngineTimeService.h"
#include "framework/services/timeevent/TimeEventService.h"
#include "framework/services/vibration/VibrationService.h"
#include "platform/async/TaskRunner.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Application.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "ui/flow/GameFlowService.h"
#include "ui/services/UIService.h"

using namespace Kestro::Services;

namespace {

// A new object that survives scene loads, holding the service component.
template <class R, class I>
void RegisterSceneObject(const std::string& objectName) {
    auto* object = engine::GameObject::Create(objectName);
    engine::SceneManager::DontDestroyOnLoad(object);
    I* component = object->AddComponent<I>();
    // The container is handed a component that already exists instead of making one itself, so the
    // service and its scene object are one and the same.
    ServiceContainer::RegisterServiceInstance<R, I>(component);
}

// A copy of the template at the resource path, renamed and kept across scene loads; its service
// component is what gets registered.
template <class T>
void RegisterFromResource(const std::string& path, const std::string& objectName) {
    const engine::Template* source = engine::Resources::LoadTemplate(path);
    // Without the template nothing can be registered, so the exception ends Init here and names
    // the path that was not found.
    if (source == nullptr) throw engine::Exception("Missing resource '" + path + "'");
    engine::GameObject* copy = engine::Instantiate(*source);
    copy->SetName(objectName);
    engine::SceneManager::DontDestroyOnLoad(copy);
    // The component is looked up, not added: the template has to bring it, as the builders in
    // RegisterGameContent do with AddComponent.
    T* component = copy->GetComponent<T>();
    if (component == nullptr) throw engine::Exception("Resource '" + path + "' has no service component");
    ServiceContainer::RegisterServiceInstance<T, T>(component);
}

}  // namespace

void Bootstrap::InitTaskLoop() { engine::TaskRunner::InstallIntoCurrentLoop(); }

void Bootstrap::Init() {
    ServiceContainer::RegisterService<ITaskService, TaskService>();
    ServiceContainer::RegisterService<ICoroutineService, CoroutineService>();
    ServiceContainer::RegisterService<ICacheService, CacheService>();
    ServiceContainer::RegisterService<ILogEngineService, LogEngineService>();
    ServiceContainer::RegisterService<IInputService, InputEngineService>();
    ServiceContainer::RegisterService<ITimeService, EngineTimeService>();
    RegisterSceneObject<IEngineService, EngineService>("EngineService");
    ServiceContainer::RegisterService<GlobalPrefabPoolService>();
    ServiceContainer::RegisterService<ScenePrefabPoolService>();
    RegisterSceneObject<AppFocusService, AppFocusService>("AppFocusService");
    ServiceContainer::RegisterService<IVibrationService, VibrationService>();
    ServiceContainer::RegisterService<ITimeEventService, TimeEventService>();
    ServiceContainer::RegisterService<PerformanceService>();
    // Reached from the framework's records under the interfaces the framework declares, and from
    // the upper layers under their own class.
    ServiceContainer::RegisterServiceUnderBoth<IAnalyticService, AnalyticService>();
    ServiceContainer::RegisterServiceUnderBoth<IRemoteService, RemoteService>();
    ServiceContainer::RegisterService<NativePluginService>();
    // The template behind this path calls LoadDefinitions while it is built, so the definitions
    // are loaded before the data container on the next line is copied. Swapping the two would
    // create DataService first.
    RegisterFromResource<DefinitionService>("Containers/DefinitionContainer", "[Definitions]");
    RegisterFromResource<DataService>("Containers/DataContainer", "[Data]");
    RegisterFromResource<Kestro::Audio::AudioService>("AudioService", "[AudioService]");
    ServiceContainer::RegisterService<Kestro::DailyReward::DailyRewardService>();
    ServiceContainer::RegisterService<LevelChestService>();
    ServiceContainer::RegisterService<Kestro::LuckyWheel::LuckyWheelService>();
    ServiceContainer::RegisterService<Kestro::DailyTarget::DailyTargetService>();
    ServiceContainer::RegisterService<CurrencyServices>();
    ServiceContainer::RegisterService<HomeBuildingService>();
    // The game flow reaches it under the framework's interface.
    ServiceContainer::RegisterServiceUnderBoth<ILiveService, LiveService>();
    ServiceContainer::RegisterService<IGameStateService, GameStateService>();
    ServiceContainer::RegisterServiceUnderBoth<Kestro::UI::IUIService, Kestro::UI::UIService>();
    ServiceContainer::RegisterService<EffectService>();
    ServiceContainer::RegisterService<Kestro::GameFlowService>();
    // Exactly one class is registered as IAdService, so code that asks for the interface does not
    // need to know which environment it runs in.
    if (engine::Application::IsDevelopment())
        ServiceContainer::RegisterService<IAdService, DummyAdService>();
    else {
        // The adapters come first because registering AdService creates it, and they have to be in
        // place by then.
        Kestro::Ads::RegisterNetworkAdapters();
        ServiceContainer::RegisterService<IAdService, AdService>();
    }

    // The subscription is given a bare pointer, so the object must outlive this call; being
    // static, it lives until the program ends.
    static AdsLogTracking tracking;
    // Core::Ads needs the ad service, so this has to stay below both branches that register one.
    Core::Ads().SubscribeAdCallbacks(&tracking);
    QLogger::Log("Bootstrap initialized");
}

void Bootstrap::AfterSceneLoaded() {
    QLogger::Log("Bootstrap change state");
    const std::string& scene = engine::SceneManager::GetActiveScene().Name();
    // The loading screen of the start scene loads the shadow and the Global panels (the curtain,
    // the reward fly-in); a start in another scene has no loading screen, so they load here.
    if (scene != "Bootstrap") Core::UI().LoadAdditional();
    // The three names match the scenes registered in RegisterGameContent. A scene with another
    // name sets no state here, though the panels above are still loaded for it.
    if (scene == "Bootstrap")
        Core::Loading();
    else if (scene == "Home")
        Core::Home();
    else if (scene == "Game")
        Core::Game();
}
