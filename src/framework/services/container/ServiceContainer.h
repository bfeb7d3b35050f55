#pragma once
// The one store of every service, keyed by registration type and id. A service is loaded on its
// first resolution; at disposal the loaded ones are unloaded in reverse load order.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/extensions/TypeExtensions.h"
#include "framework/services/container/IService.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

namespace Kestro::Services {

class IEventBusService;

namespace detail {
// A service as the container holds it: ownership (possibly none, for scene components)
// and the pointer already converted to its registration type.
struct ServiceEntry {
    std::shared_ptr<IService> owner;
    void* asRegistered = nullptr;
    const Extensions::TypeDesc* implementation = nullptr;
    // Set for scene components: tells when the object that owns the service has been destroyed.
    std::shared_ptr<engine::detail::Lifeline> lifeline;
    // Set for a second key of a service registered under two: resolving it resolves the first key
    // (which loads the service); disposal leaves the unloading to the first key.
    std::function<void()> resolveFirstKey;
    bool Dead() const { return lifeline && !lifeline->alive; }
};
using IdMap = engine::OrderedMap<std::string, ServiceEntry>;
using TypeMap = engine::OrderedMap<std::type_index, IdMap>;

template <class Impl>
std::shared_ptr<IService> Unowned(Impl* instance) {
    // Scene components are owned by their object; the container only refers to them.
    return std::shared_ptr<IService>(std::shared_ptr<IService>{}, static_cast<IService*>(instance));
}
}  // namespace detail

// The store of resolved services.
class Container {
public:
    template <class T>
    void Register(const std::string& id, detail::ServiceEntry service) {
        if (services_.Contains(typeid(T)) && services_[typeid(T)].Contains(id))
            throw engine::Exception("Tried to re-register a class of type '" +
                                    Extensions::TypeExtensions::GetFriendlyName<T>() + "' with ID '" + id + "'");
        services_[typeid(T)].Set(id, std::move(service));
    }
    template <class T>
    T* Get(const std::string& id) {
        detail::IdMap* ids = services_.Find(typeid(T));
        detail::ServiceEntry* entry = ids ? ids->Find(id) : nullptr;
        if (entry == nullptr || entry->asRegistered == nullptr || entry->Dead())
            throw engine::NullReferenceException("No class of type '" +
                                                 Extensions::TypeExtensions::GetFriendlyName<T>() + "' with id '" + id +
                                                 "' found");
        return static_cast<T*>(entry->asRegistered);
    }
    // Like Get, but nothing for a key never stored or a scene component already destroyed.
    template <class T>
    T* Find(const std::string& id) {
        detail::IdMap* ids = services_.Find(typeid(T));
        detail::ServiceEntry* entry = ids ? ids->Find(id) : nullptr;
        if (entry == nullptr || entry->asRegistered == nullptr || entry->Dead()) return nullptr;
        return static_cast<T*>(entry->asRegistered);
    }
    void Dispose();

private:
    detail::TypeMap services_;
};

// Main thread only: nothing here is locked. The first use makes the container and registers the
// event bus in it.
class ServiceContainer {
public:
    static inline const std::string DEFAULT_ID = "base";

    template <class T>
    // Registers and resolves (so loads) at once. A type and id registered before, waiting or loaded,
    // is an engine::Exception and changes nothing.
    static T& RegisterService() {
        return RegisterService<T, T>(DEFAULT_ID);
    }
    template <class R, class I>
    static R& RegisterService(const std::string& id = DEFAULT_ID) {
        RegisterLazyService<R, I>(id);
        return Get<R>(id);
    }
    template <class T>
    static T& RegisterServiceInstance(std::shared_ptr<T> instance) {
        return RegisterServiceInstance<T, T>(DEFAULT_ID, std::move(instance));
    }
    template <class R, class I>
    static R& RegisterServiceInstance(std::shared_ptr<I> instance) {
        return RegisterServiceInstance<R, I>(DEFAULT_ID, std::move(instance));
    }
    template <class R, class I>
    static R& RegisterServiceInstance(const std::string& id, std::shared_ptr<I> instance) {
        RegisterLazyService<R, I>(id, std::move(instance));
        return Get<R>(id);
    }
    // A scene component registered as a service: its object keeps owning it, and once the object is
    // destroyed the service is not found and not unloaded. The instance must not be null.
    template <class R, class I>
    static R& RegisterServiceInstance(I* instance) {
        return RegisterServiceInstance<R, I>(DEFAULT_ID, instance);
    }
    template <class R, class I>
    static R& RegisterServiceInstance(const std::string& id, I* instance) {
        Check<R, I>();
        auto entry = MakeEntry<R, I>(detail::Unowned(instance), instance);
        if constexpr (std::is_base_of_v<engine::Object, I>) {
            if (instance != nullptr) entry.lifeline = static_cast<engine::Object*>(instance)->Lifeline();
        }
        RegisterEntry<R, I>(id, std::move(entry));
        return Get<R>(id);
    }

    // One instance found under its interface R and under its own class I; it is loaded and
    // unloaded once, through R. Both keys answer as loaded from here on.
    template <class R, class I>
    static R& RegisterServiceUnderBoth(const std::string& id = DEFAULT_ID) {
        static_assert(!std::is_same_v<R, I>, "a service under one key needs RegisterService");
        Check<R, I>();
        CheckFree<R, I>(id);
        CheckFree<I, I>(id);
        auto instance = std::make_shared<I>();
        I* raw = instance.get();
        RegisterLazyService<R, I>(id, std::move(instance));
        detail::ServiceEntry second = MakeEntry<I, I>(detail::Unowned(raw), raw);
        second.resolveFirstKey = [id] { Get<R>(id); };
        RegisterEntry<I, I>(id, std::move(second));
        R& service = Get<R>(id);
        Get<I>(id);
        return service;
    }

    template <class R, class I>
    // Registered only: made ready now, loaded at the first Get.
    static void RegisterLazyService(const std::string& id) {
        static_assert(std::is_default_constructible_v<I>, "a created service needs a parameterless constructor");
        RegisterLazyService<R, I>(id, std::make_shared<I>());
    }
    template <class R, class I>
    static void RegisterLazyService(const std::string& id, std::shared_ptr<I> instance) {
        Check<R, I>();
        I* raw = instance.get();
        RegisterEntry<R, I>(id, MakeEntry<R, I>(std::static_pointer_cast<IService>(std::move(instance)), raw));
    }

    template <class T>
    // The service, loaded on its first resolution. Not registered is an engine::Exception ("No service
    // of type ... has been registered"); a scene component whose object is gone a NullReferenceException.
    static T& Get(const std::string& id = DEFAULT_ID) {
        Instance& inst = GetInstance();
        // A loaded service is found in the store alone (every entry there is a loaded one): one
        // look-up instead of two on the calls made by the dozen each frame.
        if (T* loaded = inst.container.Find<T>(id)) return *loaded;
        if (LoadedType(inst, typeid(T), id) != nullptr) return *inst.container.Get<T>(id);
        detail::IdMap* waiting = inst.servicesRegistered.Find(typeid(T));
        detail::ServiceEntry* entry = waiting ? waiting->Find(id) : nullptr;
        if (entry == nullptr)
            throw engine::Exception("No service of type '" + Extensions::TypeExtensions::GetFriendlyName<T>() +
                                    "' with ID '" + id + "' has been registered");
        if (entry->resolveFirstKey) {
            // Loading under the first key may register more services or resolve this key itself.
            const std::function<void()> resolveFirst = entry->resolveFirstKey;
            resolveFirst();
            if (LoadedType(inst, typeid(T), id) != nullptr) return *inst.container.Get<T>(id);
            waiting = inst.servicesRegistered.Find(typeid(T));
            detail::ServiceEntry second = std::move(*waiting->Find(id));
            waiting->Erase(id);
            T* typed = static_cast<T*>(second.asRegistered);
            inst.servicesLoaded[typeid(T)].Set(id, second.implementation);
            inst.container.Register<T>(id, std::move(second));
            return *typed;
        }
        detail::ServiceEntry service = std::move(*entry);
        waiting->Erase(id);
        inst.servicesLoaded[typeid(T)].Set(id, service.implementation);
        inst.loadOrder.emplace_back(Extensions::TypeExtensions::GetFriendlyName<T>(), id);
        IService* object = service.owner.get();
        T* typed = static_cast<T*>(service.asRegistered);
        inst.container.Register<T>(id, std::move(service));
        // Already resolvable here, so a Load that resolves itself gets this object back.
        if (auto* loadable = dynamic_cast<IServiceLoad*>(object)) loadable->Load();
        return *typed;
    }

    // The service registered under T, loaded on first use as by Get; nothing when no container
    // runs (none is made), none is registered or its scene object is gone. For the accessors that
    // answer with a null service instead.
    template <class T>
    static T* Find(const std::string& id = DEFAULT_ID) {
        if (!HasInstance()) return nullptr;
        Instance& inst = GetInstance();
        if (LoadedType(inst, typeid(T), id) != nullptr) return inst.container.Find<T>(id);
        detail::IdMap* waiting = inst.servicesRegistered.Find(typeid(T));
        if (waiting == nullptr || !waiting->Contains(id)) return nullptr;
        return &Get<T>(id);
    }

    // Unloads the loaded services, the registration types in reverse order of their first load (within
    // a type, ids in reverse), and drops the instance. A later use starts a new, empty container.
    static void Dispose();

    // The loaded pairs in load order, as (friendly registration type, id); for diagnostics and tests.
    static std::vector<std::pair<std::string, std::string>> LoadOrder();
    // Whether a container exists now; never makes one.
    static bool HasInstance();
    template <class T>
    static bool IsLoaded(const std::string& id = DEFAULT_ID) {
        return HasInstance() && LoadedType(GetInstance(), typeid(T), id) != nullptr;
    }

private:
    struct Instance {
        detail::TypeMap servicesRegistered;
        engine::OrderedMap<std::type_index, engine::OrderedMap<std::string, const Extensions::TypeDesc*>>
            servicesLoaded;
        Container container;
        std::vector<std::pair<std::string, std::string>> loadOrder;
    };

    static Instance& GetInstance();
    static std::unique_ptr<Instance>& Slot();
    static const Extensions::TypeDesc* LoadedType(Instance& inst, std::type_index type, const std::string& id);

    template <class R, class I>
    static void Check() {
        static_assert(std::is_base_of_v<IService, I>, "a service implements IService");
        static_assert(std::is_base_of_v<R, I>, "the implementation derives from its registration type");
    }
    template <class R, class I>
    static detail::ServiceEntry MakeEntry(std::shared_ptr<IService> owner, I* raw) {
        detail::ServiceEntry e;
        e.owner = std::move(owner);
        e.asRegistered = static_cast<R*>(raw);
        e.implementation = &Extensions::TypeOf<I>();
        return e;
    }
    template <class R, class I>
    static void CheckFree(const std::string& id) {
        Instance& inst = GetInstance();
        detail::IdMap* waiting = inst.servicesRegistered.Find(typeid(R));
        if ((waiting != nullptr && waiting->Contains(id)) || LoadedType(inst, typeid(R), id) != nullptr)
            throw engine::Exception("Tried to re-register a service of type '" +
                                    Extensions::TypeExtensions::GetFriendlyName<I>() + "' with ID '" + id + "'");
    }
    template <class R, class I>
    static void RegisterEntry(const std::string& id, detail::ServiceEntry entry) {
        CheckFree<R, I>(id);
        GetInstance().servicesRegistered[typeid(R)].Set(id, std::move(entry));
    }
};

}  // namespace Kestro::Services
