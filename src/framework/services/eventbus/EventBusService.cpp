#include "framework/services/eventbus/EventBusService.h"

#include <algorithm>
#include <atomic>
#include <memory>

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

EventBusService::~EventBusService() = default;

void EventBusService::Load() { mainThread_ = std::this_thread::get_id(); }

EventBusService::List* EventBusService::FindList(std::uint8_t channel, size_t typeId) {
    if (channel >= ChannelCount) return nullptr;
    ChannelMap* map = subscribers_[channel].get();
    if (map == nullptr || typeId >= map->lists.size()) return nullptr;
    return map->lists[typeId].get();
}

std::vector<EventBusService::Node*>& EventBusService::OrderToChange(List& list) {
    if (list.walkingOrder > 0) {
        // The running fires keep walking the old buffer; later ones walk the copy.
        list.retired.push_back(std::move(list.order));
        list.order = list.retired.back();
        list.walkingOrder = 0;
        ++list.generation;
    }
    return list.order;
}

void EventBusService::Remove(List& list, size_t orderIndex) {
    auto& order = OrderToChange(list);
    Node* node = order[orderIndex];
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(orderIndex));
    auto owner =
        std::find_if(list.owned.begin(), list.owned.end(), [node](const auto& held) { return held.get() == node; });
    std::unique_ptr<Node> held = std::move(*owner);
    *owner = std::move(list.owned.back());
    list.owned.pop_back();
    if (firesInProgress_ > 0) graveyard_.push_back(std::move(held));
}

void EventBusService::DropIfEmpty(std::uint8_t channel, size_t typeId) {
    List* list = FindList(channel, typeId);
    if (list == nullptr || !list->order.empty() || list->firing > 0) return;
    ChannelMap& map = *subscribers_[channel];
    map.lists[typeId].reset();
    if (--map.typeCount == 0) subscribers_[channel].reset();
}

void EventBusService::SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type,
                                      std::unique_ptr<detail::SubscriberBase> node, bool actionIsNull) {
    if (actionIsNull) {
        Log::Exception(
            "Subscriber action of event type " + TypeExtensions::GetFriendlyName(type.describe()) + " can't be null",
            engine::ArgumentNullException("action"));
        return;
    }
    if (channel >= ChannelCount) return;  // channel 255 has no slot
    auto& map = subscribers_[channel];
    if (!map) map = std::make_unique<ChannelMap>();
    if (type.id >= map->lists.size()) map->lists.resize(type.id + 1);
    auto& list = map->lists[type.id];
    if (!list) {
        list = std::make_unique<List>();
        ++map->typeCount;
    }
    // After every entry of the same or a lower priority.
    auto& order = OrderToChange(*list);
    size_t index = order.size();
    while (index > 0 && order[index - 1]->priority > node->priority) --index;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(index), node.get());
    list->owned.push_back(std::move(node));
}

void EventBusService::UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                                        const void* action) {
    List* list = FindList(channel, type.id);
    if (list == nullptr) return;
    for (size_t i = 0; i < list->order.size();) {
        if (match(*list->order[i], action))
            Remove(*list, i);
        else
            ++i;
    }
    DropIfEmpty(channel, type.id);
}

void EventBusService::ReportOwnError(const std::string& message, const std::exception& error) {
    if (suppressDebugEvent_) return;
    suppressDebugEvent_ = true;
    engine::Console::LogError(message);
    engine::Console::LogException(error);
    suppressDebugEvent_ = false;
}

void EventBusService::FireErased(std::uint8_t channel, detail::EventTypeInfo type, const void* data) {
    static thread_local const std::thread::id self = std::this_thread::get_id();
    if (self != mainThread_) [[unlikely]] {
        static const char* kMessage = "Synchronous event Fire method can't be called from outside of the Main Thread";
        ReportOwnError(kMessage, engine::InvalidOperationException(kMessage));
        return;
    }
    List* list = FindList(channel, type.id);
    if (list == nullptr) return;
    const std::uint32_t depth = callStackCounter_;
    if (depth >= MaxDepth) [[unlikely]] {
        std::string message = "Max eventbus stack reached, ignoring firing of an event of type " +
                              TypeExtensions::GetFriendlyName(type.describe());
        ReportOwnError(message, engine::StackOverflowException(message));
        return;
    }

    // Walked in place: a change made by a handler copies the order first (OrderToChange).
    Node* const* nodes = list->order.data();
    const size_t n = list->order.size();
    const std::uint32_t generation = list->generation;
    ++list->firing;
    ++list->walkingOrder;
    ++firesInProgress_;
    cancelEventStatus_[depth] = false;
    callStackCounter_ = depth + 1;

    for (size_t i = 0; i < n; ++i) {
        Node* node = nodes[i];
        Node::Outcome outcome = Node::Outcome::Delivered;
        try {
            outcome = node->Deliver(data);
        } catch (...) {
            if (!suppressDebugEvent_) {
                suppressDebugEvent_ = true;
                Log::Exception(
                    "Uncaught event exception (Event type: " + TypeExtensions::GetFriendlyName(type.describe()) + ")",
                    std::current_exception());
                suppressDebugEvent_ = false;
            }
        }
        if (outcome == Node::Outcome::Delivered) [[likely]] {
            if (cancelEventStatus_[depth]) break;
        } else if (outcome == Node::Outcome::Dead) {
            auto& current = list->order;
            auto it = std::find(current.begin(), current.end(), node);
            if (it != current.end()) Remove(*list, static_cast<size_t>(it - current.begin()));
        }
    }

    callStackCounter_ = depth;
    if (list->generation == generation) --list->walkingOrder;
    if (--list->firing == 0) list->retired.clear();
    if (--firesInProgress_ == 0 && !graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
    }
    if (list->order.empty()) DropIfEmpty(channel, type.id);
}

void EventBusService::StopCurrentEventPropagation() {
    const std::uint32_t depth = callStackCounter_;
    if (depth > 0) cancelEventStatus_[depth - 1] = true;
}

}  // namespace Kestro::Services
