/*
 * Turns the playing audio sources into sound made in code. Update runs on the game's side: it
 * gathers the playing sources, has Synthesise build each clip's samples the first time they are
 * needed, and brings the voices of the SoundMix into line. SDL calls Callback on its own thread,
 * which has Render add the voices up and limit the sum. The two sides meet only in the mix, so
 * both hold Impl's lock while they touch it. Open must succeed before there is anything to update,
 * and the destructor stops the device before the state it reads goes away.
 */
#include "platform/window/SoundOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"

namespace {

// ALSA's own error lines (a machine without a sound card prints eight of them) stay off the
// console: the game says in one line that it is silent.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Open calls this before it starts SDL's audio, because looking for devices is what makes ALSA
// print.
void SilenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // libasound comes with SDL; the handler is set only when it is there.
    if (void* set = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))
        reinterpret_cast<int (*)(Handler)>(set)(&QuietAlsa);
}

}  // namespace

namespace engine {

namespace {

constexpr float Pi = 3.14159265f;
// Effects are short; a long clip (music) is a tune of this length played round.
constexpr float LongestEffect = 2.5f;
// Sixteen notes of half a second, or four roots of two seconds, fill this exactly, so the loop has
// no gap.
constexpr float TuneSeconds = 8.0f;

// Only the name is lowered, so word must be given in lower case. It matches anywhere in the name:
// "win" is also found in "swing", which makes the order of the branches in Synthesise matter.
bool Has(const std::string& name, const char* word) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// A tone with a quick attack and an exponential fall.
void Tone(std::vector<float>& out, float start, float duration, float freqFrom, float freqTo, float level,
          float decay = 6.0f) {
    const int first = static_cast<int>(start * SoundOutput::SampleRate);
    const int count = static_cast<int>(duration * SoundOutput::SampleRate);
    double phase = 0.0;
    // A tone that runs past the end of the buffer is cut there.
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / SoundOutput::SampleRate;
        const float f = freqFrom + (freqTo - freqFrom) * (t / duration);
        // The phase is summed step by step rather than taken from f * t, so the wave stays
        // continuous while the pitch glides.
        phase += 2.0 * Pi * f / SoundOutput::SampleRate;
        // The 4 ms rise, about 176 samples, avoids a click at the start. With a decay of 6 the
        // tone ends at e^-6, about 0.0025 of its level.
        const float attack = std::min(1.0f, t / 0.004f);
        const float env = attack * std::exp(-decay * t / duration);
        out[static_cast<size_t>(first + i)] += level * env * static_cast<float>(std::sin(phase));
    }
}

// Noise through a moving one-pole filter: wind, swishes.
void Noise(std::vector<float>& out, float start, float duration, float brightFrom, float brightTo, float level) {
    // The fixed seed gives a clip the same noise each time it is made. The unsigned multiplication
    // below is meant to wrap.
    std::uint32_t seed = 0x9e3779b9u;
    const int first = static_cast<int>(start * SoundOutput::SampleRate);
    const int count = static_cast<int>(duration * SoundOutput::SampleRate);
    float low = 0.0f;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and are scaled to the range from -1 up to, but not
        // including, 1.
        const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        const float t = static_cast<float>(i) / static_cast<float>(std::max(1, count));
        // A small factor follows the noise slowly and sounds dull; a factor near 1 lets it through
        // bright.
        low += (brightFrom + (brightTo - brightFrom) * t) * (white - low);
        out[static_cast<size_t>(first + i)] += level * std::sin(Pi * t) * low;
    }
}

// Twelve semitones double the frequency: Note(3) is 440 * 2^0.25, about 523 Hz, a C.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

}  // namespace

std::vector<float> SoundOutput::Synthesise(const std::string& name, float length) {
    const bool music = Has(name, "music");
    // The lower bound keeps the buffer from being empty: a length of 0 still gives 2205 samples.
    float seconds = music ? TuneSeconds : std::clamp(length, 0.05f, LongestEffect);
    std::vector<float> out(static_cast<size_t>(seconds * SampleRate), 0.0f);
    if (music) {
        // A calm tune in C major, two notes a second, over a soft root.
        const int tune[16] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 10, 7, 5};
        for (int k = 0; k < 16; ++k)
            Tone(out, static_cast<float>(k) * 0.5f, 0.5f, Note(tune[k]), Note(tune[k]), 0.18f, 3.0f);
        // The roots alternate between Note(-21), about 131 Hz, and Note(-16), about 175 Hz.
        for (int k = 0; k < 4; ++k)
            Tone(out, static_cast<float>(k) * 2.0f, 2.0f, Note(3 - 24 + (k % 2) * 5), Note(3 - 24 + (k % 2) * 5), 0.12f,
                 1.5f);
    } else if (Has(name, "click") || Has(name, "typing")) {
        Tone(out, 0.0f, std::min(seconds, 0.06f), 1400.0f, 900.0f, 0.5f, 8.0f);
    } else if (Has(name, "whoosh") || Has(name, "swish")) {
        Noise(out, 0.0f, seconds, 0.05f, 0.5f, 0.6f);
    } else if (Has(name, "pop")) {
        // A name with "out" falls from 500 to 250 Hz; other pops rise from 300 to 700 Hz.
        Tone(out, 0.0f, seconds, Has(name, "out") ? 500.0f : 300.0f, Has(name, "out") ? 250.0f : 700.0f, 0.5f, 7.0f);
    } else if (Has(name, "collect") || Has(name, "cute")) {
        Tone(out, 0.0f, seconds * 0.5f, Note(15), Note(15), 0.35f);
        // Starts before the first note ends, so the two overlap for a tenth of the length.
        Tone(out, seconds * 0.4f, seconds * 0.6f, Note(22), Note(22), 0.35f);
    } else if (Has(name, "win") || Has(name, "confetti") || Has(name, "chest")) {
        const int chord[4] = {3, 7, 10, 15};
        // The notes start 0.15 of the length apart, and the last ends at 0.95 of it.
        for (int k = 0; k < 4; ++k)
            Tone(out, seconds * 0.15f * static_cast<float>(k), seconds * 0.5f, Note(chord[k]), Note(chord[k]), 0.3f,
                 4.0f);
        if (Has(name, "confetti")) Noise(out, 0.0f, seconds * 0.3f, 0.6f, 0.2f, 0.3f);
    } else if (Has(name, "lose") || Has(name, "timeout")) {
        const int fall[3] = {7, 3, -2};
        for (int k = 0; k < 3; ++k)
            Tone(out, seconds * 0.25f * static_cast<float>(k), seconds * 0.4f, Note(fall[k]), Note(fall[k] - 1), 0.3f,
                 3.0f);
    } else if (Has(name, "warning") || Has(name, "ticktock")) {
        Tone(out, 0.0f, seconds * 0.3f, 880.0f, 880.0f, 0.35f, 5.0f);
        Tone(out, seconds * 0.5f, seconds * 0.3f, 660.0f, 660.0f, 0.35f, 5.0f);
    } else {
        Tone(out, 0.0f, seconds, 660.0f, 520.0f, 0.35f, 6.0f);
    }
    // Overlapping tones are added and may pass full scale.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

// Decibels become factors that multiply along the path: for "Master/Music" at -20 dB and -6 dB the
// gain is 0.1 * 0.5, about 0.05. A parameter GetFloat does not find leaves the gain as it is, and
// -80 dB or less is full silence.
float SoundOutput::GroupGain(const AudioMixerGroup* group) {
    if (group == nullptr || group->Mixer() == nullptr) return 1.0f;
    float gain = 1.0f;
    const std::string& path = group->Path();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        float db = 0.0f;
        if (group->Mixer()->GetFloat(path.substr(start, end - start) + "Volume", db))
            gain *= db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
        start = end + 1;
    }
    return gain;
}

// A voice already under this id is replaced and starts from its first sample.
void SoundMix::Play(int id, std::shared_ptr<const std::vector<float>> samples, float gain, bool loop) {
    voices_[id] = Voice{std::move(samples), 0, gain, loop};
}

void SoundMix::Render(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    for (auto& [id, v] : voices_) {
        if (!v.samples || v.samples->empty()) continue;
        const auto& s = *v.samples;
        for (int i = 0; i < count; ++i) {
            // Wrapping is checked before the read, so a loop carries on within the same buffer,
            // while a finished one-shot adds nothing more.
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += s[v.position++] * v.gain;
        }
    }
    // Let go over about a fifth of a second, so the limiter does not pump.
    constexpr float release = 0.99989f;
    for (int i = 0; i < count; ++i) {
        const float x = out[i] * Headroom;
        // The envelope is never below the current sample, so scaling by Ceiling / envelope_ holds
        // the peak: x = 1.5 comes out as 0.95. It lives on between calls, so the gain does not
        // jump at buffer edges.
        envelope_ = std::max(std::fabs(x), envelope_ * release);
        // The clamp only takes the rounding of the division.
        out[i] = envelope_ > Ceiling ? std::clamp(x * (Ceiling / envelope_), -Ceiling, Ceiling) : x;
    }
}

// The lock guards mix alone; lastTime and sounds are used only from Update.
struct SoundOutput::Impl {
    SDL_AudioDeviceID device = 0;
    std::mutex lock;
    SoundMix mix;  // its voices by the source's instance id
    std::unordered_map<int, float> lastTime;
    std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> sounds;

    static void Callback(void* self, Uint8* stream, int bytes) {
        auto& d = *static_cast<Impl*>(self);
        std::lock_guard<std::mutex> guard(d.lock);
        d.mix.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    }

    // Later calls return the same pointer, which Update compares to notice that a source has
    // changed its clip.
    std::shared_ptr<const std::vector<float>> Sound(const AudioClip& clip) {
        auto& slot = sounds[clip.Name()];
        if (!slot) slot = std::make_shared<const std::vector<float>>(Synthesise(clip.Name(), clip.Length()));
        return slot;
    }
};

SoundOutput::SoundOutput() : impl_(std::make_unique<Impl>()) {}

SoundOutput::~SoundOutput() {
    // Closing the device ends the callbacks, which must happen before impl_ is freed.
    if (impl_->device != 0) SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<SoundOutput> SoundOutput::Open(std::string* why) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    // Created only once the subsystem is up, since the destructor shuts it down again, also when
    // opening the device fails below.
    std::unique_ptr<SoundOutput> sound(new SoundOutput());
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Impl::Callback;
    want.userdata = sound->impl_.get();
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert for the hardware, so Callback can count on mono
    // floats.
    sound->impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (sound->impl_->device == 0) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(sound->impl_->device, 0);
    return sound;
}

void SoundOutput::Update() {
    Impl& d = *impl_;
    std::unordered_map<int, SoundMix::Voice> playing;
    std::unordered_map<int, float> times;
    for (AudioSource* source : SceneManager::FindObjectsOfType<AudioSource>()) {
        if (!source->IsPlaying() || !source->Clip()) continue;
        const int id = source->InstanceId();
        const float now = source->Time();
        SoundMix::Voice v;
        v.samples = d.Sound(*source->Clip());
        v.loop = source->Loop();
        v.gain = source->Volume() * GroupGain(source->OutputAudioMixerGroup());
        // A new voice, or one started again from an earlier point, plays from where its source is.
        auto last = d.lastTime.find(id);
        // SIZE_MAX marks a voice that should keep its running position. The 0.05 s leaves room for
        // small steps back: after 2.00, a time of 1.97 plays on and 1.90 starts again.
        v.position = (last == d.lastTime.end() || now + 0.05f < last->second)
                         ? std::min(v.samples->size(), static_cast<size_t>(now * SampleRate)) %
                               std::max<size_t>(1, v.samples->size())
                         : SIZE_MAX;
        playing.emplace(id, v);
        times.emplace(id, now);
    }
    // Taken only now, so synthesising a new clip above does not hold up the audio thread.
    std::lock_guard<std::mutex> guard(d.lock);
    auto& voices = d.mix.Voices();
    for (auto& [id, v] : playing) {
        auto it = voices.find(id);
        // A changed clip also needs a fresh voice; without a position of its own it starts at 0.
        if (it == voices.end() || v.position != SIZE_MAX || it->second.samples != v.samples) {
            if (v.position == SIZE_MAX) v.position = 0;
            voices[id] = v;
        } else {
            // Position is left alone here because Render advances it.
            it->second.gain = v.gain;
            it->second.loop = v.loop;
        }
    }
    for (auto it = voices.begin(); it != voices.end();)
        it = playing.count(it->first) ? std::next(it) : voices.erase(it);
    // Replacing the whole map forgets sources that stopped, so they count as new when they next
    // play.
    d.lastTime = std::move(times);
}

}  // namespace engine
