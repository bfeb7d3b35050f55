/*
 * Checks the time service's snapshot against the engine's frames and fixed steps, and the
 * arithmetic of Span and ClockPrecise. The service takes its first sample when it is loaded, so
 * each test chooses that moment itself and installs the bridge afterwards to have later frames
 * reach the service. The Span tests that need a clock pin the shared wall clock and must release
 * it again before they end.
 */
#include "framework/services/time/EngineTimeService.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/time/Span.h"
#include "platform/loop/Time.h"
#include "support/ServiceEngineWorld.h"

using namespace engine;
using namespace Kestro::Services;
using namespace Kestro::TimeHandler;

namespace {
class Owner : public Behaviour {};

class EngineTimeServiceTest : public testing_support::ServiceEngineTest {
protected:
    EngineTimeService& Load() {
        return dynamic_cast<EngineTimeService&>(ServiceContainer::RegisterService<ITimeService, EngineTimeService>());
    }
    // Needs at least one value, as it divides by the count.
    static float Mean(const std::vector<float>& v) {
        float sum = 0.0f;
        for (float x : v) sum += x;
        return sum / static_cast<float>(v.size());
    }
};
}  // namespace

// Loading takes one sample of 0.02, and the 0.04 frame brings the mean to 0.03. Eleven more frames
// make thirteen samples, of which the last ten are kept. The frame count is 3 + 1 + 11 = 15.
TEST_F(EngineTimeServiceTest, TheSnapshotStartsFromTheEngineAndSmoothsOverTheLastTenFrames) {
    StepFrames(3);
    EngineTimeService& time = Load();
    EXPECT_EQ(time.FrameCount(), 3);
    EXPECT_FLOAT_EQ(time.DeltaTimeSmooth(), 0.02f);
    EXPECT_EQ(time.DeltaTimeHistory().size(), 1u);
    testing_support::InstallEngineBridge();

    Engine::UseFixedFrameStep(0.04f);
    StepFrame();
    EXPECT_FLOAT_EQ(time.DeltaTimeSmooth(), 0.03f);  // the sample taken at load and this frame's
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTimeSmooth(), 0.03f);

    Time::SetTimeScale(0.5f);
    std::vector<float> scaled, unscaled;
    for (int k = 1; k <= 11; ++k) {
        Engine::UseFixedFrameStep(0.01f * static_cast<float>(k));
        StepFrame();
        scaled.push_back(Time::DeltaTime());
        unscaled.push_back(Time::UnscaledDeltaTime());
    }
    // Drops the first of the eleven frames, leaving k = 2 to 11. Their unscaled mean is 0.065, and
    // the scaled one is half of that.
    scaled.erase(scaled.begin());
    unscaled.erase(unscaled.begin());
    EXPECT_EQ(time.DeltaTimeHistory(), scaled);
    EXPECT_EQ(time.UnscaledDeltaTimeHistory().size(), 10u);
    EXPECT_FLOAT_EQ(time.DeltaTimeSmooth(), Mean(scaled));
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTimeSmooth(), Mean(unscaled));
    EXPECT_EQ(time.FrameCount(), 15);
    EXPECT_FLOAT_EQ(time.TimeScale(), 1.0f);  // as it was at load
}

TEST_F(EngineTimeServiceTest, AFixedStepReadsAsTheStepAndLeavesTheHistoriesAlone) {
    // Set before loading, so that the first snapshot already holds it. A frame of 0.02 s then runs
    // two fixed steps.
    Time::SetFixedDeltaTime(0.01f);
    EngineTimeService& time = Load();
    testing_support::InstallEngineBridge();
    Owner* owner = GameObject::Create("owner")->AddComponent<Owner>();
    struct Seen {
        float delta, smooth, unscaledDelta, now, fixedTime;
        size_t history;
    };
    std::vector<Seen> seen;
    BehaviourEventBusExtensions::EventSubscribe<TimeFixedUpdateEvent>(
        owner, EventAction<TimeFixedUpdateEvent>([&](TimeFixedUpdateEvent) {
            // Read inside the event, because the frame that follows replaces these values before
            // the test could look at them.
            seen.push_back({time.DeltaTime(), time.DeltaTimeSmooth(), time.UnscaledDeltaTime(), time.Time(),
                            time.FixedTime(), time.DeltaTimeHistory().size()});
        }));
    StepFrame();
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_FLOAT_EQ(s.delta, 0.01f);
        EXPECT_FLOAT_EQ(s.smooth, 0.01f);
        EXPECT_FLOAT_EQ(s.unscaledDelta, 0.01f);
        EXPECT_FLOAT_EQ(s.now, s.fixedTime);
        // Still just the sample from loading; the frame adds the second one, which is checked at
        // the end.
        EXPECT_EQ(s.history, 1u);
    }
    EXPECT_FLOAT_EQ(seen[1].fixedTime, 0.02f);
    // The frame puts frame values back; the fixed-step values stay.
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(time.FixedDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(time.UnscaledFixedDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(time.FixedTime(), 0.02f);
    EXPECT_EQ(time.DeltaTimeHistory().size(), 2u);
}

TEST(SpanTest, ConversionsTruncateAndKeepTheirUnits) {
    EXPECT_EQ(Span::Seconds(1.5f).microseconds(), 1'500'000);
    EXPECT_EQ(Span::Seconds(0.0000004f).microseconds(), 0);
    // Minus 1.6 microseconds becomes -1, so the cut is towards zero; rounding down would give -2.
    EXPECT_EQ(Span::Seconds(-0.0000016f).microseconds(), -1);
    EXPECT_EQ(Span::Seconds(std::numeric_limits<float>::infinity()).microseconds(),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_FLOAT_EQ(Span(2'500'000).seconds(), 2.5f);
    EXPECT_EQ((Span(10) - Span(3)).microseconds(), 7);
    EXPECT_TRUE(Span(5).Equals(std::any(Span(5))));
    // The same number held as a plain integer is not equal to a Span.
    EXPECT_FALSE(Span(5).Equals(std::any(std::int64_t{5})));
    EXPECT_EQ(Span(5).GetHashCode(), std::hash<std::int64_t>{}(5) + 391);
    EXPECT_EQ(Span::zero, Span(0));
}

TEST(SpanTest, NowDropsTheTicksBelowAMicrosecond) {
    const std::int64_t whole = DateTime(2025, 1, 2, 3, 4, 5).Ticks();
    // A tick is 100 nanoseconds, so ten make a microsecond. The date falls on a whole second and
    // its tick count ends in zero, so the 7 extra ticks vanish in the division.
    WallClock::SetFixed(DateTime(whole + 7));
    EXPECT_EQ(Span::Now().microseconds(), whole / 10);
    WallClock::SetFixed(std::nullopt);
}

TEST(SpanTest, AResetClockReadsWhatItWasGivenAndReturnsWhatItRead) {
    WallClock::SetFixed(DateTime(2025, 1, 1));
    ClockPrecise clock;
    WallClock::Advance(TimeSpan::FromSeconds(1.0));
    EXPECT_EQ(clock.GetElapsedTime(), Span::Seconds(1.0f));
    // Returns the second that had passed and sets the reading to 2.5 s. The wall clock stands
    // still here, so the next reading is exactly that.
    EXPECT_EQ(clock.Reset(2.5f), Span::Seconds(1.0f));
    EXPECT_FLOAT_EQ(clock.GetElapsedTime().seconds(), 2.5f);
    WallClock::SetFixed(std::nullopt);
}
