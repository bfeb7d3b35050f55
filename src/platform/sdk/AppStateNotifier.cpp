/*
 * Keeps a list of numbered handlers and calls them with the new application state. Subscribe,
 * Unsubscribe and Reset change the list under a mutex, while Notify works on a copy of it.
 */
#include "platform/sdk/AppStateNotifier.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/StaticResets.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
// Reset does not rewind this, so an id kept from before a reset cannot remove a newer
// subscription.
std::uint64_t g_nextId = 1;
std::vector<std::pair<std::uint64_t, std::function<void(AppState)>>> g_handlers;
}  // namespace

std::uint64_t AppStateNotifier::Subscribe(std::function<void(AppState)> handler) {
    std::lock_guard lock(g_mutex);
    const std::uint64_t id = g_nextId++;
    g_handlers.emplace_back(id, std::move(handler));
    return id;
}

void AppStateNotifier::Unsubscribe(std::uint64_t id) {
    std::lock_guard lock(g_mutex);
    // An unknown or already removed id matches nothing and is ignored.
    std::erase_if(g_handlers, [id](const auto& entry) { return entry.first == id; });
}

void AppStateNotifier::Notify(AppState state) {
    std::vector<std::pair<std::uint64_t, std::function<void(AppState)>>> handlers;
    {
        std::lock_guard lock(g_mutex);
        // The round is fixed here: a handler removed during it may still be called once more, and
        // one added during it waits for the next Notify.
        handlers = g_handlers;
    }
    // Outside the lock, so a handler may subscribe or unsubscribe.
    for (const auto& [id, handler] : handlers)
        if (handler) handler(state);
}

void AppStateNotifier::Reset() {
    std::lock_guard lock(g_mutex);
    g_handlers.clear();
}

namespace {
const engine::StaticReset AppStateNotifierReset("AppStateNotifier", engine::ResetStage::Process,
                                                &AppStateNotifier::Reset);
}  // namespace

}  // namespace engine::sdk
