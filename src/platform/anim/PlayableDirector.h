#pragma once
// A timeline player reduced to what the game drives: it plays one timeline asset (a named
// length of authored content) from its start, looping or holding at the end, until stopped.
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/loop/Time.h"

namespace engine {

struct TimelineAsset {
    std::string name;
    float duration = 1.0f;  // seconds
};

enum class DirectorWrapMode { Hold, Loop, None };

class PlayableDirector : public Behaviour {
public:
    const std::shared_ptr<const TimelineAsset>& PlayableAsset() const { return asset_; }
    DirectorWrapMode WrapMode() const { return wrapMode_; }
    void SetWrapMode(DirectorWrapMode mode) { wrapMode_ = mode; }
    double Time() const { return time_; }
    bool IsPlaying() const { return playing_; }

    // Plays the asset from its start.
    void Play(std::shared_ptr<const TimelineAsset> asset) {
        asset_ = std::move(asset);
        time_ = 0.0;
        playing_ = asset_ != nullptr;
    }
    void Stop() {
        playing_ = false;
        time_ = 0.0;
    }

    void Update() override {
        if (!playing_ || !asset_) return;
        time_ += static_cast<double>(engine::Time::DeltaTime());
        const double length = asset_->duration > 0.0f ? asset_->duration : 0.0;
        if (time_ < length) return;
        if (wrapMode_ == DirectorWrapMode::Loop && length > 0.0)
            while (time_ >= length) time_ -= length;
        else if (wrapMode_ == DirectorWrapMode::Hold)
            time_ = length;
        else
            Stop();
    }

private:
    std::shared_ptr<const TimelineAsset> asset_;
    DirectorWrapMode wrapMode_ = DirectorWrapMode::Loop;
    double time_ = 0.0;
    bool playing_ = false;
};

}  // namespace engine
