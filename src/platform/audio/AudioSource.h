#pragma once
// A playing voice, kept as a playback position only: it moves on in real time (audio does not
// slow with the game's time scale) times the pitch, and a clip that does not loop has ended
// once its length is reached. Nothing reaches a speaker; headless runs are silent.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Object.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // A new clip stops what was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Pitch() const { return pitch_; }
    // A pitch of 0 or below holds the position where it is.
    void SetPitch(float pitch);
    // Linear, 0 to 1.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    AudioMixerGroup* OutputAudioMixerGroup() const { return output_.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { output_ = group; }

    // Plays the clip from the position set with SetTime since the last play; otherwise a source
    // that is playing or has finished starts over, and a stopped one starts at the top. A disabled source, or one on an inactive object, cannot play: a
    // warning is logged. Without a clip nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip.
    float Time() const;
    void SetTime(float seconds);

    void OnDisable() override;

private:
    double Position() const;
    void Rebase();

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    Ref<AudioMixerGroup> output_;
    bool playing_ = false;
    bool timeSet_ = false;
    double startPosition_ = 0.0;  // seconds into the clip when the clock was read
    std::int64_t startReal_ = 0;  // real nanoseconds then
};

}  // namespace engine
