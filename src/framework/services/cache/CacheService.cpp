/*
 * Type-erased storage behind the cache's templated Set and Get, with one map of ids per exact
 * stored type.
 */
#include "framework/services/cache/CacheService.h"

#include "framework/logging/Log.h"

namespace Kestro::Services {

void CacheService::SetErased(std::type_index type, const std::string& friendlyName, const std::string& id, std::any obj,
                             bool overwrite) {
    // Indexing makes the type's map on its first store.
    auto& items = sharedItems[type];
    if (!overwrite && items.Contains(id)) {
        Log::Warning("A shared object of type " + friendlyName + " was already stored");
        return;
    }
    items.Set(id, std::move(obj));
}

const std::any* CacheService::GetErased(std::type_index type, const std::string& id) const {
    const auto* items = sharedItems.Find(type);
    // Points into the map, so Get copies the value out at once.
    return items == nullptr ? nullptr : items->Find(id);
}

}  // namespace Kestro::Services
