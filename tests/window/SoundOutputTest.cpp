// The sounds made in code and the mixer volumes they play at.
#include "platform/window/SoundOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

using engine::SoundMix;
using engine::SoundOutput;

// Each group's gain is the product of the volumes above it, each 10^(dB/20): -6.0206 dB halves, 8
// dB gives 2.5119. At -80 dB the factor is 0.0001, so the 1e-3 tolerance takes it as silence, and
// a child at 8 dB cannot lift it back.
TEST(SoundOutputTest, AGroupPlaysAtTheVolumesOnItsPathFromTheMaster) {
    struct Case {
        float master, sfx;
        float gain;
    };
    // The game's switches: 8 dB for sound on, -80 dB for off.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f}, {0.0f, -80.0f, 0.0f}, {-6.0206f, 0.0f, 0.5f}, {0.0f, 8.0f, 2.5119f}, {-80.0f, 8.0f, 0.0f}};
    for (const auto& c : cases) {
        engine::AudioMixer mixer("AudioMixer");
        mixer.ExposeParameter("MasterVolume", c.master);
        mixer.ExposeParameter("SFXVolume", c.sfx);
        // Music is not on the path of Master/SFX. If its -80 dB leaked in, the cases that expect
        // 0.5, 1 or 2.5119 would come out near 0.
        mixer.ExposeParameter("MusicVolume", -80.0f);
        mixer.AddGroup("Master");
        engine::AudioMixerGroup& sfx = mixer.AddGroup("Master/SFX");
        EXPECT_NEAR(SoundOutput::GroupGain(&sfx), c.gain, 1e-3f) << c.master << " " << c.sfx;
    }
    EXPECT_EQ(SoundOutput::GroupGain(nullptr), 1.0f) << "a source routed nowhere plays as it is";
}

TEST(SoundOutputTest, EachClipSoundsForItsLengthWithinTheRange) {
    struct Case {
        const char* name;
        float length;
        float seconds;  // what is made
    };
    // The two middle columns differ where the length is bounded: 0 s becomes 0.05 s, a 2.6 s sound
    // 2.5 s and a 128 s music track 8 s.
    const Case cases[] = {{"Sounds/Click", 0.12f, 0.12f},
                          {"Sounds/win_screen", 2.6f, 2.5f},
                          {"Sounds/PetalSwish", 0.0f, 0.05f},
                          {"Musics/in-game", 128.0f, 8.0f},
                          {"Sounds/Whoosh", 0.45f, 0.45f}};
    for (const auto& c : cases) {
        const auto samples = SoundOutput::Synthesise(c.name, c.length);
        EXPECT_EQ(samples.size(), static_cast<size_t>(c.seconds * SoundOutput::SampleRate)) << c.name;
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << c.name << " is heard";
        EXPECT_LE(peak, 1.0f) << c.name;
    }
}

}  // namespace

// Three taps' clicks and pops on top of the music at full volume: the mix stays under the
// ceiling, while one quiet sound alone passes untouched but for the headroom.
TEST(SoundOutputTest, ManySoundsAtOnceNeverClipAndAQuietOneIsNotSquashed) {
    auto clip = [](const char* name, float length) {
        return std::make_shared<const std::vector<float>>(SoundOutput::Synthesise(name, length));
    };
    SoundMix mix;
    mix.Play(0, clip("Music_Home", 8.0f), 1.0f, true);
    for (int tap = 0; tap < 3; ++tap) {
        // The first arguments run from 1 to 9 over the three taps, so none of them meets another
        // or the music's 0.
        mix.Play(1 + tap * 3, clip("Click", 0.1f), 1.0f);
        mix.Play(2 + tap * 3, clip("PopIn", 0.3f), 1.0f);
        mix.Play(3 + tap * 3, clip("Confetti", 1.5f), 1.0f);
    }
    // Five seconds outlast the longest tap sound, 1.5 s, so the mix is also checked after the loud
    // start.
    std::vector<float> out(static_cast<size_t>(SoundOutput::SampleRate) * 5);
    for (size_t at = 0; at < out.size(); at += 1024)
        mix.Render(out.data() + at, static_cast<int>(std::min<size_t>(1024, out.size() - at)));
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, SoundMix::Ceiling);
    // The lower bound keeps a silent or heavily squashed mix from passing.
    EXPECT_GT(peak, 0.5f) << "still loud";

    SoundMix quiet;
    const auto pop = clip("PopIn", 0.3f);
    quiet.Play(0, pop, 0.5f);
    std::vector<float> alone(pop->size());
    quiet.Render(alone.data(), static_cast<int>(alone.size()));
    // Below the ceiling the mix must be a plain product of sample, volume and headroom.
    for (size_t i = 0; i < alone.size(); i += 97) EXPECT_FLOAT_EQ(alone[i], (*pop)[i] * 0.5f * SoundMix::Headroom);
}
