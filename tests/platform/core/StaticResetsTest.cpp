// The one list of static resets: what a module adds beside its value is reset by the engine's
// reset up to a run's state, and by the test world in full, stage by stage.
#include "platform/core/StaticResets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/device/DisplaySettings.h"
#include "platform/device/Network.h"
#include "platform/input/Input.h"
#include "platform/loop/Application.h"
#include "platform/loop/Engine.h"
#include "platform/loop/WallClock.h"
#include "platform/ui/Screen.h"
#include "support/World.h"

namespace {

std::vector<std::string> g_trace;
int g_runValue = 0;
int g_processValue = 0;

// Added out of stage order on purpose: the resets still run stage by stage.
const engine::StaticReset ProcessValueReset("test process value", engine::ResetStage::Process, [] {
    g_processValue = 0;
    g_trace.push_back("process");
});
const engine::StaticReset RunValueReset("test run value", engine::ResetStage::Run, [] {
    g_runValue = 0;
    g_trace.push_back("run");
});
const engine::StaticReset TasksReset("test tasks", engine::ResetStage::Tasks, [] { g_trace.push_back("tasks"); });

class StaticResetsTest : public testing_support::WorldTest {};

TEST_F(StaticResetsTest, AnAddedStaticIsResetByTheEngineUpToARunAndByTheTestWorldInFull) {
    g_runValue = 3;
    g_processValue = 4;
    g_trace.clear();
    engine::Engine::Reset();
    EXPECT_EQ(g_runValue, 0);
    EXPECT_EQ(g_processValue, 4) << "what outlives a run stays over the engine's reset";
    EXPECT_EQ(g_trace, (std::vector<std::string>{"tasks", "run"}));

    g_runValue = 3;
    g_trace.clear();
    testing_support::ResetWorld();
    EXPECT_EQ(g_runValue, 0);
    EXPECT_EQ(g_processValue, 0);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"tasks", "run", "process"}));
}

// Values the test fixtures used to reset by hand: each module's own registration brings it back.
TEST_F(StaticResetsTest, TheDevicesAndSetUpFlagsComeBackWithTheWorld) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> atStart;
    };
    const Case cases[] = {
        {"screen", [] { engine::Screen::SetSize(123, 45); }, [] { return engine::Screen::Width() != 123; }},
        {"input", [] { engine::Input::SetKey(32, true); }, [] { return !engine::Input::GetKey(32); }},
        {"display", [] { engine::DisplaySettings::SetTargetFrameRate(7); },
         [] { return engine::DisplaySettings::TargetFrameRate() != 7; }},
        {"network", [] { engine::Network::SetInternetReachability(engine::NetworkReachability::NotReachable); },
         [] { return engine::Network::InternetReachability() != engine::NetworkReachability::NotReachable; }},
        {"development", [] { engine::Application::SetDevelopment(true); },
         [] { return !engine::Application::IsDevelopment(); }},
        {"wall clock",
         [] {
             engine::WallClock::SetFixed(engine::DateTime{2020, 1, 2, 3, 4, 5});
         },
         [] { return !engine::WallClock::IsFixed(); }},
    };
    for (const auto& c : cases) {
        c.change();
        ASSERT_FALSE(c.atStart()) << c.what;
        testing_support::ResetWorld();
        EXPECT_TRUE(c.atStart()) << c.what;
    }
}

}  // namespace
