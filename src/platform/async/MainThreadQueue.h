#pragma once
// Callbacks that arrive on other threads (outside SDKs) and must run on the main thread. Post is
// safe from any thread; the frame loop drains the queue at the start of every frame.
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> callback);
    // Runs what was posted before the drain began, in posting order; what those callbacks post
    // waits for the next drain. A callback that throws is logged and the others still run.
    static void Drain();
    static std::size_t PendingCount();
    static void Clear();
};

}  // namespace engine
