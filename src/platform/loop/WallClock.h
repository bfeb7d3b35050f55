#pragma once
// The device's local wall clock; tests fix it and move it on.
#include <optional>

#include "platform/core/DateTime.h"

namespace engine {

class WallClock {
public:
    // Local time now, or the fixed time when one is set.
    static DateTime Now();
    static void SetFixed(std::optional<DateTime> fixed);
    // Moves a fixed clock on; a running clock is not moved.
    static void Advance(TimeSpan span);
    static bool IsFixed();
};

}  // namespace engine
