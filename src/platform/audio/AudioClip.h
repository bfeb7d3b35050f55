#pragma once
// Sound clips: a name and a length. What clips exist, and how long each lasts, is content: the
// clip table "Audio/Clips" among the data assets maps each clip's resource path to its length
// in seconds. Nothing is decoded or played to a device; headless runs are silent.
//
//   std::shared_ptr<AudioClip> click = AudioClips::Load("Sounds/Click");   // null when unknown
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace engine {

class AudioClip : public Object {
public:
    AudioClip(std::string name, float length) : Object(std::move(name)), length_(length) {}
    // Seconds.
    float Length() const { return length_; }

private:
    float length_;
};

class AudioClips {
public:
    static constexpr const char* TablePath = "Audio/Clips";

    // The clip at a resource path, the same object on every load; null when neither a
    // registered clip nor the clip table has the path. A clip table that cannot be read is an
    // engine::Exception naming it.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A clip of our own under a path, ahead of the table (tests, generated sounds).
    static void Register(const std::string& path, float lengthSeconds);
    // Forgets the loaded table and the registered clips.
    static void Reset();
};

}  // namespace engine
