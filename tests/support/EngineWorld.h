#pragma once
// The headless engine for tests: a fixed frame step, a fixed wall clock that moves with the
// frames, the task runner in the frame loop, and helpers that run frames.
#include <gtest/gtest.h>

#include "platform/async/Task.h"
#include "platform/async/TaskRunner.h"
#include "platform/core/DateTime.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/loop/WallClock.h"
#include "support/World.h"

namespace testing_support {

// 50 frames a second, so that times in tests read as whole frames; one fixed step per frame.
inline constexpr float FrameStep = 0.02f;
inline const engine::DateTime StartDate{2025, 3, 14, 9, 30, 0};

template <class Base>
class HeadlessFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        engine::Engine::UseFixedFrameStep(FrameStep);
        engine::Time::SetFixedDeltaTime(FrameStep);
        engine::WallClock::SetFixed(StartDate);
        engine::TaskRunner::InstallIntoCurrentLoop();
    }
    void TearDown() override {
        // Waiting tasks end while whatever they use still exists.
        engine::TaskRunner::Reset();
        Base::TearDown();
    }

    static void StepFrames(int n) { engine::Engine::StepFrames(n); }
    static void StepFrame() { engine::Engine::Step(); }
    // Runs frames until the task has ended; the number of frames it took (-1 when it did not end).
    template <class T>
    static int RunUntilDone(const engine::Task<T>& task, int maxFrames = 10'000) {
        for (int frames = 0; frames <= maxFrames; ++frames) {
            if (task.IsCompleted()) return frames;
            engine::Engine::Step();
        }
        return -1;
    }
};

using EngineTest = HeadlessFixture<WorldTest>;

}  // namespace testing_support
