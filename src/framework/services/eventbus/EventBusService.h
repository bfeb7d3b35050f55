#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/services/container/IService.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

class EventBusService final : public IEventBusService, public IServiceLoad {
public:
    static constexpr size_t ChannelCount = detail::ChannelCount;
    static constexpr std::uint32_t MaxDepth = detail::MaxFireDepth;

    EventBusService();
    ~EventBusService() override;

    void Load() override;

protected:
    void SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MakeListFn makeList, void* subscriber,
                         bool actionIsNull) override;
    void UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                           const void* action) override;
    void RefuseFire(std::uint8_t channel, detail::EventTypeInfo type) override;
    void HandlerFailed(detail::EventTypeInfo type) override;
    void DropDead(std::uint8_t channel, size_t typeId) override;
    void FinishFires() override;

private:
    using Slot = detail::ListSlot;

    // The slot of a list that exists, or null.
    Slot* FindSlot(std::uint8_t channel, size_t typeId);
    // Removes every subscriber that passes the test; a list a fire walks is copied first.
    void RemoveFrom(std::uint8_t channel, size_t typeId, MatchFn test, const void* key);
    // Before a change: a list a running fire walks goes on as a copy (see detail::SubscriberList).
    void PrepareChange(Slot& slot);
    // After a change: the slot shows the list's order again.
    static void Sync(Slot& slot);
    void ReportOwnError(const std::string& message, const std::exception& error);

    // Events are fired on the main thread only (other threads are refused), and subscribers change
    // there too, so nothing here is locked.
    bool suppressDebugEvent_ = false;
    // Lists by channel (255 stays empty), then event type id; `fire_.tables` is how a fire reads them.
    std::array<std::vector<Slot>, 256> lists_;
    // Lists holding walked buffers aside; released when the outermost fire ends.
    std::vector<detail::SubscriberList*> retiring_;
    bool finishing_ = false;
};

}  // namespace Kestro::Services
