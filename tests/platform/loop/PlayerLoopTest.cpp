/*
 * Checks the shape of the default player loop, the hooking in of the task runner, and how a tree
 * of steps is run and swapped. A loop is a LoopStep whose subSteps are phases, each holding its
 * own steps, so the tests build or edit such a tree by value and then run it directly or hand it
 * over through SetCurrent. Steps report by appending to the shared g_trace, and the order of its
 * entries is what gets compared.
 */
#include "platform/loop/PlayerLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/TaskRunner.h"
#include "platform/loop/Engine.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
struct Mine {};
std::vector<std::string> g_trace;
int g_repeats = 0;
// Tests before it decrements, so a count of n gives n true answers and then false. With g_repeats
// at 2 it answers true, true, false, and the phase runs twice.
bool ThreeTimes() { return g_repeats-- > 0; }

class PlayerLoopTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The trace is a global that outlives a single test, so entries left by an earlier one
        // would break the comparisons.
        g_trace.clear();
    }
};

std::vector<std::type_index> Types(const LoopStep& parent) {
    std::vector<std::type_index> out;
    for (const auto& s : parent.subSteps) out.push_back(s.type);
    return out;
}
}  // namespace

TEST_F(PlayerLoopTest, TheDefaultLoopHasTheEnginesPhasesAndSteps) {
    LoopStep loop = PlayerLoop::Default();
    EXPECT_EQ(Types(loop),
              (std::vector<std::type_index>{typeid(Loop::StartOfFrame), typeid(Loop::EarlyFrame),
                                            typeid(Loop::FixedFrame), typeid(Loop::BeforeFrame), typeid(Loop::Frame),
                                            typeid(Loop::LateFrame), typeid(Loop::EndOfFrame)}));
    EXPECT_EQ(Types(*PlayerLoop::FindPhase<Loop::FixedFrame>(loop)),
              (std::vector<std::type_index>{typeid(Loop::ScriptsFixedUpdate), typeid(Loop::FixedSystems),
                                            typeid(Loop::PhysicsSimulation), typeid(Loop::CollisionCallbacks),
                                            typeid(Loop::EndOfFixedStep)}));
    EXPECT_EQ(Types(*PlayerLoop::FindPhase<Loop::EndOfFrame>(loop)),
              (std::vector<std::type_index>{typeid(Loop::ApplicationQuit), typeid(Loop::DestroyObjects)}));
    // A condition makes a phase repeat while it holds, so the fixed phase can run several times or
    // not at all in a frame; a null condition means a plain single pass.
    EXPECT_NE(PlayerLoop::FindPhase<Loop::FixedFrame>(loop)->loopCondition, nullptr);
    EXPECT_EQ(PlayerLoop::FindPhase<Loop::Frame>(loop)->loopCondition, nullptr);
}

TEST_F(PlayerLoopTest, TheRunnerGoesToTheHeadAndTailOfEveryPhaseOnce) {
    LoopStep loop = PlayerLoop::Default();
    TaskRunner::Install(loop);
    // The second install must change nothing; otherwise the phases would gain four steps instead
    // of the two counted below.
    TaskRunner::Install(loop);
    const LoopStep& frame = *PlayerLoop::FindPhase<Loop::Frame>(loop);
    EXPECT_EQ(Types(frame),
              (std::vector<std::type_index>{typeid(TaskLoopStep<LoopTiming::Frame>), typeid(Loop::ScriptsUpdate),
                                            typeid(Loop::FrameSystems), typeid(TaskLoopStep<LoopTiming::LastFrame>)}));
    LoopStep plain = PlayerLoop::Default();
    for (size_t i = 0; i < loop.subSteps.size(); ++i)
        EXPECT_EQ(loop.subSteps[i].subSteps.size(), plain.subSteps[i].subSteps.size() + 2);
    EXPECT_TRUE(TaskRunner::IsInstalledIn(loop));
    EXPECT_FALSE(TaskRunner::IsInstalledIn(PlayerLoop::Default()));
}

TEST_F(PlayerLoopTest, StepsRunInOrderAndRepeatWhileTheirConditionHolds) {
    LoopStep root;
    LoopStep phase = LoopStep::Of<Mine>([] { g_trace.push_back("phase"); }, &ThreeTimes);
    phase.subSteps.push_back(LoopStep::Of<Mine>([] { g_trace.push_back("a"); }));
    // The failure must stay inside this step: "b" still runs after it and the phase still repeats,
    // which gives one logged exception per pass, two in total.
    phase.subSteps.push_back(LoopStep::Of<Mine>([] { throw std::runtime_error("step failed"); }));
    phase.subSteps.push_back(LoopStep::Of<Mine>([] { g_trace.push_back("b"); }));
    root.subSteps.push_back(phase);
    g_repeats = 2;
    PlayerLoop::Run(root);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"phase", "a", "b", "phase", "a", "b"}));
    EXPECT_EQ(console->Count(ConsoleEntryType::Exception), 2u);
}

TEST_F(PlayerLoopTest, ALoopSetDuringAFrameTakesOverFromTheNextFrame) {
    LoopStep loop = PlayerLoop::Default();
    LoopStep* frame = PlayerLoop::FindPhase<Loop::Frame>(loop);
    PlayerLoop::InsertAt(*frame, 0, LoopStep::Of<Mine>([] {
        g_trace.push_back("swap");
        LoopStep next = PlayerLoop::Default();
        // Index 99 lies far past the end of the phase, yet the step is still added and runs.
        PlayerLoop::InsertAt(*PlayerLoop::FindPhase<Loop::LateFrame>(next), 99,
                             LoopStep::Of<Mine>([] { g_trace.push_back("next"); }));
        PlayerLoop::SetCurrent(next);
    }));
    // Sits in a later phase than the swap, so its entry shows that the running frame finishes on
    // the old loop.
    PlayerLoop::InsertAt(*PlayerLoop::FindPhase<Loop::LateFrame>(loop), 0,
                         LoopStep::Of<Mine>([] { g_trace.push_back("old late"); }));
    PlayerLoop::SetCurrent(loop);
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"swap", "old late"}));
    g_trace.clear();
    Engine::Step();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"next"}));
    PlayerLoop::RestoreDefault();
    LoopStep current = PlayerLoop::Current();
    EXPECT_EQ(PlayerLoop::IndexOf<Mine>(*PlayerLoop::FindPhase<Loop::LateFrame>(current)), -1);
}
