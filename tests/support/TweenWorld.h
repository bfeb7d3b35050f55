#pragma once
// A clean world (no tweens, the default screen, frame 0) with a fixed random seed.
#include "platform/core/Random.h"
#include "platform/loop/FrameStamp.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Screen.h"
#include "support/World.h"

namespace testing_support {

class TweenTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Random::InitState(12345);
    }
    void TearDown() override {
        engine::Random::InitState(12345);
        WorldTest::TearDown();
    }
    // One frame of dt seconds: the frame stamp moves on, then the tweens step.
    void Frame(float dt, float unscaled = -1.0f) {
        if (unscaled < 0.0f) unscaled = dt;
        engine::FrameStamp::Advance(dt, unscaled);
        engine::TweenRunner::Update(dt, unscaled);
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

}  // namespace testing_support
