/*
 * Brings the game up inside a headless engine test. Nothing starts by itself: a test calls
 * StartGame with a scene name, which clears the SDK state, registers content and then runs the
 * Bootstrap steps around the scene load.
 */
#pragma once
// The whole game started in a scene as the launcher starts it, saving into a folder of its own.
#include <optional>
#include <string>

#include "platform/scene/SceneManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Screen.h"
#include "platform/window/Screenshot.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"

namespace testing_support {

class GameWorld : public HeadlessFixture<ServiceTest> {
protected:
    void StartGame(const std::string& scene) {
        // Set before any start-up step runs, so whatever they open through DataFolder lands in the
        // test's own folder.
        engine::DataFolder::SetPath(dir.Path());
        engine::sdk::RemoteConfig::Reset();
        engine::sdk::Analytics::Reset();
        startup::RegisterGameContent();
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        engine::SceneManager::LoadScene(scene);
        Bootstrap::AfterSceneLoaded();
    }
    void TearDown() override {
        engine::Screenshot::Release();
        engine::Screen::Reset();
        HeadlessFixture::TearDown();
        // The override ends here, while dir still exists; its folder goes only when the fixture is
        // destroyed.
        engine::DataFolder::SetPath(std::nullopt);
    }

    TempDir dir;
};

}  // namespace testing_support
