#include "framework/resources/SerializableType.h"

#include <algorithm>

#include "platform/loop/Console.h"

namespace Kestro::Util {

namespace {
// Parallel lists, only ever appended to: index i of each describes the same type.
struct Caches {
    std::vector<std::type_index> typeCache;
    std::vector<std::string> nameCache;
    std::vector<std::string> friendlyNameCache;
    std::vector<SerializableType> serializableCache;
};
Caches& GetCaches() {
    static Caches caches;
    return caches;
}

}  // namespace

SerializableType SerializableType::FromType(const std::type_info& info, const std::string& friendlyName) {
    std::type_index type(info);
    Caches& c = GetCaches();
    auto it = std::find(c.typeCache.begin(), c.typeCache.end(), type);
    if (it == c.typeCache.end()) {
        // The demangled name keeps namespaces and template arguments, so it names one type only.
        std::string name = engine::DemangledName(info);
        c.typeCache.push_back(type);
        c.nameCache.push_back(name);
        c.friendlyNameCache.push_back(friendlyName);
        c.serializableCache.emplace_back(name, friendlyName);
        return c.serializableCache.back();
    }
    return c.serializableCache[static_cast<size_t>(it - c.typeCache.begin())];
}

std::optional<std::type_index> SerializableType::GetTypeFromFullName(const std::string& name) {
    Caches& c = GetCaches();
    auto it = std::find(c.nameCache.begin(), c.nameCache.end(), name);
    if (it == c.nameCache.end()) return std::nullopt;
    return c.typeCache[static_cast<size_t>(it - c.nameCache.begin())];
}

size_t SerializableType::CacheSize() { return GetCaches().typeCache.size(); }

}  // namespace Kestro::Util
