#pragma once
// A clean world for every test: every registered static back at its start (no scenes, no sinks,
// clocks unfixed, devices and stand-in SDKs at rest), the console captured.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/StaticResets.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"
#include "platform/loop/Engine.h"
#include "platform/loop/WallClock.h"
#include "platform/scene/SceneManager.h"

namespace testing_support {

// What the modules registered, in stage order: tasks end first, then queues, scenes, the run's
// state and what outlives a run.
inline void ResetWorld() { engine::StaticResets::ResetAll(); }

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
