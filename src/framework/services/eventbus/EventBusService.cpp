/*
 * Keeps the subscriber lists that the inline Fire walks, and handles the turns Fire leaves to it:
 * refusals, failed handlers, dead owners and cleanup. Lists sit in slots by channel and event type
 * id, and Fire reads them through the pointers in fire_, so each change to a list goes
 * PrepareChange, edit, Sync. While fires run, walked buffers and emptied lists are kept;
 * FinishFires releases them when the outermost fire ends.
 */
#include "framework/services/eventbus/EventBusService.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "framework/logging/Log.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"

namespace Kestro::Services {

using Extensions::TypeExtensions;

// Atomic, because an event type may be first used on any thread. The first id is 1, which leaves 0
// for types not yet initialised.
size_t detail::NextEventTypeId() {
    static std::atomic<size_t> next{1};
    return next++;
}

EventBusService::EventBusService() = default;

EventBusService::~EventBusService() = default;

// Has to run on the thread that will fire events: fires from other threads are refused from here
// on.
void EventBusService::Load() { fire_.mainThread = detail::ThisThread(); }

EventBusService::Slot* EventBusService::FindSlot(std::uint8_t channel, size_t typeId) {
    auto& slots = lists_[channel];
    // A slot may exist without a list, since the vector is grown up to the highest id subscribed.
    return typeId < slots.size() && slots[typeId].list ? &slots[typeId] : nullptr;
}

void EventBusService::PrepareChange(Slot& slot) {
    // Fire sets walked and does not clear it, so the depth test is what avoids a copy when no fire
    // runs.
    if (!slot.walked || fire_.depth.load(std::memory_order_relaxed) == 0) return;
    // The running fires keep walking the old buffer; later ones walk the copy.
    slot.list->Retire();
    // The copy is not being walked yet, so further changes edit it in place. If a handler
    // subscribes twice while three subscribers are walked, only the first call copies, and the
    // fire still delivers to three.
    slot.walked = false;
    retiring_.push_back(slot.list.get());
    fire_.cleanupPending = true;
}

void EventBusService::Sync(Slot& slot) {
    // An insert may move the buffer, and Fire reads only these two fields.
    slot.subscribers = slot.list->Data();
    slot.count = slot.list->Size();
}

void EventBusService::RemoveFrom(std::uint8_t channel, size_t typeId, MatchFn test, const void* key) {
    Slot* slot = FindSlot(channel, typeId);
    // Looking first avoids copying a walked list when nothing would be removed.
    if (slot == nullptr || !slot->list->Holds(test, key)) return;
    PrepareChange(*slot);
    slot->list->RemoveIf(test, key);
    Sync(*slot);
    if (slot->count > 0) return;
    // The list may still own the buffer being walked, and retiring_ points to it, so it can't be
    // freed here.
    if (fire_.depth.load(std::memory_order_relaxed) > 0 || finishing_)
        fire_.cleanupPending = true;  // dropped when the outermost fire ends
    else
        *slot = Slot{};
}

void EventBusService::SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MakeListFn makeList,
                                      void* subscriber, bool actionIsNull) {
    if (actionIsNull) {
        Log::Exception(
            "Subscriber action of event type " + TypeExtensions::GetFriendlyName(type.describe()) + " can't be null",
            engine::ArgumentNullException("action"));
        return;
    }
    if (channel >= ChannelCount) {  // channel 255 has no slot
        engine::Console::LogError("Subscriber of event type " + TypeExtensions::GetFriendlyName(type.describe()) +
                                  " asked for channel " + std::to_string(channel) + ", which has no slot");
        return;
    }
    auto& slots = lists_[channel];
    if (type.id >= slots.size()) {
        // Growing moves the slots, so the table Fire reads must follow at once. With 3 slots, id 5
        // grows the vector to 6. A running fire is not disturbed: it walks the list's buffer, not
        // the slot.
        slots.resize(type.id + 1);
        fire_.tables[channel] = {slots.data(), slots.size()};
    }
    Slot& slot = slots[type.id];
    // A list emptied during a fire and not yet dropped is used again, and its new count saves it
    // from the sweep in FinishFires.
    if (!slot.list) slot.list = makeList();
    PrepareChange(slot);
    slot.list->Insert(subscriber);
    Sync(slot);
}

void EventBusService::UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                                        const void* action) {
    RemoveFrom(channel, type.id, match, action);
}

void EventBusService::ReportOwnError(const std::string& message, const std::exception& error) {
    // An error raised while another is being reported is dropped, so reporting can't call itself
    // without end.
    if (suppressDebugEvent_) return;
    suppressDebugEvent_ = true;
    engine::Console::LogError(message);
    engine::Console::LogException(error);
    suppressDebugEvent_ = false;
}

void EventBusService::RefuseFire(std::uint8_t channel, detail::EventTypeInfo type) {
    // Tested before the slots are looked at, because those belong to the main thread.
    if (detail::ThisThread() != fire_.mainThread) {
        static const char* kMessage = "Synchronous event Fire method can't be called from outside of the Main Thread";
        ReportOwnError(kMessage, engine::InvalidOperationException(kMessage));
        return;
    }
    // Too deep: refused, and said so, only when someone listens.
    if (FindSlot(channel, type.id) == nullptr) return;
    std::string message = "Max eventbus stack reached, ignoring firing of an event of type " +
                          TypeExtensions::GetFriendlyName(type.describe());
    ReportOwnError(message, engine::StackOverflowException(message));
}

void EventBusService::HandlerFailed(detail::EventTypeInfo type) {
    // Shares the flag with ReportOwnError, so a handler that fails during a report is not logged.
    if (suppressDebugEvent_) return;
    suppressDebugEvent_ = true;
    Log::Exception("Uncaught event exception (Event type: " + TypeExtensions::GetFriendlyName(type.describe()) + ")",
                   std::current_exception());
    suppressDebugEvent_ = false;
}

void EventBusService::DropDead(std::uint8_t channel, size_t typeId) {
    // Every dead owner goes at once; one the current list no longer holds changes nothing.
    RemoveFrom(
        channel, typeId,
        [](const detail::SubscriberBase& subscriber, const void*) {
            return subscriber.owner.Check() == detail::OwnerLink::State::Dead;
        },
        nullptr);
}

void EventBusService::FinishFires() {
    if (fire_.depth.load(std::memory_order_relaxed) > 0) return;  // the outermost fire finishes
    fire_.cleanupPending = false;
    // Taken out first: freeing a subscriber frees its handler, which may reach the bus.
    // No list goes while they are released.
    finishing_ = true;
    auto retiring = std::move(retiring_);
    retiring_.clear();
    // A list copied twice during nested fires is in here twice; the second call finds nothing to
    // release.
    for (detail::SubscriberList* list : retiring) list->ReleaseRetired();
    finishing_ = false;
    for (auto& slots : lists_)
        for (Slot& slot : slots)
            if (slot.list && slot.count == 0) slot = Slot{};
}

}  // namespace Kestro::Services
