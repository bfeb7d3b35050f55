#pragma once
// A clean world for every test: no scenes, console captured, clocks unfixed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/device/Network.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/loop/WallClock.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/AdNetworkSimulation.h"
#include "platform/sdk/AdmobNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/AppStateNotifier.h"
#include "platform/sdk/ApplovinNetwork.h"
#include "platform/sdk/Consent.h"
#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/sdk/SdkEventLog.h"

namespace testing_support {

inline void ResetWorld() {
    // Ends waiting tasks, drops scenes and templates, resets clocks, application and frame loop.
    engine::Engine::Reset();
    engine::Console::RemoveAllSinks();
    engine::Console::SetFilter(engine::ConsoleFilter::All);
    engine::Application::SetDevelopment(false);
    engine::WallClock::SetFixed(std::nullopt);
    engine::sdk::CrashReporter::Reset();
    engine::sdk::CrashReportMetadata::Clear();
    engine::sdk::SdkEventLog::SetFile({});
    engine::sdk::Analytics::Reset();
    engine::sdk::Attribution::Reset();
    engine::sdk::RemoteConfig::Reset();
    engine::sdk::PlayServices::Reset();
    engine::sdk::FirebaseApp::Reset();
    engine::sdk::Consent::Reset();
    engine::sdk::AdNetworkSimulation::Reset();
    engine::sdk::admob::MobileAds::Reset();
    engine::sdk::applovin::MaxSdk::Reset();
    engine::sdk::AppStateNotifier::Reset();
    engine::Network::Reset();
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        console = std::make_shared<engine::CaptureSink>();
        engine::Console::AddSink(console);
    }
    void TearDown() override { ResetWorld(); }

    std::shared_ptr<engine::CaptureSink> console;
};

}  // namespace testing_support
