#pragma once
// The engine clock. Values are read-only for the game; the engine moves them once per frame and
// once per fixed step. Inside a fixed step the frame values read as the fixed-step values, so
// code that runs in the fixed phase sees the step it runs in.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of the current frame (of the current fixed step inside the fixed phase).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled and unscaled time since start (the fixed-step times inside the fixed phase).
    static float ScaledTime();
    static float UnscaledTime();

    // The fixed step, in scaled seconds; 0.02 unless set.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // The same step as real time passes it: the fixed step divided by the time scale.
    static float FixedUnscaledDeltaTime();
    // Times at the start of the latest fixed step.
    static float FixedTime();
    static float UnscaledFixedTime();
    static bool InFixedTimeStep();

    static float TimeScale();
    static void SetTimeScale(float scale);
    // The longest frame the clock accepts; longer frames are counted as this long.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Frames begun since start; the first frame is 1.
    static int FrameCount();
    // Real seconds since start, never scaled or capped.
    static double RealtimeSinceStartup();
    // Scaled seconds since the last single-mode scene load.
    static float TimeSinceLevelLoad();

    // Exact clocks in nanoseconds for waits that must not drift: the scaled and the unscaled
    // clocks read as ScaledTime/UnscaledTime do (fixed-step values in the fixed phase).
    static std::int64_t ScaledNanos();
    static std::int64_t UnscaledNanos();
    static std::int64_t RealNanos();

private:
    friend class Engine;
    friend class SceneManager;
    // Starts a frame that lasted the given real time; the game clocks take it capped.
    static void BeginFrame(std::int64_t realNanos);
    // Takes the next due fixed step from the accumulator; false when none is due (and the
    // fixed phase is over for this frame).
    static bool NextFixedStep();
    static void MarkLevelLoaded();
};

}  // namespace engine
