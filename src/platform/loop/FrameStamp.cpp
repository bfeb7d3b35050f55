/*
 * Keeps the current frame's number and deltas in one file-level stamp, which Set, Advance and
 * Reset replace as a whole.
 */
#include "platform/loop/FrameStamp.h"
#include "platform/core/StaticResets.h"

namespace engine {

namespace {
struct Stamp {
    int frame = 0;
    float delta = 0.0f;
    float unscaled = 0.0f;
};
Stamp g_stamp;
}  // namespace

int FrameStamp::FrameCount() { return g_stamp.frame; }
float FrameStamp::DeltaTime() { return g_stamp.delta; }
float FrameStamp::UnscaledDeltaTime() { return g_stamp.unscaled; }

void FrameStamp::Set(int frameCount, float deltaTime, float unscaledDeltaTime) {
    g_stamp = {frameCount, deltaTime, unscaledDeltaTime};
}

// Counts on from the stored frame, unlike Set: after a Reset the first Advance gives frame 1.
void FrameStamp::Advance(float deltaTime, float unscaledDeltaTime) {
    g_stamp = {g_stamp.frame + 1, deltaTime, unscaledDeltaTime};
}

void FrameStamp::Reset() { g_stamp = {}; }

namespace {
const StaticReset FrameStampReset("FrameStamp", ResetStage::Run, &FrameStamp::Reset);
}  // namespace

}  // namespace engine
