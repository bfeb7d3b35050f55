#pragma once
// The frame-loop time events and the application events that the engine bridge fires.
#include <string>

#include "platform/scene/LoadSceneMode.h"

namespace Kestro::TimeHandler {

// Fired on channel 0 by the engine bridge, in this order each frame (pre, update, post) and each
// fixed step; DeltaTime is the scaled frame delta, or the fixed step's for the fixed events.
#define KESTRO_TIME_EVENT(NAME) \
    struct NAME { \
        NAME() = default; \
        explicit NAME(float deltaTime) : DeltaTime(deltaTime) {} \
        float DeltaTime = 0.0f; \
    }
KESTRO_TIME_EVENT(TimePreUpdateEvent);
KESTRO_TIME_EVENT(TimeUpdateEvent);
KESTRO_TIME_EVENT(TimePostUpdateEvent);
KESTRO_TIME_EVENT(TimePreFixedUpdateEvent);
KESTRO_TIME_EVENT(TimeFixedUpdateEvent);
KESTRO_TIME_EVENT(TimePreCollisionsUpdateEvent);
KESTRO_TIME_EVENT(TimePostCollisionsUpdateEvent);
KESTRO_TIME_EVENT(TimePostFixedUpdateEvent);
#undef KESTRO_TIME_EVENT

}  // namespace Kestro::TimeHandler

namespace Kestro::Services {

// The engine's own scene-load mode.
using LoadSceneMode = engine::LoadSceneMode;

// The application events, fired on channel 0 as the engine reports them. AppQuitRequestedEvent
// comes first and may be answered with EngineService::CancelAppQuit; AppQuitEvent means the quit
// has begun, before every object is destroyed and the services disposed.
struct EngineAppFocusEvent {
    bool hasFocus = false;
};
struct EngineAppPauseEvent {
    bool hasPaused = false;
};
struct EngineSceneLoadedEvent {
    int sceneIndex = -1;
    std::string sceneName;
    LoadSceneMode loadMode = LoadSceneMode::Single;
};
struct EngineAppLowMemoryEvent {};
struct AppQuitRequestedEvent {};
struct AppQuitEvent {};

}  // namespace Kestro::Services
