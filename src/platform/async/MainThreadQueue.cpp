/*
 * A mutex-guarded list that any thread appends to and Drain empties in batches.
 */
#include "platform/async/MainThreadQueue.h"

#include <mutex>
#include <vector>

#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"

namespace engine {

namespace {
struct Shared {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
};
Shared& TheQueue() {
    // Built on first use, so the queue exists even for a caller that runs during static
    // initialisation.
    static Shared queue;
    return queue;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().posted.push_back(std::move(callback));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(TheQueue().mutex);
        // Swapping keeps the lock short and leaves it free while callbacks run; a callback that
        // posts would otherwise lock a mutex its own thread holds.
        batch.swap(TheQueue().posted);
    }
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& e) {
            Console::LogException(e);
        } catch (...) {
            Console::LogError("A main-thread callback threw a non-standard exception");
        }
    }
}

std::size_t MainThreadQueue::PendingCount() {
    std::lock_guard lock(TheQueue().mutex);
    return TheQueue().posted.size();
}

void MainThreadQueue::Clear() {
    // Declared before the lock, so the dropped callbacks are destroyed after it is released and
    // their captures' destructors may post.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(TheQueue().mutex);
    dropped.swap(TheQueue().posted);
}

namespace {
const StaticReset MainThreadQueueReset("MainThreadQueue", ResetStage::Queues, &MainThreadQueue::Clear);
}  // namespace

}  // namespace engine
