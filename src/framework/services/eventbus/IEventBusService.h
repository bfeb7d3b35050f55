#pragma once
// Typed, synchronous events between parts that hold no references to each other.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/extensions/TypeExtensions.h"
#include "framework/services/container/IService.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"

namespace Kestro::Services {

// Ties a subscription to its owner.
class ILinkHandler {
public:
    virtual ~ILinkHandler() = default;
    virtual bool IsActive() const = 0;
    virtual bool IsDestroyed() const = 0;
};

// Owner is a scene component: dormant while disabled (unless always active), gone once destroyed.
struct BehaviourLinkHandler final : ILinkHandler {
    explicit BehaviourLinkHandler(engine::Behaviour* behaviour, bool alwaysActive_ = false)
        : behaviourRef(behaviour), alwaysActive(alwaysActive_) {}
    bool IsDestroyed() const override { return !behaviourRef; }
    bool IsActive() const override {
        if (IsDestroyed()) return false;
        return alwaysActive || behaviourRef->IsActiveAndEnabled();
    }

    engine::Ref<engine::Behaviour> behaviourRef;
    bool alwaysActive = false;
};

// Owner is any object, usually a service: active for as long as it lives.
template <class T>
struct ObjectLinkHandler final : ILinkHandler {
    explicit ObjectLinkHandler(T* owner) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            objectRef = engine::Ref<T>(owner);
        } else if constexpr (std::is_base_of_v<IService, T>) {
            if (owner != nullptr) objectRef = owner->weak_from_this();
        } else {
            static_assert(sizeof(T) == 0, "an owner is a scene object or a service");
        }
    }
    bool IsDestroyed() const override {
        if constexpr (std::is_base_of_v<engine::Object, T>)
            return !objectRef;
        else
            return objectRef.expired();
    }
    bool IsActive() const override { return !IsDestroyed(); }

    std::conditional_t<std::is_base_of_v<engine::Object, T>, engine::Ref<T>, std::weak_ptr<IService>> objectRef;
};

template <class T>
using EventAction = engine::Delegate<void(T)>;

namespace detail {
size_t NextEventTypeId();  // counts from 1: no list is ever kept for 0
template <class T>
size_t EventTypeId() {
    static const size_t id = NextEventTypeId();
    return id;
}
// The id as a fire reads it, with no guard to test: it is set during static initialisation, before
// any game code runs, and reads 0 until then, which finds no list.
template <class T>
inline const size_t FireTypeId = EventTypeId<T>();

// A subscription's owner as the bus checks it before each delivery: the common owners inline by
// kind, any other link through its own virtual test.
struct OwnerLink {
    enum class Kind : std::uint8_t { Service, Object, Behaviour, Other };
    enum class State : std::uint8_t { Live, Dormant, Dead };

    State Check() const {
        // Services first: they hold the subscriptions fired every frame. Only a service owner
        // sets `service`, so a live one is known without reading the kind.
        if (!service.expired()) [[likely]]
            return State::Live;
        if (kind == Kind::Service) return State::Dead;
        if (kind == Kind::Other) {
            if (other->IsActive()) return State::Live;
            return other->IsDestroyed() ? State::Dead : State::Dormant;
        }
        engine::Object* alive = object.Get();
        if (alive == nullptr) return State::Dead;
        if (kind == Kind::Object || alwaysActive) return State::Live;
        return static_cast<engine::Behaviour*>(alive)->IsActiveAndEnabled() ? State::Live : State::Dormant;
    }

    template <class Handle>
    static OwnerLink Of(Handle handle) {
        OwnerLink link;
        if constexpr (std::is_same_v<Handle, BehaviourLinkHandler>) {
            link.kind = Kind::Behaviour;
            link.object = handle.behaviourRef;
            link.alwaysActive = handle.alwaysActive;
        } else if constexpr (IsObjectLink<Handle>::value) {
            if constexpr (std::is_same_v<decltype(handle.objectRef), std::weak_ptr<IService>>) {
                link.kind = Kind::Service;
                link.service = std::move(handle.objectRef);
            } else {
                link.kind = Kind::Object;
                link.object = handle.objectRef;
            }
        } else {
            link.kind = Kind::Other;
            link.other = std::make_shared<Handle>(std::move(handle));
        }
        return link;
    }

    Kind kind = Kind::Other;
    bool alwaysActive = false;
    engine::Ref<engine::Object> object;
    std::weak_ptr<IService> service;
    std::shared_ptr<const ILinkHandler> other;

private:
    template <class H>
    struct IsObjectLink : std::false_type {};
    template <class T>
    struct IsObjectLink<ObjectLinkHandler<T>> : std::true_type {};
};

// One subscription, held by value in its list: a fire checks the owner inline and calls the action as
// its event type's delegate, with no virtual call of the bus's own.
struct SubscriberBase {
    OwnerLink owner;
    std::int32_t priority = 0;
};
template <class T>
struct Subscriber : SubscriberBase {
    EventAction<T> action;
};

// The subscribers of one event type on one channel. A fire walks `order` in place. A change made
// while fires run goes to a copy when a fire began on this `order` (ListSlot::walked); the walked
// buffer is kept aside until the outermost fire ends, so each running fire keeps the list it began with.
struct SubscriberList {
    using Test = bool (*)(const SubscriberBase&, const void*);
    virtual ~SubscriberList() = default;
    virtual void Insert(void* subscriber) = 0;  // moves from a Subscriber of the list's type
    virtual bool Holds(Test test, const void* key) const = 0;
    virtual void RemoveIf(Test test, const void* key) = 0;
    virtual void Retire() = 0;  // keeps `order` aside and goes on with a copy
    virtual void ReleaseRetired() = 0;
    virtual const void* Data() const = 0;
    virtual size_t Size() const = 0;
};
template <class T>
struct SubscriberListOf final : SubscriberList {
    void Insert(void* subscriber) override {
        auto& added = *static_cast<Subscriber<T>*>(subscriber);
        // After every entry of the same or a lower priority.
        auto at = order.end();
        while (at != order.begin() && (at - 1)->priority > added.priority) --at;
        order.insert(at, std::move(added));
    }
    bool Holds(Test test, const void* key) const override {
        for (const auto& subscriber : order)
            if (test(subscriber, key)) return true;
        return false;
    }
    void RemoveIf(Test test, const void* key) override {
        std::erase_if(order, [&](const Subscriber<T>& subscriber) { return test(subscriber, key); });
    }
    void Retire() override {
        retired.push_back(std::move(order));
        order = retired.back();
    }
    void ReleaseRetired() override {
        auto gone = std::move(retired);
        retired.clear();
    }
    const void* Data() const override { return order.data(); }
    size_t Size() const override { return order.size(); }

    std::vector<Subscriber<T>> order;                 // delivery order
    std::vector<std::vector<Subscriber<T>>> retired;  // buffers older fires still walk
};
template <class T>
std::unique_ptr<SubscriberList> MakeList() {
    return std::make_unique<SubscriberListOf<T>>();
}

inline constexpr size_t ChannelCount = 255;
inline constexpr std::uint32_t MaxFireDepth = 128;

// Where a thread's marker lives tells the threads apart as cheaply as a register read. Markers are
// aligned to the fire depth limit, so two threads' addresses differ in a bit at or above it and a
// fire tests thread and depth at once (FireState::Gate).
static_assert((MaxFireDepth & (MaxFireDepth - 1)) == 0, "an alignment is a power of two");
alignas(MaxFireDepth) inline constinit thread_local char threadMarker = 0;
inline const void* ThisThread() { return &threadMarker; }

// A list and what a fire reads of it, one step from the bus; the bus brings `subscribers` and
// `count` up to date after every change of `list`.
struct ListSlot {
    const void* subscribers = nullptr;  // the list's order, as Subscriber of its event type
    size_t count = 0;
    bool walked = false;  // a fire began on the list's order since it was last copied
    std::unique_ptr<SubscriberList> list;
};

// One channel's slots by event type id, as a fire reads them; the bus keeps the slots and brings the
// table up to date whenever it makes room for more.
struct SlotTable {
    ListSlot* slots = nullptr;
    size_t size = 0;
};

// What a fire reads, kept beside the inline fire so the common case makes no call but the handlers'.
struct FireState {
    // Below MaxFireDepth only on the main thread and below the depth limit.
    std::uintptr_t Gate(std::uint32_t atDepth) const {
        return (reinterpret_cast<std::uintptr_t>(ThisThread()) ^ reinterpret_cast<std::uintptr_t>(mainThread)) |
               atDepth;
    }

    const void* mainThread = ThisThread();
    // Read by a refused fire from another thread too, hence atomic (relaxed: a plain load).
    std::atomic<std::uint32_t> depth{0};
    // Set when a fire left something to free or drop once the outermost fire ends.
    bool cleanupPending = false;
    // Per fire depth, how many subscribers that fire walks; stopping a fire sets it to zero.
    std::array<size_t, MaxFireDepth> bounds{};
    // Slots by channel; channel 255 has none and stays empty.
    std::array<SlotTable, 256> tables;
};

// What the bus needs to know of an event type without knowing the type.
// The description is fetched only when a message needs the type's name.
struct EventTypeInfo {
    size_t id;
    const Extensions::TypeDesc& (*describe)();
};
template <class T>
EventTypeInfo InfoOf() {
    return {EventTypeId<T>(), &Extensions::TypeOf<T>};
}
}  // namespace detail

// What subscribers may rely on:
// - A fire delivers synchronously, before it returns, on the main thread only; a fire from another
//   thread, or nested 128 deep, delivers nothing and logs an error.
// - Delivery is by ascending priority, equal priorities in the order they subscribed. The same
//   action subscribed twice is delivered twice; Unsubscribe removes every copy.
// - A subscription made or dropped during a fire takes effect from the next fire: each running fire
//   keeps the list it began with.
// - An owner that is disabled (a scene component not subscribed as always active) is skipped and
//   kept; an owner that is destroyed is skipped and its subscriptions are removed.
// - A handler that throws is logged with its event type and the delivery goes on.
// - Channels are 0 to 254; the game uses 0. A subscription on 255, or with a null action, is
//   refused with a logged error.
class IEventBusService : public virtual IService {
public:
    template <class T, class Handle>
    void Subscribe(std::uint8_t channel, Handle handle, EventAction<T> action, std::int32_t priority = 0) {
        static_assert(std::is_base_of_v<ILinkHandler, Handle> && std::is_final_v<Handle>,
                      "a subscription is tied to its owner");
        detail::Subscriber<T> subscriber;
        subscriber.owner = detail::OwnerLink::Of(std::move(handle));
        subscriber.priority = priority;
        bool isNull = !action;
        subscriber.action = std::move(action);
        SubscribeErased(channel, detail::InfoOf<T>(), &detail::MakeList<T>, &subscriber, isNull);
    }
    template <class T>
    void Unsubscribe(std::uint8_t channel, const EventAction<T>& action) {
        UnsubscribeErased(channel, detail::InfoOf<T>(), &MatchAction<T>, &action);
    }
    template <class T>
    void Fire(std::uint8_t channel, const T& data) {
        const size_t typeId = detail::FireTypeId<T>;
        const std::uint32_t depth = fire_.depth.load(std::memory_order_relaxed);
        // One test for all that is unusual: a fire from another thread, or nesting at the limit.
        if (fire_.Gate(depth) >= detail::MaxFireDepth) [[unlikely]] {
            RefuseFire(channel, detail::InfoOf<T>());
            return;
        }
        const detail::SlotTable& table = fire_.tables[channel];
        if (typeId >= table.size) return;
        detail::ListSlot& slot = table.slots[typeId];
        const size_t count = slot.count;
        if (count == 0) return;

        const auto* subscribers = static_cast<const detail::Subscriber<T>*>(slot.subscribers);
        slot.walked = true;
        fire_.depth.store(depth + 1, std::memory_order_relaxed);
        size_t& bound = fire_.bounds[depth];
        bound = count;
        // The bound is read again after each handler: that is where a stop ends the fire.
        size_t i = 0;
        do {
            const detail::Subscriber<T>& subscriber = subscribers[i];
            const detail::OwnerLink::State state = subscriber.owner.Check();
            if (state == detail::OwnerLink::State::Live) [[likely]] {
                try {
                    subscriber.action(data);  // each handler gets its own copy of the event
                } catch (...) {
                    HandlerFailed(detail::InfoOf<T>());
                }
            } else if (state == detail::OwnerLink::State::Dead) {
                DropDead(channel, detail::FireTypeId<T>);  // read again: one value less kept over the calls
            }
        } while (++i < bound);
        // Down by one: every fire nested in this one is back down by then, and the walk keeps fewer
        // values over the handler calls than when it restores its own depth.
        fire_.depth.store(fire_.depth.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        if (fire_.cleanupPending) [[unlikely]]
            FinishFires();
    }
    // Ends the running fire after the handler that asks returns (the fires around it go on);
    // outside a fire it does nothing.
    void StopCurrentEventPropagation() {
        const std::uint32_t depth = fire_.depth.load(std::memory_order_relaxed);
        if (depth > 0) fire_.bounds[depth - 1] = 0;
    }

    // Channel 0, the channel every part of the game uses.
    template <class T>
    void Fire(const T& data) {
        Fire<T>(0, data);
    }
    template <class T>
    void Fire() {
        Fire<T>(0, T{});
    }
    template <class T, class Handle>
    void Subscribe(Handle handle, EventAction<T> action, std::int32_t priority = 0) {
        Subscribe<T>(0, std::move(handle), std::move(action), priority);
    }
    template <class T>
    void Unsubscribe(const EventAction<T>& action) {
        Unsubscribe<T>(0, action);
    }

protected:
    using MatchFn = detail::SubscriberList::Test;
    using MakeListFn = std::unique_ptr<detail::SubscriberList> (*)();
    // Moves from `subscriber`, a detail::Subscriber of the event type.
    virtual void SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MakeListFn makeList,
                                 void* subscriber, bool actionIsNull) = 0;
    virtual void UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                                   const void* action) = 0;
    // The uncommon turns of a fire, kept out of line.
    virtual void RefuseFire(std::uint8_t channel, detail::EventTypeInfo type) = 0;
    virtual void HandlerFailed(detail::EventTypeInfo type) = 0;  // called inside the catch
    virtual void DropDead(std::uint8_t channel, size_t typeId) = 0;
    virtual void FinishFires() = 0;

    detail::FireState fire_;

private:
    template <class T>
    static bool MatchAction(const detail::SubscriberBase& subscriber, const void* action) {
        return static_cast<const detail::Subscriber<T>&>(subscriber).action ==
               *static_cast<const EventAction<T>*>(action);
    }
};

}  // namespace Kestro::Services
