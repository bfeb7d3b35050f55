#pragma once
// Sound through SDL's audio: each clip is a short effect synthesised in code from its name
// (clicks, pops, whooshes, chimes; a soft looping tune for music), played while its source
// plays, at the source's volume times its mixer group's volumes, so the game's sound and music
// switches are heard. Without an audio device the game is silent and nothing fails.
//
//   auto sound = SoundOutput::Open();        // null when there is no audio device
//   sound->Update();                         // once a frame, after the frame ran
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixerGroup;

class SoundOutput {
public:
    static constexpr int SampleRate = 44100;

    static std::unique_ptr<SoundOutput> Open();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Starts, follows and ends the voices of the audio sources that play.
    void Update();

    // The clip's sound: mono samples from -1 to 1 at SampleRate, made from the clip's name
    // (its words pick the kind of sound) and its length.
    static std::vector<float> Synthesise(const std::string& clipName, float length);
    // The linear gain of a mixer group: each group on its path from the master down contributes
    // its exposed "<Group>Volume" parameter, in dB.
    static float GroupGain(const AudioMixerGroup* group);

private:
    SoundOutput();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
