#pragma once
// One pooled voice: an audio source on the audio service's object, handed out by the pool of
// its kind (music or sound effects) and returned when it stops or, for one-shot sounds, once
// the clip has ended (checked every frame by the service).
#include <memory>
#include <vector>

#include "framework/audio/AudioKey.h"
#include "framework/core/Callbacks.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

namespace Kestro::Audio {

class AudioInstance;

// The pools of the two kinds, shared by the whole game and emptied by Clear. Main thread only.
class AudioPooler {
public:
    // A pool of one kind. Copies share the idle stack.
    struct AudioPool {
        AudioType _audioType = AudioType::SOUND_FX;
        std::shared_ptr<std::vector<std::shared_ptr<AudioInstance>>> _inactive =
            std::make_shared<std::vector<std::shared_ptr<AudioInstance>>>();

        // The instance returned last, else a new source on the service's object routed to the
        // kind's mixer group; set to the clip, loop flag and pitch. The caller plays it.
        std::shared_ptr<AudioInstance> Spawn(const std::shared_ptr<engine::AudioClip>& clip, bool loop = false,
                                             float pitch = 1.0f) const;
        // Pushes it on the idle stack, its source disabled; one there already is pushed again
        // (AudioPooler::Despawn checks).
        void Despawn(const std::shared_ptr<AudioInstance>& audio) const;
    };

    // Makes the kind's pool if it has none; every Spawn does this first.
    static void Init(AudioType type);
    // An instance of the kind's pool set to the clip (no loop, pitch 1 unless given), not yet playing. Throws when
    // the audio service has no holder object or its mixer no group for the kind.
    static std::shared_ptr<AudioInstance> Spawn(AudioType type, const std::shared_ptr<engine::AudioClip>& clip);
    static std::shared_ptr<AudioInstance> Spawn(AudioType type, const std::shared_ptr<engine::AudioClip>& clip,
                                                bool loop, float pitch = 1.0f);
    static std::shared_ptr<AudioInstance> Spawn(AudioType type, const std::shared_ptr<engine::AudioClip>& clip,
                                                float pitch);
    // Back to its pool when its source is in use (enabled); so never twice. Null is logged.
    static void Despawn(const std::shared_ptr<AudioInstance>& audio);

    // The idle instances of a kind, the one returned last at the back.
    static std::vector<std::shared_ptr<AudioInstance>> Idle(AudioType type);
    // Forgets the pools; the audio service does this when its object, which carries every
    // pooled source, is destroyed.
    static void Clear();
};

// Held by shared_ptr only (its methods take shared_from_this). Once its source is destroyed every
// call does nothing, and it never goes back to a pool.
class AudioInstance : public std::enable_shared_from_this<AudioInstance> {
public:
    // The pool it goes back to, and its source on the audio service's object.
    AudioPooler::AudioPool pMyPool;
    engine::Ref<engine::AudioSource> pAudioSource;

    // Wiring, chained; the clip and output setters do nothing without a source.
    AudioInstance& SetPooler(const AudioPooler::AudioPool& pool);
    AudioInstance& SetAudioSource(engine::AudioSource* source);
    AudioInstance& SetClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop, float pitch);
    AudioInstance& SetOutput(engine::AudioMixerGroup* mixerGroup);

    // Volume is linear, 0 to 1. Plays from the start; a one-shot sound registers its return check.
    void Play(float volume = 1.0f);
    // From playbackPosition seconds into the clip.
    void PlayAtPosition(float volume = 1.0f, float playbackPosition = 0.0f);
    // Plays at volume 0 and tweens up to the volume over one second.
    void FadeIn(float volume = 1.0f);
    // Tweens down to 0 over one second, then stops and runs complete. Without a source nothing happens and
    // complete is never run.
    void FadeOut(SimpleCallback complete);
    // Stops and goes back to the pool; a second Stop does not return it twice.
    void Stop();
    // The per-frame return check of a one-shot sound: once the clip has ended, back to the pool, then the timeout
    // callback.
    void OnDespawn();

    engine::AudioSource* Source() const { return pAudioSource.Get(); }

private:
    void StartPlaying(float volume, float position);
    engine::Delegate<void()> ReturnCheck() { return engine::Delegate<void()>::Bind<&AudioInstance::OnDespawn>(this); }

    SimpleCallback _timeOutCallback;
};

}  // namespace Kestro::Audio
