#pragma once
// dynamic_cast<T*> with where T lies in each class remembered: a cast that fails walks the whole
// class tree, and component look-ups ask every component of an object for a kind. T lies at one
// offset from the whole object in every complete object of one class, so the answer found for the
// first object of a class holds for all of them. Only for objects neither being built nor torn
// down (their class is then a base's).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class From>
T* ClassCast(From* from) {
    if (from == nullptr) return nullptr;
    constexpr std::ptrdiff_t none = std::numeric_limits<std::ptrdiff_t>::min();
    static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    // The classes met lately, by their type record's address, in front of the map.
    struct Recent {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static thread_local std::array<Recent, 16> recent{};
    const std::type_info* type = &typeid(*from);
    Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) % recent.size()];
    auto* whole = static_cast<char*>(dynamic_cast<void*>(from));
    if (slot.type != type) {
        auto found = offsets.find(type);
        if (found == offsets.end()) {
            T* cast = dynamic_cast<T*>(from);
            const std::ptrdiff_t offset = cast == nullptr ? none : static_cast<char*>(static_cast<void*>(cast)) - whole;
            found = offsets.emplace(type, offset).first;
        }
        slot = {type, found->second};
    }
    if (slot.offset == none) return nullptr;
    return static_cast<T*>(static_cast<void*>(whole + slot.offset));
}

}  // namespace engine
