#pragma once
// The headless engine with an empty service container on both sides of every test, and the
// engine bridge installed the way start-up installs it.
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/engine/EngineService.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"

namespace testing_support {

using ServiceEngineTest = HeadlessFixture<ServiceTest>;

// An object "EngineService" kept across loads, its component registered as IEngineService.
inline Kestro::Services::EngineService* InstallEngineBridge() {
    engine::GameObject* object = engine::GameObject::Create("EngineService");
    auto* bridge = object->AddComponent<Kestro::Services::EngineService>();
    engine::SceneManager::DontDestroyOnLoad(object);
    Kestro::Services::ServiceContainer::RegisterServiceInstance<Kestro::Services::IEngineService,
                                                                Kestro::Services::EngineService>(bridge);
    return bridge;
}

}  // namespace testing_support
