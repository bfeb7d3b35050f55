#pragma once
// A skeletal animation shown in the UI, reduced to what the game reads of it: named animations
// with their lengths, played on numbered tracks.
#include <map>
#include <string>

#include "platform/core/Object.h"

namespace engine {

class SkeletonGraphic : public Behaviour {
public:
    void AddAnimation(const std::string& name, float duration) { animations_[name] = duration; }
    // The animation's length; 0 for a name it does not have.
    float Duration(const std::string& name) const {
        auto found = animations_.find(name);
        return found == animations_.end() ? 0.0f : found->second;
    }
    // Starts the animation on the track and gives its length (0 when unknown, nothing plays).
    float SetAnimation(int track, const std::string& name, bool loop) {
        const float duration = Duration(name);
        if (animations_.count(name) == 0) return 0.0f;
        tracks_[track] = {name, loop, 0.0f, 0.0f};
        queued_.erase(track);
        return duration;
    }
    // Queues the animation to follow the one on the track, delay seconds after it ends (at once
    // on an empty track); its length, 0 when unknown and nothing is queued.
    float AddAnimation(int track, const std::string& name, bool loop, float delay) {
        if (animations_.count(name) == 0) return 0.0f;
        if (tracks_.count(track) == 0) return SetAnimation(track, name, loop);
        queued_[track] = {name, loop, delay};
        return Duration(name);
    }
    // The animation playing on the track now; empty when none.
    std::string Playing(int track) const {
        auto found = tracks_.find(track);
        return found == tracks_.end() ? std::string() : found->second.name;
    }
    // Moves the tracks on by the frame's time: a finished animation hands over to the queued one.
    void Update() override;
    using Behaviour::Update;

private:
    struct Entry {
        std::string name;
        bool loop = false;
        float delay = 0.0f;
        float elapsed = 0.0f;
    };
    std::map<int, Entry> queued_;
    std::map<std::string, float> animations_;
    std::map<int, Entry> tracks_;
};

}  // namespace engine
