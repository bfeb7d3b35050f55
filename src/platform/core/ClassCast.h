#pragma once
// dynamic_cast<T*> with where T lies in each class remembered: a cast that fails walks the whole
// class tree, and component look-ups ask every component of an object for a kind. T lies at one
// offset from the whole object in every complete object of one class, so the answer found for the
// first object of a class holds for all of them. Only for objects neither being built nor torn
// down (their class is then a base's).
#include <cstddef>
#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class From>
T* ClassCast(From* from) {
    if (from == nullptr) return nullptr;
    constexpr std::ptrdiff_t none = std::numeric_limits<std::ptrdiff_t>::min();
    static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    auto* whole = static_cast<char*>(dynamic_cast<void*>(from));
    auto found = offsets.find(&typeid(*from));
    if (found == offsets.end()) {
        T* cast = dynamic_cast<T*>(from);
        const std::ptrdiff_t offset = cast == nullptr ? none : static_cast<char*>(static_cast<void*>(cast)) - whole;
        found = offsets.emplace(&typeid(*from), offset).first;
    }
    if (found->second == none) return nullptr;
    return static_cast<T*>(static_cast<void*>(whole + found->second));
}

}  // namespace engine
