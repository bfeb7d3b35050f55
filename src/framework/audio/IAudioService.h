#pragma once
// What screens and the level ask of the sounds: effects by key and the player's two switches.
#include <memory>
#include <string>

#include "framework/services/container/IService.h"

namespace Kestro::Audio {

class AudioInstance;

class IAudioService : public virtual Services::IService {
public:
    // By key, at a random pitch in steps of 0.01 from lowPitch up to (not including) highPitch.
    // Nothing (null) for a key with no loaded clip (logged) or one played less than
    // relaxAmplitude seconds ago.
    virtual std::shared_ptr<AudioInstance> PlaySound(const std::string& key, float volume = 1.0f, float lowPitch = 0.9f,
                                                     float highPitch = 1.1f, float relaxAmplitude = 0.0f) = 0;
    // Logs "MusicState: True" / "MusicState: False"; music at 0 dB or -80 dB.
    virtual void SetMusicState(bool isOn) = 0;
    // Sound effects at +8 dB or -80 dB.
    virtual void SetSoundState(bool isOn) = 0;
    // Stops the track playing, if any.
    virtual void StopMusic() = 0;
};

// The sounds of a run without an audio service (Core::Audio() when none is registered): silent.
// No sound plays (PlaySound answers null), the switches change nothing and there is no music.
class NullAudioService : public IAudioService {
public:
    std::shared_ptr<AudioInstance> PlaySound(const std::string&, float, float, float, float) override {
        return nullptr;
    }
    void SetMusicState(bool) override {}
    void SetSoundState(bool) override {}
    void StopMusic() override {}
};

}  // namespace Kestro::Audio
