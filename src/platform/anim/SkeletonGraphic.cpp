/*
 * Ages the entry on each track by the frame's time and swaps in the queued one once the current
 * animation's length plus the queued delay has passed.
 */
#include "platform/anim/SkeletonGraphic.h"

#include "platform/loop/Time.h"

namespace engine {

void SkeletonGraphic::Update() {
    const float step = Time::DeltaTime();
    for (auto& [track, entry] : tracks_) {
        entry.elapsed += step;
        auto next = queued_.find(track);
        if (next == queued_.end()) continue;
        const float handOver = Duration(entry.name) + next->second.delay;
        if (entry.elapsed < handOver) continue;
        // The overshoot is kept so timing does not drift: a 1 second animation with a 0.5 delay,
        // reached at 1.6, starts the next at 0.1.
        const float over = entry.elapsed - handOver;
        entry = next->second;
        entry.elapsed = over;
        queued_.erase(next);
    }
}

}  // namespace engine
