#pragma once
// Shared objects kept by type and id (the current scene controller lives here).
#include <any>
#include <memory>
#include <string>
#include <typeindex>

#include "framework/extensions/TypeExtensions.h"
#include "framework/services/container/IService.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"

namespace Kestro::Services {

namespace detail {
// The type a stored handle stands for: a pointer, a weak handle or a shared pointer is named
// after what it points to.
template <class T>
struct CachedType {
    using type = T;
};
template <class T>
struct CachedType<T*> {
    using type = T;
};
template <class T>
struct CachedType<engine::Ref<T>> {
    using type = T;
};
template <class T>
struct CachedType<std::shared_ptr<T>> {
    using type = T;
};
}  // namespace detail

class ICacheService : public virtual IService {
public:
    // Stores obj under T and id. Without overwrite an entry that is there stays, with a warning. A
    // handle stored is a handle: the cache keeps no object alive beyond what T itself holds.
    template <class T>
    void Set(T obj, const std::string& id, bool overwrite = true) {
        using Named = typename detail::CachedType<std::remove_cv_t<T>>::type;
        SetErased(typeid(T), Extensions::TypeExtensions::GetFriendlyName<Named>(), id, std::any(std::move(obj)),
                  overwrite);
    }
    // What is stored under T and id, or T's default (null for handles) when there is nothing. The type
    // must be the one it was stored as, exactly (a Ref<Derived> is not found as a Ref<Base>).
    template <class T>
    T Get(const std::string& id) const {
        const std::any* found = GetErased(typeid(T), id);
        if (found == nullptr) return T{};
        return std::any_cast<T>(*found);
    }

protected:
    virtual void SetErased(std::type_index type, const std::string& friendlyName, const std::string& id, std::any obj,
                           bool overwrite) = 0;
    virtual const std::any* GetErased(std::type_index type, const std::string& id) const = 0;
};

class CacheService final : public ICacheService {
public:
    size_t StoredTypeCount() const { return sharedItems.Size(); }

protected:
    void SetErased(std::type_index type, const std::string& friendlyName, const std::string& id, std::any obj,
                   bool overwrite) override;
    const std::any* GetErased(std::type_index type, const std::string& id) const override;

private:
    engine::OrderedMap<std::type_index, engine::OrderedMap<std::string, std::any>> sharedItems;
};

}  // namespace Kestro::Services
