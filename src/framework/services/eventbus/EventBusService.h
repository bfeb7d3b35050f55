#pragma once
#include <array>
#include <atomic>
#include <mutex>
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
    void SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type,
                         std::unique_ptr<detail::SubscriberBase> node, bool actionIsNull) override;
    void UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                           const void* action) override;
    void FireErased(std::uint8_t channel, detail::EventTypeInfo type, const void* data, DispatchFn dispatch) override;

private:
    using List = std::vector<detail::SubscriberBase*>;
    // Lists by event type id; a null slot is a type nobody subscribed to on this channel.
    struct ChannelMap {
        std::vector<std::unique_ptr<List>> lists;
        size_t typeCount = 0;
    };

    List* FindList(std::uint8_t channel, size_t typeId);
    void Release(detail::SubscriberBase* node);
    void ReportOwnError(const std::string& message, const std::exception& error);

    std::array<std::unique_ptr<ChannelMap>, ChannelCount> subscribers_;
    std::array<List, MaxDepth> cachedSubscribers_;
    std::array<bool, MaxDepth> cancelEventStatus_{};
    // Read before the thread test, so other threads may read it too.
    std::atomic<std::uint32_t> callStackCounter_{0};
    std::thread::id mainThread_;
    bool suppressDebugEvent_ = false;
    std::mutex channelLock_;
    std::mutex cancelLock_;

    // Nodes removed while a fire may still hold them in its snapshot; freed when the outermost fire ends.
    std::uint32_t firesInProgress_ = 0;
    std::vector<detail::SubscriberBase*> graveyard_;
};

}  // namespace Kestro::Services
