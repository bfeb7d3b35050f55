#include "framework/services/eventbus/EventBusService.h"

#include <algorithm>
#include <atomic>

#include "framework/logging/Log.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"

namespace Kestro::Services {

using Extensions::TypeExtensions;

size_t detail::NextEventTypeId() {
    static std::atomic<size_t> next{0};
    return next++;
}

EventBusService::EventBusService() : mainThread_(std::this_thread::get_id()) {}

EventBusService::~EventBusService() {
    for (auto& channel : subscribers_) {
        if (!channel) continue;
        for (auto& list : channel->lists)
            if (list)
                for (auto* node : *list) delete node;
    }
    for (auto* node : graveyard_) delete node;
}

void EventBusService::Load() { mainThread_ = std::this_thread::get_id(); }

EventBusService::List* EventBusService::FindList(std::uint8_t channel, size_t typeId) {
    if (channel >= ChannelCount) return nullptr;
    ChannelMap* map = subscribers_[channel].get();
    if (map == nullptr || typeId >= map->lists.size()) return nullptr;
    return map->lists[typeId].get();
}

void EventBusService::Release(detail::SubscriberBase* node) {
    if (firesInProgress_ > 0) graveyard_.push_back(node);
    else delete node;
}

void EventBusService::SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type,
                                      std::unique_ptr<detail::SubscriberBase> node, bool actionIsNull) {
    if (actionIsNull) {
        Log::Exception("Subscriber action of event type " + TypeExtensions::GetFriendlyName(type.describe()) +
                           " can't be null",
                       engine::ArgumentNullException("action"));
        return;
    }
    if (channel >= ChannelCount) return;  // channel 255 has no slot
    std::lock_guard lock(channelLock_);
    auto& map = subscribers_[channel];
    if (!map) map = std::make_unique<ChannelMap>();
    if (type.id >= map->lists.size()) map->lists.resize(type.id + 1);
    auto& list = map->lists[type.id];
    if (!list) {
        list = std::make_unique<List>();
        ++map->typeCount;
    }
    // After every entry of the same or a lower priority.
    size_t index = list->size();
    while (index > 0 && (*list)[index - 1]->priority > node->priority) --index;
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), node.release());
}

void EventBusService::UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                                        const void* action) {
    std::lock_guard lock(channelLock_);
    List* list = FindList(channel, type.id);
    if (list == nullptr) return;
    for (size_t i = 0; i < list->size();) {
        if (match(*(*list)[i], action)) {
            Release((*list)[i]);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (list->empty()) {
        ChannelMap& map = *subscribers_[channel];
        map.lists[type.id].reset();
        if (--map.typeCount == 0) subscribers_[channel].reset();
    }
}

void EventBusService::ReportOwnError(const std::string& message, const std::exception& error) {
    if (suppressDebugEvent_) return;
    suppressDebugEvent_ = true;
    engine::Console::LogError(message);
    engine::Console::LogException(error);
    suppressDebugEvent_ = false;
}

void EventBusService::FireErased(std::uint8_t channel, detail::EventTypeInfo type, const void* data,
                                 DispatchFn dispatch) {
    static thread_local const std::thread::id self = std::this_thread::get_id();
    const std::uint32_t depth = callStackCounter_.load(std::memory_order_relaxed);
    // One test for both refusals in the common case; which one it was is sorted out after.
    if ((self != mainThread_) | (depth >= MaxDepth)) [[unlikely]] {
        if (self != mainThread_) {
            static const char* kMessage = "Synchronous event Fire method can't be called from outside of the Main Thread";
            ReportOwnError(kMessage, engine::InvalidOperationException(kMessage));
            return;
        }
        if (FindList(channel, type.id) == nullptr) return;
        std::string message =
            "Max eventbus stack reached, ignoring firing of an event of type " + TypeExtensions::GetFriendlyName(type.describe());
        ReportOwnError(message, engine::StackOverflowException(message));
        return;
    }
    List* live = FindList(channel, type.id);
    if (live == nullptr) return;

    // Small lists are copied to the stack, larger ones into the reused list of this depth.
    constexpr size_t kInline = 8;
    detail::SubscriberBase* inlineSnapshot[kInline];
    const size_t n = live->size();
    detail::SubscriberBase* const* snapshot;
    List& cached = cachedSubscribers_[depth];
    if (n <= kInline) {
        for (size_t i = 0; i < n; ++i) inlineSnapshot[i] = (*live)[i];
        snapshot = inlineSnapshot;
    } else {
        cached.assign(live->begin(), live->end());
        snapshot = cached.data();
    }
    cancelEventStatus_[depth] = false;
    ++firesInProgress_;

    for (size_t i = 0; i < n; ++i) {
        detail::SubscriberBase* node = snapshot[i];
        if (node->handle->IsActive()) [[likely]] {
            callStackCounter_.store(depth + 1, std::memory_order_relaxed);
            try {
                dispatch(*node, data);
            } catch (...) {
                if (!suppressDebugEvent_) {
                    suppressDebugEvent_ = true;
                    Log::Exception("Uncaught event exception (Event type: " +
                                       TypeExtensions::GetFriendlyName(type.describe()) + ")",
                                   std::current_exception());
                    suppressDebugEvent_ = false;
                }
            }
            callStackCounter_.store(depth, std::memory_order_relaxed);
            if (cancelEventStatus_[depth]) break;
        } else if (node->handle->IsDestroyed()) {
            std::lock_guard lock(channelLock_);
            if (List* current = FindList(channel, type.id)) {
                auto it = std::find(current->begin(), current->end(), node);
                if (it != current->end()) {
                    current->erase(it);
                    Release(node);
                }
            }
        }
    }

    cached.clear();
    if (--firesInProgress_ == 0 && !graveyard_.empty()) {
        for (auto* dead : graveyard_) delete dead;
        graveyard_.clear();
    }
}

void EventBusService::StopCurrentEventPropagation() {
    std::lock_guard lock(cancelLock_);
    const std::uint32_t depth = callStackCounter_.load(std::memory_order_relaxed);
    if (depth > 0) cancelEventStatus_[depth - 1] = true;
}

}  // namespace Kestro::Services
