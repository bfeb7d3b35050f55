#pragma once
// A component's wired parts (children found by name, prefab links, services it needs) are checked once,
// where the component is set up. A missing part is a build mistake, not a state to play on: the check
// names the part and the object and stops the game, so it is never a feature that quietly does nothing.
// Bad content keeps throwing its own exceptions; outside input is logged and play goes on.
#include <string_view>

namespace engine {

class Component;

// Stops the game with a message naming the owner's object and the missing part.
[[noreturn]] void MissingWiredPart(const Component* owner, std::string_view part);
[[noreturn]] void MissingWiredPart(std::string_view owner, std::string_view part);

// Checks one wired part; returns it so a lookup can be checked where it is stored.
template <class T>
T* RequireWired(const Component* owner, T* part, std::string_view name) {
    if (part == nullptr) [[unlikely]]
        MissingWiredPart(owner, name);
    return part;
}

template <class T>
T* RequireWired(std::string_view owner, T* part, std::string_view name) {
    if (part == nullptr) [[unlikely]]
        MissingWiredPart(owner, name);
    return part;
}

}  // namespace engine
