#pragma once
// A count of the changes to what a frame shows: every setter of a drawn value bumps it (only when
// the value differs), so a drawer that finds the count where it left it keeps its last list of
// copies instead of walking the scenes again.
#include <atomic>
#include <cstdint>

namespace engine {

class DrawChanges {
public:
    static std::uint64_t Count() { return count_.load(std::memory_order_relaxed); }
    // Scenes change on the game's thread only: a plain load and store, atomic so that a read
    // from another thread is still defined.
    static void Bump() { count_.store(count_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    // Writes a drawn field, bumping the count when the value changes.
    template <class T, class U>
    static void Set(T& field, U&& value) {
        if (field == value) return;
        field = static_cast<U&&>(value);
        Bump();
    }

private:
    // Never reset: a drawer compares with the count it saw, and a count that went back could match.
    static inline std::atomic<std::uint64_t> count_{0};
};

}  // namespace engine
