#pragma once
// Typed, synchronous events between parts that hold no references to each other.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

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
size_t NextEventTypeId();
template <class T>
size_t EventTypeId() {
    static const size_t id = NextEventTypeId();
    return id;
}

// One subscription: its owner link and its handler in one node, owned by the bus.
struct SubscriberBase {
    enum class Outcome : std::uint8_t { Delivered, Dormant, Dead };
    virtual ~SubscriberBase() = default;
    // The owner's test and the call in one virtual step, so a fire walks one indirect call per handler
    // before the handler's own.
    virtual Outcome Deliver(const void* data) = 0;
    std::int32_t priority = 0;
};
template <class T>
struct ActionNode : SubscriberBase {
    EventAction<T> action;
};
template <class T, class Handle>
struct SubscriberData final : ActionNode<T> {
    explicit SubscriberData(Handle h) : handle(std::move(h)) {}
    SubscriberBase::Outcome Deliver(const void* data) override {
        // Handle is a final class, so these calls are direct.
        if (handle.IsActive()) [[likely]] {
            // Each handler gets its own copy of the event.
            this->action(*static_cast<const T*>(data));
            return SubscriberBase::Outcome::Delivered;
        }
        return handle.IsDestroyed() ? SubscriberBase::Outcome::Dead : SubscriberBase::Outcome::Dormant;
    }
    Handle handle;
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

class IEventBusService : public virtual IService {
public:
    template <class T, class Handle>
    void Subscribe(std::uint8_t channel, Handle handle, EventAction<T> action, std::int32_t priority = 0) {
        static_assert(std::is_base_of_v<ILinkHandler, Handle> && std::is_final_v<Handle>,
                      "a subscription is tied to its owner");
        auto node = std::make_unique<detail::SubscriberData<T, Handle>>(std::move(handle));
        node->priority = priority;
        bool isNull = !action;
        node->action = std::move(action);
        SubscribeErased(channel, detail::InfoOf<T>(), std::move(node), isNull);
    }
    template <class T>
    void Unsubscribe(std::uint8_t channel, const EventAction<T>& action) {
        UnsubscribeErased(channel, detail::InfoOf<T>(), &MatchAction<T>, &action);
    }
    template <class T>
    void Fire(std::uint8_t channel, const T& data) {
        FireErased(channel, detail::InfoOf<T>(), &data);
    }
    virtual void StopCurrentEventPropagation() = 0;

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
    using MatchFn = bool (*)(const detail::SubscriberBase&, const void*);
    virtual void SubscribeErased(std::uint8_t channel, detail::EventTypeInfo type,
                                 std::unique_ptr<detail::SubscriberBase> node, bool actionIsNull) = 0;
    virtual void UnsubscribeErased(std::uint8_t channel, detail::EventTypeInfo type, MatchFn match,
                                   const void* action) = 0;
    virtual void FireErased(std::uint8_t channel, detail::EventTypeInfo type, const void* data) = 0;

private:
    template <class T>
    static bool MatchAction(const detail::SubscriberBase& node, const void* action) {
        return static_cast<const detail::ActionNode<T>&>(node).action == *static_cast<const EventAction<T>*>(action);
    }
};

}  // namespace Kestro::Services
