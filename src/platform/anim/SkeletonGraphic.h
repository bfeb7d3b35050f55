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
        tracks_[track] = {name, loop};
        return duration;
    }
    // The animation last started on the track; empty when none.
    std::string Playing(int track) const {
        auto found = tracks_.find(track);
        return found == tracks_.end() ? std::string() : found->second.name;
    }

private:
    struct Entry {
        std::string name;
        bool loop = false;
    };
    std::map<std::string, float> animations_;
    std::map<int, Entry> tracks_;
};

}  // namespace engine
