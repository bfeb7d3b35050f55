/*
 * Connects the engine's frame loop and application notifications to the event bus, and carries out
 * the quit. Load registers the notification handlers and puts static callbacks into the player
 * loop; from then on the engine calls in and the handlers fire events through ServiceCache. A quit
 * request runs in one pass: ask the listeners, announce the quit, mark the scene objects for
 * destruction, stop listening, restore the loop and dispose the container. That order matters,
 * because the callbacks need a live bus for as long as they are installed.
 */
#include "framework/services/engine/EngineService.h"

#include <algorithm>

#include "framework/logging/Log.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace Kestro::Services {

using namespace Kestro::TimeHandler;

engine::CancellationToken EngineService::GetDestroyCancellationToken() {
    return engine::GetCancellationTokenOnDestroy(this);
}

// Meant to run once. The notification part is guarded by listening_, but a second pass over the
// loop would add a second set of steps and fire the time events twice.
void EngineService::Load() {
    SubscribeApplicationStateEvents();
    SubscribeLoopEvents();
}

// Counts only while AppQuitRequestedEvent is being delivered: the flag is set just before that
// fire and read just after it. Once quitting is set, clearing it stops nothing.
void EngineService::CancelAppQuit() { wantsToQuit = false; }

// ---- the frame loop ----

engine::LoopStep EngineService::InsertLoopSubSystem(std::function<void()> callback, std::type_index markerType,
                                                    engine::LoopStep phase, int index) {
    // A reference into phase, which is the caller's step moved in by value; its entries are moved
    // out below and the list is then replaced.
    auto& old = phase.subSteps;
    // An index past the end appends, so callers may pass i + 2 or j + 1 without checking the
    // length.
    index = std::clamp(index, 0, static_cast<int>(old.size()));
    std::vector<engine::LoopStep> steps;
    steps.reserve(old.size() + 1);
    for (int i = 0; i < index; ++i) steps.push_back(std::move(old[static_cast<size_t>(i)]));
    engine::LoopStep hook;
    hook.type = markerType;
    hook.update = std::move(callback);
    // Read from steps because the entry in old has been moved from by now. With steps A, B, C and
    // index 2 the result is A, B, hook, C, and the hook takes B's condition.
    hook.loopCondition = index > 0 ? steps.back().loopCondition : nullptr;
    steps.push_back(std::move(hook));
    for (size_t i = static_cast<size_t>(index); i < old.size(); ++i) steps.push_back(std::move(old[i]));
    phase.subSteps = std::move(steps);
    return phase;
}

void EngineService::SubscribeLoopEvents() {
    using engine::PlayerLoop;
    namespace Loop = engine::Loop;
    // A local copy: the edits below have no effect until SetCurrent installs the whole loop at the
    // end.
    engine::LoopStep loop = PlayerLoop::Current();
    for (auto& phase : loop.subSteps) {
        if (phase.Is<Loop::Frame>()) {
            // Inserting at the index of the script step pushes that step back by one, so the time
            // events go out before the scripts update. A phase without the step is left as it is.
            int i = PlayerLoop::IndexOf<Loop::ScriptsUpdate>(phase);
            if (i >= 0)
                phase = InsertLoopSubSystem(&OnEngineUpdate, typeid(EngineServiceLoopUpdateHook), std::move(phase), i);
        } else if (phase.Is<Loop::LateFrame>()) {
            int i = PlayerLoop::IndexOf<Loop::ScriptsLateUpdate>(phase);
            if (i >= 0)
                phase = InsertLoopSubSystem(&OnEnginePostLateUpdate, typeid(EngineServiceLoopPostUpdateHook),
                                            std::move(phase), i);
        } else if (phase.Is<Loop::FixedFrame>()) {
            int i = PlayerLoop::IndexOf<Loop::ScriptsFixedUpdate>(phase);
            if (i >= 0) {
                // The hook takes place i and moves the scripts' fixed update to i + 1, so i + 2
                // below is the place right behind the scripts. With i = 3 the hook stands at 3,
                // the scripts at 4 and the pre-collisions step at 5.
                phase = InsertLoopSubSystem(&OnEngineFixedUpdate, typeid(EngineServiceLoopFixedUpdateHook),
                                            std::move(phase), i);
                phase = InsertLoopSubSystem(&OnEnginePreCollisionsUpdate,
                                            typeid(EngineServiceLoopPreCollisionsUpdateHook), std::move(phase), i + 2);
            }
            // Searched only now, because the two insertions above shift the steps behind them. If
            // the step is found at 8, the post-collisions step goes to 9 and the post-fixed step
            // to 10.
            int j = PlayerLoop::IndexOf<Loop::EndOfFixedStep>(phase);
            if (j >= 0) {
                phase = InsertLoopSubSystem(&OnEnginePostCollisionsUpdate,
                                            typeid(EngineServiceLoopPostCollisionsUpdateHook), std::move(phase), j + 1);
                phase = InsertLoopSubSystem(&OnEnginePostFixedUpdate, typeid(EngineServiceLoopPostFixedUpdateHook),
                                            std::move(phase), j + 2);
            }
        }
    }
    PlayerLoop::SetCurrent(std::move(loop));
}

// The bus is fetched again for every fire: a handler may have replaced the container.
void EngineService::OnEngineUpdate() {
    // Fire returns after its handlers have run, so every pre-update handler is done before the
    // first update handler starts.
    ServiceCache::EventBus().Fire(TimePreUpdateEvent(engine::Time::DeltaTime()));
    ServiceCache::EventBus().Fire(TimeUpdateEvent(engine::Time::DeltaTime()));
}
void EngineService::OnEnginePostLateUpdate() {
    ServiceCache::EventBus().Fire(TimePostUpdateEvent(engine::Time::DeltaTime()));
}
void EngineService::OnEngineFixedUpdate() {
    // The fixed events carry the fixed step's delta, not the frame's.
    ServiceCache::EventBus().Fire(TimePreFixedUpdateEvent(engine::Time::FixedDeltaTime()));
    ServiceCache::EventBus().Fire(TimeFixedUpdateEvent(engine::Time::FixedDeltaTime()));
}
void EngineService::OnEnginePreCollisionsUpdate() {
    ServiceCache::EventBus().Fire(TimePreCollisionsUpdateEvent(engine::Time::FixedDeltaTime()));
}
void EngineService::OnEnginePostCollisionsUpdate() {
    ServiceCache::EventBus().Fire(TimePostCollisionsUpdateEvent(engine::Time::FixedDeltaTime()));
}
void EngineService::OnEnginePostFixedUpdate() {
    ServiceCache::EventBus().Fire(TimePostFixedUpdateEvent(engine::Time::FixedDeltaTime()));
}

// ---- the application's notifications ----

namespace {
// Builds the delegate type that fits the method's signature. Add and Remove both go through it
// with the same method and object, so that the removal names the delegate that was registered. The
// last branch takes whatever is left as a scene handler, so a new signature needs its own branch.
template <auto Method, class C>
auto Bound(C* self) {
    using Sig = decltype(Method);
    if constexpr (std::is_same_v<Sig, void (C::*)()>)
        return engine::Delegate<void()>::Bind<Method>(self);
    else if constexpr (std::is_same_v<Sig, bool (C::*)()>)
        return engine::Delegate<bool()>::Bind<Method>(self);
    else if constexpr (std::is_same_v<Sig, void (C::*)(bool)>)
        return engine::Delegate<void(bool)>::Bind<Method>(self);
    else
        return engine::Delegate<void(engine::Scene&, engine::LoadSceneMode)>::Bind<Method>(self);
}
}  // namespace

void EngineService::SubscribeApplicationStateEvents() {
    // Keeps a repeated call from registering the handlers twice, which would double the events.
    if (listening_) return;
    listening_ = true;
    engine::Application::LowMemory().Add(Bound<&EngineService::HandleLowMemoryWarning>(this));
    engine::Application::AddWantsToQuit(Bound<&EngineService::OnEngineApplicationWantsToQuit>(this));
    engine::Application::FocusChanged().Add(Bound<&EngineService::OnEngineApplicationFocus>(this));
    engine::SceneManager::SceneLoaded().Add(Bound<&EngineService::OnEngineSceneLoaded>(this));
}

void EngineService::UnsubscribeApplicationStateEvents() {
    // Both the quit and OnDestroy come here; whichever is second finds nothing left to do.
    if (!listening_) return;
    listening_ = false;
    engine::Application::LowMemory().Remove(Bound<&EngineService::HandleLowMemoryWarning>(this));
    engine::Application::RemoveWantsToQuit(Bound<&EngineService::OnEngineApplicationWantsToQuit>(this));
    engine::Application::FocusChanged().Remove(Bound<&EngineService::OnEngineApplicationFocus>(this));
    engine::SceneManager::SceneLoaded().Remove(Bound<&EngineService::OnEngineSceneLoaded>(this));
}

void EngineService::OnEngineApplicationFocus(bool hasFocus) {
    ServiceCache::EventBus().Fire(EngineAppFocusEvent{hasFocus});
}

// Overrides a component callback, which is why it is missing from the registrations above.
void EngineService::OnApplicationPause(bool paused) { ServiceCache::EventBus().Fire(EngineAppPauseEvent{paused}); }

void EngineService::OnEngineSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    // The event holds its own copy of the name, so a handler may keep it after the scene is gone.
    ServiceCache::EventBus().Fire(EngineSceneLoadedEvent{scene.BuildIndex(), scene.Name(), mode});
}

void EngineService::HandleLowMemoryWarning() {
    Log::Warning("Low memory detected");
    (void)engine::Resources::UnloadUnusedAssets();
    ServiceCache::EventBus().Fire<EngineAppLowMemoryEvent>();
}

// ---- quitting ----

// The engine asks this at the end of a frame, never from inside an event delivery, so the
// container can be disposed here with nothing of it on the stack.
bool EngineService::OnEngineApplicationWantsToQuit() {
    // A further question after the quit has begun must not destroy and dispose a second time.
    if (quitting) return false;
    // Set before the fire, so that it wipes out an earlier cancel and a CancelAppQuit made by a
    // handler is seen on return.
    wantsToQuit = true;
    ServiceCache::EventBus().Fire<AppQuitRequestedEvent>();
    if (!wantsToQuit) return false;
    StartApplicationQuitRoutine();
    return true;
}

void EngineService::StartApplicationQuitRoutine() {
    // Set first, so handlers of AppQuitEvent already read Quitting() as true. They still find
    // their services, which are disposed last.
    quitting = true;
    ServiceCache::EventBus().Fire<AppQuitEvent>();
    // Carried out at the end of the frame: the steps below still see every object.
    std::vector<engine::Scene*> scenes = engine::SceneManager::LoadedScenes();
    scenes.push_back(&engine::SceneManager::DontDestroyOnLoadScene());
    for (engine::Scene* scene : scenes)
        for (const auto& root : scene->Roots())
            if (!root->IsDestroyed() && root->ActiveInHierarchy()) engine::Object::Destroy(root.get());
    // OnDestroy would be too late: the destruction waits for the end of the frame, while the
    // container is disposed right below.
    UnsubscribeApplicationStateEvents();
    DisposeServices();
}

void EngineService::DisposeServices() {
    // Takes the bridge's steps out first, since they reach for the bus on every frame and the
    // container is about to go.
    engine::PlayerLoop::RestoreDefault();
    (void)engine::Resources::UnloadUnusedAssets();
    // Memory here is freed as it is let go; there is no collector to run at once.
    ServiceContainer::Dispose();
    engine::Application::Quit();
}

engine::Task<> EngineService::DelayedDisposeServices() {
    co_await engine::NextFrame();
    DisposeServices();
}

// Covers a component destroyed without a quit.
void EngineService::OnDestroy() { UnsubscribeApplicationStateEvents(); }

}  // namespace Kestro::Services
