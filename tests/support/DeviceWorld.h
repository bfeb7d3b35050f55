#pragma once
// The devices back at rest: no input, this machine's system values, default display settings,
// no sound clips loaded, no tweens, the default screen.
#include "platform/audio/AudioClip.h"
#include "platform/device/DisplaySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Screen.h"

namespace testing_support {

inline void ResetDevices() {
    engine::Input::Reset();
    engine::SystemInfo::Reset();
    engine::DisplaySettings::Reset();
    engine::AudioClips::Reset();
    engine::TweenRunner::Reset();
    engine::Screen::Reset();
}

}  // namespace testing_support
