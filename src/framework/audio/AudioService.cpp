/*
 * Turns a key into a playing voice: the key finds a clip loaded at start, AudioPooler::Spawn
 * supplies a voice for it, and the voice is then played or faded in. Effects first pass a per-key
 * relax time and draw a random pitch, while music keeps a single current track and starts the next
 * from the callback that ends the old one's fade. Start has to run before a key can be found, and
 * its per-frame subscription is what lets finished effects return to their pool. PresetAudios sits
 * on top with fixed volumes.
 */
#include "framework/audio/AudioService.h"

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/core/CoreServices.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/Log.h"
#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/loop/Console.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"

namespace Kestro::Audio {

void AudioService::RegisterTemplate() {
    engine::Resources::RegisterTemplate(TemplatePath, [](engine::GameObject& root) {
        // Start reaches the mixer through Mixer(), which throws on null, so the mixer has to be in
        // place before the component starts.
        root.AddComponent<AudioService>()->pMixer = engine::AudioMixer::FromAsset(MixerPath);
    });
}

engine::AudioMixer& AudioService::Mixer() const {
    if (!pMixer) throw engine::NullReferenceException("The audio service has no mixer");
    return *pMixer;
}

void AudioService::Load() { pHolder = gameObject(); }

void AudioService::Start() {
    InitAudioMixer();
    Services::IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimeUpdateEvent>(
        this, Services::EventAction<TimeHandler::TimeUpdateEvent>::Bind<&AudioService::OnUpdate>(this));
    PreloadAudios();
}

void AudioService::OnDestroy() {
    // Every pooled source lives on this object and dies with it.
    AudioPooler::Clear();
    pMusicAudio.reset();
}

void AudioService::InitAudioMixer() {
    SettingData& settings = DataShortcut::Setting();
    SetMusicState(settings.MusicEnabled());
    SetSoundState(settings.SoundEnabled());
    // On the way through Start this runs before PreloadAudios, so a sound played by key from the
    // callback finds no clip yet.
    if (pOnInitialized) pOnInitialized();
}

void AudioService::PreloadAudios() {
    for (const std::string& path : AudioKey::GetAllAudioKeys()) {
        std::shared_ptr<engine::AudioClip> clip = engine::AudioClips::Load(path);
        // The path stays out of the map, so a later PlaySound or PlayMusic with it logs that the
        // key was not found.
        if (!clip) continue;
        try {
            if (_loadedAudios.Contains(path))
                throw engine::ArgumentException("An item with the same key has already been added. Key: " + path);
            _loadedAudios.Set(path, clip);
        } catch (const std::exception& e) {
            QLogger::LogError(e.what());
            throw;
        }
    }
}

void AudioService::OnUpdate(TimeHandler::TimeUpdateEvent) {
    if (!pAudioUpdate.Empty()) pAudioUpdate.Invoke();
}

void AudioService::SetMusicState(bool isOn) {
    engine::Console::Log(fmt::format("MusicState: {}", isOn ? "True" : "False"));
    // Only the mixer volume moves: a track that is playing is not stopped by the switch.
    OnMusicVolumeChanged(isOn ? 0.0f : -80.0f);
}

void AudioService::SetSoundState(bool isOn) { SFXVolumeChanged(isOn ? 8.0f : -80.0f); }

void AudioService::OnMasterVolumeChanged(float value) { Mixer().SetFloat(MASTER_VOL, value); }
void AudioService::OnMusicVolumeChanged(float value) { Mixer().SetFloat(MUSIC_VOL, value); }
void AudioService::SFXVolumeChanged(float value) { Mixer().SetFloat(SFX_VOL, value); }

std::shared_ptr<AudioInstance> AudioService::PlaySound(const std::string& key, float volume, float lowPitch,
                                                       float highPitch, float relaxAmplitude) {
    const std::shared_ptr<engine::AudioClip>* clip = _loadedAudios.Find(key);
    if (clip == nullptr || !*clip) {
        Log::Error("[AudioService] PlaySFX: Audio key <color=red>" + key + "</color> not found");
        return nullptr;
    }
    const double now = static_cast<double>(engine::Time::TimeSinceLevelLoad());
    auto last = _lastTimePlayedAudios.find(key);
    // A time later than the clock is left from before a scene load and holds nothing back.
    if (last != _lastTimePlayedAudios.end() && last->second <= now && now - last->second < relaxAmplitude)
        return nullptr;
    // Noted only when the sound goes ahead, so refused calls do not lengthen the wait. With a
    // relax time of 0.05, a sound at 2.00 s refuses a call at 2.03 and lets one at 2.06 through;
    // with 0 the strict comparison refuses nothing.
    _lastTimePlayedAudios[key] = now;
    return PlaySound(*clip, volume, lowPitch, highPitch);
}

std::shared_ptr<AudioInstance> AudioService::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    return PlaySound(clip, volume, 1.0f);
}

std::shared_ptr<AudioInstance> AudioService::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                                       float pitch) {
    auto audio = AudioPooler::Spawn(AudioType::SOUND_FX, clip, pitch);
    audio->Play(volume);
    // The caller's pointer can outlive the sound: once the clip has ended the instance goes back
    // to the pool, and a later Spawn may hand out the same one for another sound.
    return audio;
}

std::shared_ptr<AudioInstance> AudioService::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                                       float lowPitch, float highPitch) {
    // Hundredths, truncated in single precision: 0.9 to 1.1 gives 0.90, 0.91, ... 1.09.
    const float low = lowPitch * 100.0f;
    const float high = highPitch * 100.0f;
    const int drawn = engine::Random::Range(static_cast<int>(low), static_cast<int>(high));
    return PlaySound(clip, volume, static_cast<float>(drawn) / 100.0f);
}

std::shared_ptr<AudioInstance> AudioService::PlaySoundAtPosition(const std::shared_ptr<engine::AudioClip>& clip,
                                                                 float volume, float playbackPosition) {
    auto audio = AudioPooler::Spawn(AudioType::SOUND_FX, clip);
    audio->PlayAtPosition(volume, playbackPosition);
    return audio;
}

void AudioService::PlayMusic(const std::string& key, float volume) {
    const std::shared_ptr<engine::AudioClip>* clip = _loadedAudios.Find(key);
    if (clip == nullptr || !*clip) {
        QLogger::Log("[AudioService] PlayMusic: Audio key <color=red>" + key + "</color> not found");
        return;
    }
    PlayMusic(*clip, volume);
}

void AudioService::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (pMusicAudio) {
        OnChangeMusic(clip, volume);
        return;
    }
    StartMusic(clip, volume);
}

void AudioService::StartMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    // A looping voice registers no return check, so it keeps its source until it is stopped, by
    // StopMusic or at the end of a fade-out.
    auto music = AudioPooler::Spawn(AudioType::MUSIC, clip, true, 1.0f);
    music->FadeIn(volume);
    // On a change of track this replaces the old voice, which FadeOut has stopped by then, so the
    // two do not sound together.
    pMusicAudio = music;
}

void AudioService::OnChangeMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!pMusicAudio) {
        StartMusic(clip, volume);
        return;
    }
    // The fade takes a second and the service may be destroyed meanwhile; the Ref then tests false
    // and nothing starts. The clip is captured by value, so it stays alive until the callback
    // needs it.
    engine::Ref<AudioService> self = this;
    pMusicAudio->FadeOut(SimpleCallback([self, clip, volume] {
        if (self) self->StartMusic(clip, volume);
    }));
}

void AudioService::StopMusic() {
    if (pMusicAudio) pMusicAudio->Stop();
}

// ---- PresetAudios ----

IAudioService& PresetAudios::Service() {
    // A Ref to a destroyed service tests false, so after that the lookup below runs again.
    if (_service) return *_service;
    // The silent service is never kept: a real one registered later is found on the next sound.
    IAudioService& found = Core::Audio();
    _service = dynamic_cast<AudioService*>(&found);
    return found;
}

void PresetAudios::Play(const char* path, float volume, float relaxAmplitude) {
    Service().PlaySound(path, volume, 0.9f, 1.1f, relaxAmplitude);
}

void PresetAudios::PlayCollectItem() { Play(AudioKey::CollectItem, 0.3f, 0.0f); }
void PresetAudios::PlayPopupIn() { Play(AudioKey::PopupIn, 0.3f, 0.0f); }
void PresetAudios::PlayPopupOut() { Play(AudioKey::PopupOut, 0.3f, 0.0f); }
void PresetAudios::PlayVictory() { Play(AudioKey::Victory, 0.25f, 0.0f); }
void PresetAudios::PlayWarning() { Play(AudioKey::Warning, 0.45f, 0.0f); }
void PresetAudios::PlayPetalSwish() { Play(AudioKey::PetalSwish, 0.8f, 0.05f); }
void PresetAudios::PlayFlowerMerge() { Play(AudioKey::FlowerMerge, 0.2f, 0.0f); }
void PresetAudios::PlayConfetti() { Play(AudioKey::Confetti, 0.2f, 0.0f); }

// The relax time is kept per path, so the two sounds do not hold each other back: if PetalPaint_0
// plays at 1.00 s, a call at 1.05 is dropped when it draws the same sound but can play when it
// draws PetalPaint_1.
void PresetAudios::PlayPetalPaint() {
    if (engine::Random::Range(0, 2) == 0) {
        Play(AudioKey::PetalPaint_0, 0.35f, 0.1f);
    } else {
        Play(AudioKey::PetalPaint_1, 1.0f, 0.1f);
    }
}

void PresetAudios::StopMusic() { Service().StopMusic(); }

}  // namespace Kestro::Audio
