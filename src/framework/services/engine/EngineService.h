#pragma once
// The engine bridge: the one place where the services meet the engine. Once loaded it announces
// every frame and fixed step as the eight time events, passes the application notifications on
// as events, runs the orderly quit and hands out the token that ends async work at shutdown.
#include <functional>
#include <typeindex>

#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Object.h"
#include "platform/loop/PlayerLoop.h"

namespace Kestro::Services {

// The engine bridge as other services reach it.
class IEngineService : public virtual IService {
public:
    virtual engine::CancellationToken GetDestroyCancellationToken() = 0;
};

class EngineService final : public engine::Behaviour, public IEngineService, public IServiceLoad {
public:
    // Identities of the six steps the bridge puts into the frame loop.
    struct EngineServiceLoopUpdateHook {};
    struct EngineServiceLoopPostUpdateHook {};
    struct EngineServiceLoopFixedUpdateHook {};
    struct EngineServiceLoopPreCollisionsUpdateHook {};
    struct EngineServiceLoopPostCollisionsUpdateHook {};
    struct EngineServiceLoopPostFixedUpdateHook {};

    // Cancelled when this component is destroyed (at quit).
    engine::CancellationToken GetDestroyCancellationToken() override;
    // Puts its steps into the frame loop and starts passing the application notifications on.
    void Load() override;
    // For a handler of AppQuitRequestedEvent: keeps the application running.
    virtual void CancelAppQuit();

    // WantsToQuit: a quit was asked for and not cancelled; Quitting: the quit has begun (no way back).
    bool WantsToQuit() const { return wantsToQuit; }
    bool Quitting() const { return quitting; }

    // The phase with a sub-step list one longer: the new step stands at index and takes the loop
    // condition of the step to its left (none at index 0).
    static engine::LoopStep InsertLoopSubSystem(std::function<void()> callback, std::type_index markerType,
                                                engine::LoopStep phase, int index);
    // Puts the six steps next to the engine's script, physics and end-of-fixed-step steps of the
    // current loop, wherever else those phases hold steps of their own.
    static void SubscribeLoopEvents();

    // The last steps of the quit: default loop back, unused assets released, service container
    // disposed, the engine asked to quit.
    void DisposeServices();
    // The same one frame later; nothing starts it.
    engine::Task<> DelayedDisposeServices();

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // The engine's question at a quit request (asked at the end of a frame): whether it may go on.
    bool OnEngineApplicationWantsToQuit();

private:
    void SubscribeApplicationStateEvents();
    void UnsubscribeApplicationStateEvents();
    void HandleLowMemoryWarning();
    void OnEngineApplicationFocus(bool hasFocus);
    void OnEngineSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void StartApplicationQuitRoutine();

    static void OnEngineUpdate();
    static void OnEnginePostLateUpdate();
    static void OnEngineFixedUpdate();
    static void OnEnginePreCollisionsUpdate();
    static void OnEnginePostCollisionsUpdate();
    static void OnEnginePostFixedUpdate();

    bool wantsToQuit = false;
    bool quitting = false;
    // The engine's notifications hold this component; they are let go at quit or destruction.
    bool listening_ = false;
};

}  // namespace Kestro::Services
