/*
 * Runs whole frames and checks what happens in them: the order of script callbacks, systems and
 * destruction, and how the clocks, scene time and tweens advance. Scripts write to one shared
 * trace that tests compare in full or count by entry. Frames normally have a fixed length of 0.02
 * s, so step counts and times can be worked out exactly; one test switches to the real clock.
 */
#include "platform/loop/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/loop/FrameStamp.h"
#include "platform/loop/PlayerLoop.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_trace;

// Traces each callback as the object's name and a suffix, such as "a.Update". Behaviour for a
// single test is put in through onUpdate, which runs after the trace entry, so the entry is there
// even when onUpdate throws.
class Script : public Behaviour {
public:
    void Start() override { g_trace.push_back(gameObject()->Name() + ".Start"); }
    void FixedUpdate() override {
        g_trace.push_back(gameObject()->Name() + ".Fixed");
        // Inside the fixed phase DeltaTime is the fixed step, not the frame's length; the values
        // are kept so a test can check that.
        fixedDeltas.push_back(Time::DeltaTime());
    }
    void Update() override {
        g_trace.push_back(gameObject()->Name() + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_trace.push_back(gameObject()->Name() + ".Late"); }
    std::function<void(Script&)> onUpdate;
    std::vector<float> fixedDeltas;
};

class EngineLoopTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        g_trace.clear();
    }
    static Script* Make(const std::string& name) { return GameObject::Create(name)->AddComponent<Script>(); }
    static int Count(const std::string& entry) {
        return static_cast<int>(std::count(g_trace.begin(), g_trace.end(), entry));
    }
};
}  // namespace

TEST_F(EngineLoopTest, FixedStepsFollowTheScaledTimeAccumulated) {
    struct Case {
        float frame, fixed, scale;
        std::vector<int> stepsPerFrame;
    };
    const std::vector<Case> cases = {
        {0.02f, 0.02f, 1.0f, {1, 1, 1}}, {0.01f, 0.02f, 1.0f, {0, 1, 0, 1}}, {0.06f, 0.02f, 1.0f, {3, 3}},
        {0.05f, 0.02f, 1.0f, {2, 3, 2}}, {0.02f, 0.02f, 0.5f, {0, 1, 0, 1}}, {0.02f, 0.02f, 0.0f, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " fixed " << c.fixed << " scale " << c.scale);
        // Each case needs a reset engine: time left in the accumulator or a script from the
        // previous case would change the count. The settings come after it so that the reset
        // cannot undo them.
        Engine::Reset();
        Engine::UseFixedFrameStep(c.frame);
        Time::SetFixedDeltaTime(c.fixed);
        Time::SetTimeScale(c.scale);
        Script* s = Make("s");
        // Time that does not fill a step is carried over. With frames of 0.05 and steps of 0.02,
        // the first frame runs 2 and leaves 0.01, the next has 0.06 and runs 3, and the third runs
        // 2 again. A scale of 0.5 adds only 0.01 per frame, so a step comes every second frame.
        for (int expected : c.stepsPerFrame) {
            g_trace.clear();
            Engine::Step();
            EXPECT_EQ(Count("s.Fixed"), expected);
        }
        for (float d : s->fixedDeltas) EXPECT_FLOAT_EQ(d, c.fixed);  // the step's own delta inside the fixed phase
    }
}

TEST_F(EngineLoopTest, ScriptsRunStartThenFixedThenUpdateThenLate) {
    Engine::UseFixedFrameStep(0.04f);
    Make("a");
    StepFrame();
    // A frame of 0.04 s holds two fixed steps of 0.02 s, and both run before the single Update.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Start", "a.Fixed", "a.Fixed", "a.Update", "a.Late"}));
}

TEST_F(EngineLoopTest, OnlyEnabledBehavioursRunAndNewOnesWaitForTheNextFrame) {
    Script* a = Make("a");
    Script* off = Make("off");
    off->SetEnabled(false);
    a->onUpdate = [](Script& self) {
        // The guard makes the child once; without it, each later frame would add another one.
        if (!self.gameObject()->FindChild("late")) {
            GameObject* child = GameObject::Create("late");
            child->SetParent(self.gameObject());
            child->AddComponent<Script>();
        }
    };
    StepFrame();
    EXPECT_EQ(Count("off.Start"), 0);
    EXPECT_EQ(Count("off.Update"), 0);
    EXPECT_EQ(Count("late.Update"), 0);  // made during this frame's Update
    g_trace.clear();
    // Start was held back while the script was disabled, so it comes now, while a, already
    // started, does not get a second one.
    off->SetEnabled(true);
    StepFrame();
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"off.Start", "late.Start", "a.Fixed", "off.Fixed", "late.Fixed", "a.Update",
                                        "off.Update", "late.Update", "a.Late", "off.Late", "late.Late"}));
}

TEST_F(EngineLoopTest, DestructionWaitsForTheEndOfTheFrame) {
    Script* a = Make("a");
    // The Ref turns false when the script is destroyed, so it can be checked after the frame
    // without touching freed memory.
    Ref<Script> ref(a);
    a->onUpdate = [](Script& self) { Object::Destroy(self.gameObject()); };
    StepFrame();
    EXPECT_EQ(Count("a.Late"), 1);  // still there after the Update that asked
    EXPECT_FALSE(ref);
}

TEST_F(EngineLoopTest, AThrowingScriptIsLoggedAndTheFrameGoesOn) {
    Script* a = Make("a");
    Make("b");
    a->onUpdate = [](Script&) { throw std::runtime_error("boom"); };
    StepFrame();
    // The exception ends only the callback that threw: b still gets its Update, and a itself still
    // gets its LateUpdate.
    EXPECT_EQ(Count("b.Update"), 1);
    EXPECT_EQ(Count("a.Late"), 1);
    EXPECT_TRUE(console->Contains("boom"));
}

TEST_F(EngineLoopTest, SystemsRunAtTheirTimingAndOutliveLoopChanges) {
    Make("a");
    auto frame = Engine::AddSystem(SystemTiming::Frame, [] { g_trace.push_back("frameSystem"); });
    auto late = Engine::AddSystem(SystemTiming::LateFrame, [] { g_trace.push_back("lateSystem"); });
    auto fixed = Engine::AddSystem(SystemTiming::FixedStep, [] { g_trace.push_back("fixedSystem"); });
    PlayerLoop::RestoreDefault();  // drops the task runner's steps, not the systems
    // Each system runs after the scripts' callbacks of its own phase, so it sees what they did in
    // that phase.
    StepFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Start", "a.Fixed", "fixedSystem", "a.Update", "frameSystem",
                                                 "a.Late", "lateSystem"}));
    Engine::RemoveSystem(frame);
    Engine::RemoveSystem(late);
    Engine::RemoveSystem(fixed);
    g_trace.clear();
    StepFrame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Fixed", "a.Update", "a.Late"}));
}

TEST_F(EngineLoopTest, ASystemRemovedOrAddedWhileSystemsRunTakesEffectInOrder) {
    // Zero stands for no system yet. The first system captures these by reference, so it sees the
    // id that second is given further down, before any frame runs.
    SystemId second = 0, added = 0;
    int secondRuns = 0, addedRuns = 0;
    auto first = Engine::AddSystem(SystemTiming::Frame, [&] {
        Engine::RemoveSystem(second);
        if (added == 0) added = Engine::AddSystem(SystemTiming::Frame, [&] { ++addedRuns; });
    });
    second = Engine::AddSystem(SystemTiming::Frame, [&] { ++secondRuns; });
    StepFrame();
    // A removal takes effect at once, even for a system whose turn was still to come in this
    // frame, whereas an added one waits for the next frame.
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(addedRuns, 0);
    Engine::RemoveSystem(first);
    StepFrame();
    EXPECT_EQ(addedRuns, 1);
    // It captures a local counter by reference, so leaving it registered would have later frames
    // write to a variable that is gone.
    Engine::RemoveSystem(added);  // systems outlive the engine's reset
}

TEST_F(EngineLoopTest, ClockValuesAcrossScaleStallAndFixedSteps) {
    Time::SetTimeScale(0.5f);
    // Two frames of 0.02 s at half speed give 0.01 s of scaled time each, 0.02 in total, while the
    // unscaled clocks reach 0.04.
    StepFrames(2);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::ScaledTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 0.04f);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.04);
    // At half speed a fixed step of 0.02 scaled seconds takes 0.04 unscaled ones.
    EXPECT_FLOAT_EQ(Time::FixedUnscaledDeltaTime(), 0.04f);

    // A long frame counts as the longest one allowed; real time takes it whole.
    Time::SetTimeScale(1.0f);
    Engine::AddStall(5.0f);
    StepFrame();
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), Time::MaximumDeltaTime());
    // The 0.04 s from before, the stall of 5 s and the frame's own 0.02 s add up to 5.06.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 5.06, 1e-9);
    EXPECT_FALSE(Time::InFixedTimeStep());
}

TEST_F(EngineLoopTest, AFixedWallClockMovesWithTheFrames) {
    DateTime before = WallClock::Now();
    StepFrames(50);
    // Fifty frames of 0.02 s have to make one second to the tick, so no rounding may build up from
    // frame to frame.
    EXPECT_EQ((WallClock::Now() - before).Ticks(), TimeSpan::TicksPerSecond);
}

// A window runs on the real clock; a --clock set there moves on all the same.
TEST_F(EngineLoopTest, AFixedWallClockMovesOnWithRealFramesToo) {
    Engine::UseRealClock();
    const DateTime before = WallClock::Now();
    Engine::AddStall(2.0f);
    StepFrame();
    // Only a lower bound can be checked, because the real time the frame takes comes on top of the
    // stall.
    EXPECT_GE((WallClock::Now() - before).Ticks(), 2 * TimeSpan::TicksPerSecond);
}

TEST_F(EngineLoopTest, TimeSinceLevelLoadRestartsWithASingleLoad) {
    SceneManager::RegisterScene("A", nullptr);
    StepFrames(10);
    SceneManager::LoadScene("A");
    StepFrames(5);
    // Five frames of 0.02 s since the load; counted from the start it would be 0.3.
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.1f, 1e-6);
    SceneManager::LoadScene("A", LoadSceneMode::Additive);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.1f, 1e-6);
}

TEST_F(EngineLoopTest, AFrameCannotBeRunFromInsideAFrame) {
    Script* a = Make("a");
    bool threw = false;
    a->onUpdate = [&](Script&) {
        // Caught within the script, since an exception that leaves a callback is only logged and
        // the test would not see it.
        try {
            Engine::Step();
        } catch (const InvalidOperationException&) {
            threw = true;
        }
    };
    StepFrame();
    EXPECT_TRUE(threw);
    // The refused call did not count as a frame, and the outer frame finished normally.
    EXPECT_EQ(Time::FrameCount(), 1);
}

TEST_F(EngineLoopTest, TweensAndTheFrameStampMoveWithTheFrames) {
    float value = 0.0f;
    bool done = false;
    engine::Tweens::Float(0.0f, 1.0f, 0.1f, [&](float v) { value = v; }).SetEase(engine::Ease::Linear).OnComplete([&] {
        done = true;
    });
    StepFrame();
    EXPECT_EQ(engine::FrameStamp::FrameCount(), Time::FrameCount());
    EXPECT_FLOAT_EQ(engine::FrameStamp::DeltaTime(), Time::DeltaTime());
    EXPECT_GT(value, 0.0f);
    // With the frame above this makes six, one more than the tween needs, so rounding in the
    // summed time cannot leave it just short of its end.
    StepFrames(5);  // 0.1 s is five frames of 0.02 s
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 1.0f);
}
