#pragma once
#include <array>
#include <thread>
#include <vector>

#include "framework/services/container/IService.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

class EventBusService final : public IEventBusService, public IServiceLoad {
public:
    static constexpr size_t ChannelCount = 255;
    static constexpr std::uint32_t MaxDepth = 128;

    EventBusService();
    ~EventBusService() override;

    void Load() override;
    void StopCurrentEventPropagation() override;

protected:
    void SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, std::unique_ptr<detail::SubscriberBase> node,
                         bool actionIsNull) override;
    void UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                           const void* action) override;
    void FireErased(std::uint8_t channel, detail::EventTypeInfo type, const void* data) override;

private:
    using Node = detail::SubscriberBase;
    // The subscribers of one event type on one channel. A fire walks `order` in place; a change made
    // while a fire walks it goes to a fresh copy, and the walked buffer is kept until no fire is left
    // on the list.
    struct List {
        std::vector<Node*> order;                  // delivery order
        std::vector<std::unique_ptr<Node>> owned;  // the same nodes, any order
        std::uint32_t firing = 0;                  // fires in progress on this list
        std::uint32_t walkingOrder = 0;            // of those, the ones walking the current `order`
        std::uint32_t generation = 0;              // bumped whenever `order` is copied away
        std::vector<std::vector<Node*>> retired;   // buffers older fires still walk
    };
    // Lists by event type id; a null slot is a type nobody subscribed to on this channel.
    struct ChannelMap {
        std::vector<std::unique_ptr<List>> lists;
        size_t typeCount = 0;
    };

    List* FindList(std::uint8_t channel, size_t typeId);
    std::vector<Node*>& OrderToChange(List& list);
    // Takes the node out of the list; it is freed now or, while any fire runs, when the last one ends.
    void Remove(List& list, size_t orderIndex);
    void DropIfEmpty(std::uint8_t channel, size_t typeId);
    void ReportOwnError(const std::string& message, const std::exception& error);

    // Events are fired on the main thread only (other threads are refused), and subscribers change
    // there too, so nothing here is locked.
    std::array<std::unique_ptr<ChannelMap>, ChannelCount> subscribers_;
    std::array<bool, MaxDepth> cancelEventStatus_{};
    std::uint32_t callStackCounter_ = 0;
    std::thread::id mainThread_;
    bool suppressDebugEvent_ = false;

    // Nodes removed while a fire may still reach them; freed when the outermost fire ends.
    std::uint32_t firesInProgress_ = 0;
    std::vector<std::unique_ptr<Node>> graveyard_;
};

}  // namespace Kestro::Services
