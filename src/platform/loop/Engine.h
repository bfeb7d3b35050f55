#pragma once
// Runs frames. One frame: the clock moves on (Time), then the current PlayerLoop runs phase by
// phase: callbacks from other threads, scene loads, zero or more fixed steps (as many as the
// scaled time accumulated allows), the scripts' Update and LateUpdate, a quit asked for during
// the frame, and last the destructions asked for with Object::Destroy.
//
// Headless runs and tests use a fixed frame step (the default, 1/60 s): every frame lasts exactly
// that long, real time included. The window build uses the real clock. Either way a fixed wall
// clock (WallClock::SetFixed) moves on by each frame's real time.
//
// Per-frame work of other platform modules (tweens, animation): AddSystem. A system is a callback
// that the engine's own steps run every frame (FrameSystems, right after the scripts' Update;
// LateFrameSystems, right after LateUpdate) or every fixed step (FixedSystems, right after the
// scripts' FixedUpdate). Systems belong to the engine, not to the loop: they keep running when
// the game swaps or restores the loop, and Engine::Reset leaves them in place. They run in the
// order they were added; one added while its timing runs first runs the next time.
//
//   auto id = engine::Engine::AddSystem(engine::SystemTiming::Frame, [] { Tweens::Update(Time::DeltaTime()); });
//   engine::Engine::RemoveSystem(id);
#include <cstdint>
#include <functional>

namespace engine {

enum class SystemTiming { FixedStep, Frame, LateFrame };
using SystemId = std::uint64_t;

class Engine {
public:
    static void UseFixedFrameStep(float seconds);
    static void UseRealClock();
    static bool UsesFixedFrameStep();
    static float FrameStep();
    // Makes the next frame last this much longer in real time (a stall, the app in the
    // background): the game clocks take it capped at Time::MaximumDeltaTime, real time whole.
    static void AddStall(float seconds);

    // Runs one frame. False, running nothing, once the application has quit; false as well after
    // the frame in which it quit. Not to be called from inside a frame.
    static bool Step();
    // Runs frames until n have run or the application quits; the number run.
    static int StepFrames(int n);
    static bool IsRunningFrame();

    static SystemId AddSystem(SystemTiming timing, std::function<void()> update);
    static void RemoveSystem(SystemId id);

    // The fixed phase's loop condition: takes the next due fixed step, false when none is due.
    static bool FixedStepDue();

    // A fresh run: every static reset registered up to the Run stage (waits ended, queue
    // emptied, scenes, templates and registrations dropped, clocks and application state reset,
    // the default loop back, fixed frame step 1/60 s). Tests reset the later stages as well.
    static void Reset();
};

}  // namespace engine
