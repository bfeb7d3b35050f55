/*
 * Builds a mixer from a JSON asset and answers look-ups of its groups and parameters by name.
 * FromAsset checks each part of the asset before passing it to AddGroup or ExposeParameter, the
 * same calls code can use to build a mixer by hand. Any malformed part throws, so a caller never
 * receives a half-filled mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/DataAssets.h"
#include "platform/core/Exceptions.h"
#include "platform/core/JsonText.h"

namespace engine {

namespace {
std::string LastPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// The base is initialised first, so LastPart reads the path before it is moved into path_.
AudioMixerGroup::AudioMixerGroup(std::string path, AudioMixer* mixer)
    : Object(LastPart(path)), path_(std::move(path)), mixer_(mixer) {}

AudioMixerGroup& AudioMixer::AddGroup(const std::string& path) {
    // Each group has its own allocation, so references and pointers handed out earlier stay valid
    // when the vector grows. They last as long as the mixer does.
    groups_.push_back(std::make_unique<AudioMixerGroup>(path, this));
    return *groups_.back();
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<AudioMixerGroup*> out;
    if (subPath.empty()) return out;
    // The slash makes only whole path parts match: "SFX" finds "Master/SFX", where the last 4
    // characters are "/SFX", but not "Master/UISFX". A group whose whole path is "SFX" has no
    // slash before it and is caught by the equality test.
    const std::string tail = "/" + subPath;
    for (const auto& g : groups_) {
        const std::string& p = g->Path();
        bool endsWithTail = p.size() > tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
        if (p == subPath || endsWithTail) out.push_back(g.get());
    }
    return out;
}

void AudioMixer::ExposeParameter(const std::string& name, float value) { parameters_.Set(name, value); }

bool AudioMixer::SetFloat(const std::string& name, float value) {
    float* p = parameters_.Find(name);
    if (p == nullptr) return false;
    *p = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const float* p = parameters_.Find(name);
    if (p == nullptr) return false;
    value = *p;
    return true;
}

std::shared_ptr<AudioMixer> AudioMixer::FromAsset(const std::string& path) {
    const std::string where = "The audio mixer '" + path + "'";
    auto text = DataAssets::LoadText(path);
    if (!text) throw Exception(where + " is missing");
    std::string reason;
    // The ordered form keeps the parameters in the order the asset lists them; the plain json type
    // would sort them by key.
    auto parsed = ParseJson<nlohmann::ordered_json>(*text, reason);
    if (!parsed || !parsed->is_object())
        throw Exception(where + " is not a JSON object" + (reason.empty() ? "" : ": " + reason));
    nlohmann::ordered_json& json = *parsed;
    // Name, groups and parameters are each optional. Without a name, the last part of the path
    // serves.
    std::string name = LastPart(path);
    if (json.contains("name")) {
        if (!json["name"].is_string()) throw Exception(where + " has a name that is not a string");
        name = json["name"].get<std::string>();
    }
    auto mixer = std::make_shared<AudioMixer>(name);
    if (json.contains("groups")) {
        if (!json["groups"].is_array()) throw Exception(where + " has groups that are not a list");
        for (const auto& g : json["groups"]) {
            if (!g.is_string() || g.get<std::string>().empty())
                throw Exception(where + " has a group that is not a path");
            mixer->AddGroup(g.get<std::string>());
        }
    }
    if (json.contains("exposedParameters")) {
        const auto& params = json["exposedParameters"];
        if (!params.is_object()) throw Exception(where + " has exposed parameters that are not an object");
        for (const auto& [key, value] : params.items()) {
            if (!value.is_number() || !std::isfinite(value.get<double>()))
                throw Exception(where + " gives the parameter '" + key + "' no number");
            mixer->ExposeParameter(key, value.get<float>());
        }
    }
    return mixer;
}

}  // namespace engine
