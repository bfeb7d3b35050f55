#pragma once
// The game's sounds: short effects played by key, each on a pooled source, and one looping
// music track with fades. Every clip of AudioKey is loaded once when the service starts; the
// sound and music switches of the player's settings are applied as mixer volumes (dB).
//
// A scene component made from the template "AudioService" (RegisterTemplate), which carries
// the mixer "Audio/AudioMixer"; its Load runs when it is registered, its start work when the
// engine first starts it.
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/audio/AudioInstance.h"
#include "framework/audio/IAudioService.h"
#include "framework/core/Callbacks.h"
#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/gamestate/GameState.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Signal.h"

namespace Kestro::Audio {

class AudioService : public engine::Behaviour, public IAudioService, public Services::IServiceLoad {
public:
    static constexpr const char* MUSIC = "Music";
    static constexpr const char* SFX = "SFX";
    static constexpr const char* MASTER_VOL = "MasterVolume";
    static constexpr const char* MUSIC_VOL = "MusicVolume";
    static constexpr const char* SFX_VOL = "SFXVolume";
    static constexpr const char* TemplatePath = "AudioService";
    static constexpr const char* MixerPath = "Audio/AudioMixer";

    // Registers the service's template: this component and the mixer read from content.
    static void RegisterTemplate();

    // Wiring. pHolder is the object that carries every pooled source; pMusicAudio the track last started, kept
    // (stopped) after StopMusic.
    std::shared_ptr<engine::AudioMixer> pMixer;
    // Run once per frame: the return checks of the one-shot sounds that are playing.
    engine::Signal<> pAudioUpdate;
    SimpleCallback pOnInitialized;
    engine::Ref<engine::GameObject> pHolder;
    std::shared_ptr<AudioInstance> pMusicAudio;

    // Load takes this object as the holder; Start applies the settings, subscribes the per-frame update and loads
    // the clips.
    void Load() override;
    void Start() override;
    void OnDestroy() override;

    // The settings' music and sound switches as mixer volumes, then pOnInitialized.
    void InitAudioMixer();
    // Loads every AudioKey clip, skipping a path with none. A second call finds its keys taken and throws
    // (logged first).
    void PreloadAudios();
    // Runs pAudioUpdate.
    void OnUpdate(TimeHandler::TimeUpdateEvent e);

    // Logs "MusicState: True" / "MusicState: False"; music at 0 dB or -80 dB.
    void SetMusicState(bool isOn) override;
    // Sound effects at +8 dB or -80 dB.
    void SetSoundState(bool isOn) override;
    // Mixer volumes in dB; each throws without a mixer.
    void OnMasterVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    void SFXVolumeChanged(float value);
    void MasterOff() { OnMasterVolumeChanged(-80.0f); }
    void MasterOn() { OnMasterVolumeChanged(0.0f); }
    void MusicOff() { OnMusicVolumeChanged(-80.0f); }
    void MusicOn() { OnMusicVolumeChanged(0.0f); }
    void SoundOff() { SFXVolumeChanged(-80.0f); }
    void SoundOn() { SFXVolumeChanged(8.0f); }

    std::shared_ptr<AudioInstance> PlaySound(const std::string& key, float volume = 1.0f, float lowPitch = 0.9f,
                                             float highPitch = 1.1f, float relaxAmplitude = 0.0f) override;
    // By clip: plays at once on a pooled source at pitch 1, the pitch given or one drawn as above. No relax time.
    std::shared_ptr<AudioInstance> PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f);
    std::shared_ptr<AudioInstance> PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch);
    std::shared_ptr<AudioInstance> PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                             float lowPitch, float highPitch);
    std::shared_ptr<AudioInstance> PlaySoundAtPosition(const std::shared_ptr<engine::AudioClip>& clip,
                                                       float volume = 1.0f, float playbackPosition = 0.0f);

    // A key with no loaded clip is logged and the track playing goes on. While a track is kept (even the same clip,
    // or one stopped), the change goes through OnChangeMusic; otherwise the clip fades in over a second.
    void PlayMusic(const std::string& key, float volume = 0.5f);
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume = 0.5f);
    // The track playing fades out over a second; then the new one fades in.
    void OnChangeMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume = 0.5f);
    // Stops the track at once; pMusicAudio keeps it, so the next PlayMusic still waits for a fade.
    void StopMusic() override;

    const engine::OrderedMap<std::string, std::shared_ptr<engine::AudioClip>>& LoadedAudios() const {
        return _loadedAudios;
    }
    // The mixer; a service without one is a NullReferenceException.
    engine::AudioMixer& Mixer() const;

private:
    void StartMusic(const std::shared_ptr<engine::AudioClip>& clip, float volume);

    engine::OrderedMap<std::string, std::shared_ptr<engine::AudioClip>> _loadedAudios;
    std::unordered_map<std::string, double> _lastTimePlayedAudios;
};

// The game's named sounds, each with its own volume.
class PresetAudios {
public:
    static void PlayCollectItem();
    static void PlayPopupIn();
    static void PlayPopupOut();
    static void PlayVictory();
    static void PlayWarning();
    static void PlayPetalSwish();
    // One of the two paint sounds, drawn with even odds.
    static void PlayPetalPaint();
    static void PlayFlowerMerge();
    static void PlayConfetti();
    // Plays nothing.
    static void PlayPotDissappear() {}
    // Plays nothing: the game has no music.
    static void PlayMusic(Services::GameState /*state*/) {}
    static void StopMusic();

private:
    // Core.Audio, fetched on first use and kept while it lives; the silent one while there is none.
    static IAudioService& Service();
    static void Play(const char* path, float volume, float relaxAmplitude);

    static inline engine::Ref<AudioService> _service;
};

}  // namespace Kestro::Audio
