/*
 * Plays clips through audio sources that are reused instead of being made anew for each sound. A
 * pool per audio type keeps a stack of idle instances; Spawn takes one or builds a new source on
 * the audio service's holder. StartPlaying enables the source and, for a clip that does not loop,
 * adds a check to the service's update list that returns the instance once the clip has ended.
 * Looping clips stay out until Stop. Despawn accepts an instance while its source is enabled and
 * disables it on return, which keeps it from entering the stack twice.
 */
#include "framework/audio/AudioInstance.h"

#include <algorithm>
#include <map>

#include "framework/audio/AudioService.h"
#include "framework/core/CoreServices.h"
#include "platform/core/Exceptions.h"
#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"
#include "platform/tween/Tween.h"

namespace Kestro::Audio {

namespace {
struct Pools {
    std::map<AudioType, AudioPooler::AudioPool> pools;
    // Every instance made, so that a return check or a tween never outlives its instance.
    std::vector<std::shared_ptr<AudioInstance>> made;
};
// Built on the first call, so the pools exist for whichever code asks first, whatever order the
// program's statics are constructed in.
Pools& ThePools() {
    static Pools pools;
    return pools;
}

const char* GroupOf(AudioType type) {
    switch (type) {
        case AudioType::MUSIC: return AudioService::MUSIC;
        case AudioType::SOUND_FX: return AudioService::SFX;
    }
    // Reached by a value cast into the enum from outside its two members; throwing here stops a
    // source from being made without a group.
    throw engine::ArgumentOutOfRangeException("type", "An audio type outside MUSIC and SOUND_FX.");
}
}  // namespace

// ---- AudioPooler ----

std::shared_ptr<AudioInstance> AudioPooler::AudioPool::Spawn(const std::shared_ptr<engine::AudioClip>& clip, bool loop,
                                                             float pitch) const {
    std::shared_ptr<AudioInstance> audio;
    // The last instance returned is the first reused, and a pool grows only when its stack is
    // empty: two overlapping sounds make two instances, and a third after both have ended makes
    // none.
    if (!_inactive->empty()) {
        audio = _inactive->back();
        _inactive->pop_back();
    } else {
        AudioService& service = CoreAccess::Audio();
        engine::GameObject* holder = service.pHolder.Get();
        if (holder == nullptr) throw engine::NullReferenceException("The audio service has no holder object");
        const char* groupName = GroupOf(_audioType);
        // The group is looked up before the source is added, so a failed lookup throws without
        // leaving a stray AudioSource on the holder.
        auto groups = service.Mixer().FindMatchingGroups(groupName);
        if (groups.empty())
            throw engine::Exception(std::string("The audio mixer has no group matching '") + groupName + "'");
        audio = std::make_shared<AudioInstance>();
        // The order of the chain counts: SetOutput writes to the source and does nothing until
        // SetAudioSource has supplied one. The group is set just this once, as an instance stays
        // with the pool of its type.
        audio->SetPooler(*this).SetAudioSource(holder->AddComponent<engine::AudioSource>()).SetOutput(groups.front());
        ThePools().made.push_back(audio);
    }
    // Done for new and reused instances alike, so no clip, loop flag or pitch is left from the
    // previous sound.
    audio->SetClip(clip, loop, pitch);
    return audio;
}

void AudioPooler::AudioPool::Despawn(const std::shared_ptr<AudioInstance>& audio) const {
    if (engine::AudioSource* source = audio->Source()) source->SetEnabled(false);
    _inactive->push_back(audio);
}

void AudioPooler::Init(AudioType type) {
    auto& pools = ThePools().pools;
    // An existing pool is left alone, so repeated calls never lose its idle instances.
    if (pools.find(type) == pools.end()) {
        AudioPool pool;
        pool._audioType = type;
        pools.emplace(type, pool);
    }
}

std::shared_ptr<AudioInstance> AudioPooler::Spawn(AudioType type, const std::shared_ptr<engine::AudioClip>& clip) {
    return Spawn(type, clip, false, 1.0f);
}

std::shared_ptr<AudioInstance> AudioPooler::Spawn(AudioType type, const std::shared_ptr<engine::AudioClip>& clip,
                                                  bool loop, float pitch) {
    // Makes sure the pool exists, as the lookup with at() below would throw without it.
    Init(type);
    return ThePools().pools.at(type).Spawn(clip, loop, pitch);
}

std::shared_ptr<AudioInstance> AudioPooler::Spawn(AudioType type, const std::shared_ptr<engine::AudioClip>& clip,
                                                  float pitch) {
    return Spawn(type, clip, false, pitch);
}

void AudioPooler::Despawn(const std::shared_ptr<AudioInstance>& audio) {
    if (!audio) {
        engine::Console::LogError("AudioPooler.Despawn: no instance given");
        return;
    }
    engine::AudioSource* source = audio->Source();
    // A disabled source means the instance is already back, so a second return is ignored. The
    // instance goes through its own pool, so the caller need not know its type.
    if (source != nullptr && source->Enabled()) audio->pMyPool.Despawn(audio);
}

std::vector<std::shared_ptr<AudioInstance>> AudioPooler::Idle(AudioType type) {
    auto& pools = ThePools().pools;
    auto it = pools.find(type);
    if (it == pools.end()) return {};
    // A copy of the stack, so changes made by the caller do not reach the pool.
    return *it->second._inactive;
}

void AudioPooler::Clear() {
    // An idle instance and its pool's stack hold each other: empty the stacks first.
    for (auto& [type, pool] : ThePools().pools) pool._inactive->clear();
    for (const auto& audio : ThePools().made) audio->pMyPool._inactive->clear();
    // Drops the references held here. Instances that callers still hold live on, while the next
    // Spawn starts a fresh pool.
    ThePools() = Pools{};
}

namespace {
const engine::StaticReset AudioPoolerReset("AudioPooler", engine::ResetStage::Process, &AudioPooler::Clear);
}  // namespace

// ---- AudioInstance ----

AudioInstance& AudioInstance::SetPooler(const AudioPooler::AudioPool& pool) {
    pMyPool = pool;
    return *this;
}

AudioInstance& AudioInstance::SetAudioSource(engine::AudioSource* source) {
    pAudioSource = source;
    return *this;
}

AudioInstance& AudioInstance::SetClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop, float pitch) {
    // With no source the setter does nothing but still returns the instance, so a chain of calls
    // can go on.
    if (engine::AudioSource* source = Source()) {
        source->SetClip(clip);
        source->SetLoop(loop);
        source->SetPitch(pitch);
    }
    return *this;
}

AudioInstance& AudioInstance::SetOutput(engine::AudioMixerGroup* mixerGroup) {
    if (engine::AudioSource* source = Source()) source->SetOutputAudioMixerGroup(mixerGroup);
    return *this;
}

void AudioInstance::StartPlaying(float volume, float position) {
    engine::AudioSource* source = Source();
    if (source == nullptr) return;
    // Volume and position are set before Play, so a reused source does not start with those of its
    // last sound. It also has to be enabled again, as returning to the pool disabled it.
    source->SetVolume(volume);
    source->SetTime(position);
    source->SetEnabled(true);
    source->Play();
    if (!source->Loop()) CoreAccess::Audio().pAudioUpdate.Add(ReturnCheck());
}

void AudioInstance::Play(float volume) { StartPlaying(volume, 0.0f); }

void AudioInstance::PlayAtPosition(float volume, float playbackPosition) { StartPlaying(volume, playbackPosition); }

void AudioInstance::FadeIn(float volume) {
    Play(0.0f);
    // The tween's functions hold this reference and test it at each step, because the source may
    // be destroyed while the volume is still climbing from 0.
    engine::Ref<engine::AudioSource> source = pAudioSource;
    if (!source) return;
    engine::Tweens::To<float>([source] { return source ? source->Volume() : 0.0f; },
                              [source](float v) {
                                  if (source) source->SetVolume(v);
                              },
                              volume, 1.0f)
        .SetTarget(source.Get());
}

void AudioInstance::FadeOut(SimpleCallback complete) {
    engine::Ref<engine::AudioSource> source = pAudioSource;
    // Without a source nothing fades and complete is not called, so a caller waiting for it must
    // allow for that.
    if (!source) return;
    // Held by the completion below, so the instance stays alive until the fade ends even if the
    // caller lets go of it.
    std::shared_ptr<AudioInstance> self = shared_from_this();
    engine::Tweens::To<float>([source] { return source ? source->Volume() : 0.0f; },
                              [source](float v) {
                                  if (source) source->SetVolume(v);
                              },
                              0.0f, 1.0f)
        .SetTarget(source.Get())
        .OnComplete([self, complete] {
            // Stops before calling complete, so a sound started from the callback can already
            // reuse this instance.
            self->Stop();
            if (complete) complete();
        });
}

void AudioInstance::Stop() {
    // The check goes first, so it cannot later act on an instance that is already back in the pool
    // or playing for someone else. Stop does not run the timeout callback, which belongs to clips
    // that end by themselves.
    CoreAccess::Audio().pAudioUpdate.Remove(ReturnCheck());
    if (engine::AudioSource* source = Source()) source->Stop();
    AudioPooler::Despawn(shared_from_this());
}

void AudioInstance::OnDespawn() {
    engine::AudioSource* source = Source();
    // A destroyed source leaves the instance out of the pools for good.
    if (source == nullptr) return;
    // Still sounding, so the check stays in the update list and looks again on a later update.
    if (source->IsPlaying()) return;
    // Held: the removal below may drop the last other reference.
    std::shared_ptr<AudioInstance> self = shared_from_this();
    AudioPooler::Despawn(self);
    if (_timeOutCallback) _timeOutCallback();
    CoreAccess::Audio().pAudioUpdate.Remove(ReturnCheck());
}

}  // namespace Kestro::Audio
