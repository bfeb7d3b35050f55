/*
 * Hands out shared clips by path, building each on its first load from a table of lengths. Load
 * looks among the clips already made, then in the table, which is read once on first need.
 * Registered clips go straight into the first map, and so win over the table. Reset drops both, so
 * the next load reads the table again.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "platform/assets/DataAssets.h"
#include "platform/core/Exceptions.h"
#include "platform/core/JsonText.h"
#include "platform/core/StaticResets.h"

namespace engine {

namespace {
// An unset table has not been read yet; an empty one was read and holds no clips, so a missing
// asset is not looked up on every load.
struct Library {
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;
    std::optional<std::unordered_map<std::string, float>> table;
};
Library& TheLibrary() {
    static Library library;
    return library;
}

std::string LastPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const std::unordered_map<std::string, float>& Table() {
    auto& table = TheLibrary().table;
    if (table) return *table;
    // Filled aside and stored only at the end: if an entry is bad, the exception leaves the table
    // unset and the next load tries again.
    std::unordered_map<std::string, float> lengths;
    if (auto text = DataAssets::LoadText(AudioClips::TablePath)) {
        const std::string where = std::string("The clip table '") + AudioClips::TablePath + "'";
        std::string reason;
        auto parsed = ParseJson<nlohmann::json>(*text, reason);
        if (!parsed) throw Exception(where + " is " + reason);
        nlohmann::json& json = *parsed;
        if (!json.is_object() || !json.contains("clips") || !json["clips"].is_object())
            throw Exception(where + " is not an object with a \"clips\" object");
        for (const auto& [path, length] : json["clips"].items()) {
            if (!length.is_number() || !std::isfinite(length.get<double>()) || length.get<double>() < 0.0)
                throw Exception(where + " gives '" + path + "' no length of zero seconds or more");
            lengths[path] = length.get<float>();
        }
    }
    table = std::move(lengths);
    return *table;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClips::Load(const std::string& path) {
    auto& clips = TheLibrary().clips;
    if (auto it = clips.find(path); it != clips.end()) return it->second;
    const auto& table = Table();
    auto entry = table.find(path);
    // An unknown path is not remembered, so registering it later still works.
    if (entry == table.end()) return nullptr;
    auto clip = std::make_shared<AudioClip>(LastPart(path), entry->second);
    clips[path] = clip;
    return clip;
}

void AudioClips::Register(const std::string& path, float lengthSeconds) {
    // Replaces the clip for later loads only; whoever holds the earlier one keeps it.
    TheLibrary().clips[path] = std::make_shared<AudioClip>(LastPart(path), lengthSeconds);
}

void AudioClips::Reset() {
    TheLibrary().clips.clear();
    TheLibrary().table.reset();
}

namespace {
const StaticReset AudioClipsReset("AudioClips", ResetStage::Process, &AudioClips::Reset);
}  // namespace

}  // namespace engine
