#pragma once
// The device's local wall clock; tests fix it.
#include <ctime>
#include <optional>

namespace engine {

class WallClock {
public:
    // Local broken-down time now, or the fixed time when one is set.
    static std::tm LocalNow();
    static void SetFixed(std::optional<std::tm> fixed);
};

}  // namespace engine
