#pragma once
// A count of the changes to what a frame shows: every setter of a drawn value bumps it (only when
// the value differs), so a drawer that finds the count where it left it keeps its last list of
// copies instead of walking the scenes again. A change inside one scene object's tree also stamps
// the object and every parent up to the tree's root with the count, so a drawer keeps the copies of
// the trees, and of the parts of a tree, whose stamps are older than its list, and the object's
// own stamp, so the world keeps the copies of the objects that and whose parents did not change;
// a change no tree owns (the screen's size) stamps every tree at once. A change to which
// behaviours a frame finds (one made, gone, enabled, disabled, activated, moved to another parent
// or place) also bumps the count of places, so a drawer keeps the lists it found them in.
#include <atomic>
#include <cstdint>

namespace engine {

class Component;
class GameObject;

class DrawChanges {
public:
    static std::uint64_t Count() { return count_.load(std::memory_order_relaxed); }
    // The count at the last change that touched every tree.
    static std::uint64_t Everything() { return everything_.load(std::memory_order_relaxed); }
    // The count at the last change to a value the world's trees share (a material): a drawer keeps
    // a tree's copies of the world only while this is older than them.
    static std::uint64_t Shared() { return shared_.load(std::memory_order_relaxed); }

    // A change that only the walk of the world sees (a material, a texture's pixels, an order).
    static void Bump() { count_.store(Count() + 1, std::memory_order_relaxed); }
    // A change inside the object's tree, or, with no object, in every tree.
    static void Bump(const GameObject* object);
    static void Bump(const Component* owner);
    static void BumpEverything() {
        Bump();
        BumpPlaces();
        everything_.store(Count(), std::memory_order_relaxed);
    }
    // The count at the last change to which behaviours are found, and where.
    static std::uint64_t Places() { return places_.load(std::memory_order_relaxed); }
    static void BumpPlaces() { places_.store(Places() + 1, std::memory_order_relaxed); }
    static void BumpShared() {
        Bump();
        shared_.store(Count(), std::memory_order_relaxed);
    }

    // Writes a drawn field of the owner, bumping the count when the value changes.
    template <class T, class U>
    static void Set(T& field, U&& value, const Component* owner) {
        if (field == value) return;
        field = static_cast<U&&>(value);
        Bump(owner);
    }

private:
    // Scenes change on the game's thread only: plain loads and stores, atomic so that a read from
    // another thread is still defined. Never reset: a drawer compares with the counts it saw, and a
    // count that went back could match.
    static inline std::atomic<std::uint64_t> count_{0};
    static inline std::atomic<std::uint64_t> everything_{0};
    static inline std::atomic<std::uint64_t> shared_{0};
    static inline std::atomic<std::uint64_t> places_{0};
};

}  // namespace engine
