#pragma once
// The frame the game is in: its number and its delta times. The frame loop sets it once per
// frame before anything runs; tests set it by hand. Undo steps are grouped by FrameCount.
namespace engine {

class FrameStamp {
public:
    static int FrameCount();
    // Scaled and unscaled seconds of the current frame.
    static float DeltaTime();
    static float UnscaledDeltaTime();

    static void Set(int frameCount, float deltaTime, float unscaledDeltaTime);
    // The next frame with the given deltas.
    static void Advance(float deltaTime, float unscaledDeltaTime);
    static void Advance(float deltaTime) { Advance(deltaTime, deltaTime); }
    static void Reset();
};

}  // namespace engine
