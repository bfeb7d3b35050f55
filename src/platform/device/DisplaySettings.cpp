/*
 * Keeps the presentation choices in one process-wide struct, which the setters overwrite without
 * checking and the getters read back. The resolution getters alone may look elsewhere: they ask
 * the screen until a size has been set. Reset puts the initial values back and is registered for
 * the process stage.
 */
#include "platform/device/DisplaySettings.h"

#include "platform/core/StaticResets.h"
#include "platform/ui/Screen.h"

namespace engine {

namespace {
// These initialisers are also what Reset restores, so a new field needs its default here.
struct Settings {
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int sleepTimeout = SleepTimeout::SystemSetting;
    // Separates "no size chosen" from a stored size, so a stored width or height of 0 is still
    // returned as 0.
    bool resolutionSet = false;
    int width = 0;
    int height = 0;
    bool fullScreen = true;
    int msaa = 1;
};
Settings& TheSettings() {
    static Settings settings;
    return settings;
}
}  // namespace

int DisplaySettings::TargetFrameRate() { return TheSettings().targetFrameRate; }
void DisplaySettings::SetTargetFrameRate(int framesPerSecond) { TheSettings().targetFrameRate = framesPerSecond; }
int DisplaySettings::VSyncCount() { return TheSettings().vSyncCount; }
void DisplaySettings::SetVSyncCount(int count) { TheSettings().vSyncCount = count; }
int DisplaySettings::SleepTimeout() { return TheSettings().sleepTimeout; }
void DisplaySettings::SetSleepTimeout(int seconds) { TheSettings().sleepTimeout = seconds; }

void DisplaySettings::SetResolution(int width, int height, bool fullScreen) {
    Settings& s = TheSettings();
    s.resolutionSet = true;
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
}
// After SetResolution(1280, 720, true) this gives 1280 whatever the screen reports; after Reset it
// follows the screen again.
int DisplaySettings::ResolutionWidth() { return TheSettings().resolutionSet ? TheSettings().width : Screen::Width(); }
int DisplaySettings::ResolutionHeight() {
    return TheSettings().resolutionSet ? TheSettings().height : Screen::Height();
}
bool DisplaySettings::FullScreen() { return TheSettings().fullScreen; }

int DisplaySettings::MsaaSampleCount() { return TheSettings().msaa; }
void DisplaySettings::SetMsaaSampleCount(int samples) { TheSettings().msaa = samples; }

void DisplaySettings::Reset() { TheSettings() = Settings{}; }

namespace {
const StaticReset DisplaySettingsReset("DisplaySettings", ResetStage::Process, &DisplaySettings::Reset);
}  // namespace

}  // namespace engine
