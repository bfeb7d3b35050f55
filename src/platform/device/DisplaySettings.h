#pragma once
// How the device is asked to present frames: target frame rate, vertical sync, the screen's
// sleep time-out, the render resolution and the multisample count. Stored only: headless runs
// and the window build draw at their own pace, and the device screen (Screen) keeps its size.
namespace engine {

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class DisplaySettings {
public:
    // -1: the platform's default rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static int VSyncCount();
    static void SetVSyncCount(int count);
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);

    // The render resolution; the screen's own size until one is set.
    static void SetResolution(int width, int height, bool fullScreen);
    static int ResolutionWidth();
    static int ResolutionHeight();
    static bool FullScreen();

    // 1, 2, 4 or 8 samples; 0 and 1 both mean no multisampling.
    static int MsaaSampleCount();
    static void SetMsaaSampleCount(int samples);

    // -1 frame rate, sync 1, the system's sleep setting, the screen's resolution, 1 sample.
    static void Reset();
};

}  // namespace engine
