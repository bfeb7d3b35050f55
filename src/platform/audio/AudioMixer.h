#pragma once
// The audio mixer: groups that sources are routed to, and exposed parameters (volumes in dB)
// that the game sets by name. A mixer asset is content: "groups" lists each group's path from
// the master group down ("Master/SFX"), "exposedParameters" names each parameter with its start
// value.
//
//   auto mixer = AudioMixer::FromAsset("Audio/AudioMixer");
//   mixer->SetFloat("SFXVolume", 8.0f);
//   AudioMixerGroup* sfx = mixer->FindMatchingGroups("SFX").front();
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
public:
    AudioMixerGroup(std::string path, AudioMixer* mixer);
    // From the master group down, "Master/Music".
    const std::string& Path() const { return path_; }
    AudioMixer* Mixer() const { return mixer_; }

private:
    std::string path_;
    AudioMixer* mixer_;
};

class AudioMixer : public Object {
public:
    explicit AudioMixer(std::string name) : Object(std::move(name)) {}

    // Reads a mixer asset; an engine::Exception names an asset that is missing or malformed.
    static std::shared_ptr<AudioMixer> FromAsset(const std::string& path);

    AudioMixerGroup& AddGroup(const std::string& path);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return groups_; }
    // Groups, in the order they were added, whose path is subPath or ends in "/" + subPath.
    std::vector<AudioMixerGroup*> FindMatchingGroups(const std::string& subPath) const;

    void ExposeParameter(const std::string& name, float value);
    // False, changing nothing, for a parameter that is not exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    const OrderedMap<std::string, float>& ExposedParameters() const { return parameters_; }

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    OrderedMap<std::string, float> parameters_;
};

}  // namespace engine
