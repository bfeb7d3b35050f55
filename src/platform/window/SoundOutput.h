#pragma once
// Sound through SDL's audio: each clip is a short effect synthesised in code from its name
// (clicks, pops, whooshes, chimes; a soft looping tune for music), played while its source
// plays, at the source's volume times its mixer group's volumes, so the game's sound and music
// switches are heard. Without an audio device the game is silent and nothing fails.
//
//   auto sound = SoundOutput::Open(&why);    // null when there is no audio device, why says so
//   sound->Update();                         // once a frame, after the frame ran
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioMixerGroup;

// What the audio device plays: the voices summed with headroom, then through a limiter that
// catches peaks at once and lets go slowly, so many sounds at once never clip.
//
//   SoundMix mix;  mix.Play(1, samples, 0.8f);  mix.Render(out, 1024);
class SoundMix {
public:
    // Every voice is played at this share of its level before the limiter.
    static constexpr float Headroom = 0.5f;
    // The loudest sample the limiter lets out.
    static constexpr float Ceiling = 0.95f;

    struct Voice {
        std::shared_ptr<const std::vector<float>> samples;
        size_t position = 0;
        float gain = 0.0f;
        bool loop = false;
    };
    std::unordered_map<int, Voice>& Voices() { return voices_; }
    void Play(int id, std::shared_ptr<const std::vector<float>> samples, float gain, bool loop = false);
    // Fills count samples; a voice that ends stays until it is removed.
    void Render(float* out, int count);

private:
    std::unordered_map<int, Voice> voices_;
    float envelope_ = 0.0f;
};

class SoundOutput {
public:
    static constexpr int SampleRate = 44100;

    static std::unique_ptr<SoundOutput> Open(std::string* why = nullptr);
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
