/*
 * Keeps the engine's clocks as integer nanoseconds in one Clock and converts them to seconds on
 * reading. BeginFrame moves the real and frame clocks and adds the scaled delta to an accumulator;
 * NextFixedStep then draws fixed steps from it until too little is left. The inFixed flag, set by
 * these two, decides whether the general time getters answer with frame or fixed-step values.
 */
#include "platform/loop/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StaticResets.h"

namespace engine {

namespace {
constexpr std::int64_t NanosPerSecond = 1'000'000'000;

// Settings come as float seconds; whole microseconds keep 0.1f or 0.02f from turning into a
// hair more than they mean.
std::int64_t ToNanos(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)) * 1000; }
float ToSeconds(std::int64_t nanos) { return static_cast<float>(static_cast<double>(nanos) / 1e9); }

// Whole nanoseconds throughout, so that fixed steps and waits add up exactly.
struct Clock {
    std::int64_t time = 0;
    std::int64_t unscaledTime = 0;
    std::int64_t fixedTime = 0;
    std::int64_t unscaledFixedTime = 0;
    std::int64_t real = 0;
    std::int64_t delta = 0;
    std::int64_t unscaledDelta = 0;
    std::int64_t fixedDelta = NanosPerSecond / 50;
    // The float is kept beside the nanoseconds so that the getter returns the set value without a
    // conversion; both must change together.
    float fixedDeltaSeconds = 0.02f;
    float timeScale = 1.0f;
    std::int64_t maxDelta = NanosPerSecond / 3;
    float maxDeltaSeconds = 1.0f / 3.0f;
    // Scaled time not yet used up by fixed steps; the remainder carries over to later frames.
    std::int64_t accumulator = 0;
    std::int64_t levelLoadTime = 0;
    int frameCount = 0;
    bool inFixed = false;
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

std::int64_t FixedUnscaledNanos(const Clock& c) {
    // A stopped time scale would divide by zero, so the step counts as its plain length. At scale
    // 0.5, a step of 0.02 s is 0.04 s unscaled.
    if (c.timeScale <= 0.0f) return c.fixedDelta;
    return ToNanos(static_cast<double>(c.fixedDelta) / 1e9 / c.timeScale);
}
}  // namespace

float Time::DeltaTime() {
    const Clock& c = TheClock();
    return c.inFixed ? c.fixedDeltaSeconds : ToSeconds(c.delta);
}
float Time::UnscaledDeltaTime() {
    const Clock& c = TheClock();
    return c.inFixed ? FixedUnscaledDeltaTime() : ToSeconds(c.unscaledDelta);
}
float Time::ScaledTime() { return ToSeconds(ScaledNanos()); }
float Time::UnscaledTime() { return ToSeconds(UnscaledNanos()); }

float Time::FixedDeltaTime() { return TheClock().fixedDeltaSeconds; }
void Time::SetFixedDeltaTime(float seconds) {
    Clock& c = TheClock();
    // A zero step would never let the fixed phase end.
    c.fixedDeltaSeconds = std::max(seconds, 0.0001f);
    // The lower limit is 100 µs, so rounding to whole microseconds cannot bring the step to zero.
    c.fixedDelta = ToNanos(c.fixedDeltaSeconds);
}
float Time::FixedUnscaledDeltaTime() { return ToSeconds(FixedUnscaledNanos(TheClock())); }
float Time::FixedTime() { return ToSeconds(TheClock().fixedTime); }
float Time::UnscaledFixedTime() { return ToSeconds(TheClock().unscaledFixedTime); }
bool Time::InFixedTimeStep() { return TheClock().inFixed; }

float Time::TimeScale() { return TheClock().timeScale; }
void Time::SetTimeScale(float scale) { TheClock().timeScale = std::clamp(scale, 0.0f, 100.0f); }
float Time::MaximumDeltaTime() { return TheClock().maxDeltaSeconds; }
void Time::SetMaximumDeltaTime(float seconds) {
    Clock& c = TheClock();
    c.maxDeltaSeconds = std::max(seconds, 0.0001f);
    c.maxDelta = ToNanos(c.maxDeltaSeconds);
}

int Time::FrameCount() { return TheClock().frameCount; }
double Time::RealtimeSinceStartup() { return static_cast<double>(TheClock().real) / 1e9; }
// Uses the frame clock even inside a fixed step, matching what MarkLevelLoaded stores.
float Time::TimeSinceLevelLoad() {
    const Clock& c = TheClock();
    return ToSeconds(c.time - c.levelLoadTime);
}

std::int64_t Time::ScaledNanos() {
    const Clock& c = TheClock();
    return c.inFixed ? c.fixedTime : c.time;
}
std::int64_t Time::UnscaledNanos() {
    const Clock& c = TheClock();
    return c.inFixed ? c.unscaledFixedTime : c.unscaledTime;
}
std::int64_t Time::RealNanos() { return TheClock().real; }

// A negative duration counts as zero. With the default maximum and a scale of 0.5, a 2 s frame
// adds 2 s to real, 333,333,333 ns to the unscaled clock and 166,666,667 ns to the scaled clock
// and the accumulator.
void Time::BeginFrame(std::int64_t realNanos) {
    Clock& c = TheClock();
    realNanos = std::max<std::int64_t>(realNanos, 0);
    ++c.frameCount;
    c.inFixed = false;
    c.real += realNanos;
    c.unscaledDelta = std::min(realNanos, c.maxDelta);
    c.delta = static_cast<std::int64_t>(std::llround(static_cast<double>(c.unscaledDelta) * c.timeScale));
    c.unscaledTime += c.unscaledDelta;
    c.time += c.delta;
    c.accumulator += c.delta;
}

// Changes the clock on each call. With 16,667,000 ns frames and a 20,000,000 ns step, frame 1 runs
// no step; frame 2 reaches 33,334,000, runs one and leaves 13,334,000.
bool Time::NextFixedStep() {
    Clock& c = TheClock();
    if (c.accumulator < c.fixedDelta) {
        // Switches the getters back to frame values for the phases that follow.
        c.inFixed = false;
        return false;
    }
    c.accumulator -= c.fixedDelta;
    c.fixedTime += c.fixedDelta;
    c.unscaledFixedTime += FixedUnscaledNanos(c);
    c.inFixed = true;
    return true;
}

void Time::MarkLevelLoaded() { TheClock().levelLoadTime = TheClock().time; }

namespace {
// Assigning a new Clock restores the default settings along with the times.
const StaticReset TimeReset("Time", ResetStage::Run, [] { TheClock() = Clock{}; });
}  // namespace

}  // namespace engine
