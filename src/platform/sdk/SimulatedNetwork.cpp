/*
 * Runs callbacks later by means of a detached coroutine.
 */
#include "platform/sdk/SimulatedNetwork.h"

#include "platform/async/Awaitables.h"

namespace engine::sdk {

namespace {
// Taken by value, so the coroutine keeps the callback alive during the wait.
Task<> After(double seconds, std::function<void()> callback) {
    auto wait = Delay(static_cast<float>(seconds), DelayType::Realtime);
    co_await wait;
    callback();
}
}  // namespace

void RunAfter(double seconds, std::function<void()> callback) { After(seconds, std::move(callback)).Forget(); }

}  // namespace engine::sdk
