#pragma once
// The device's wall clock, local and UTC; tests fix it and move it on. The engine moves a fixed
// clock on by each frame's real time (the fixed step's in headless runs).
#include <optional>

#include "platform/core/DateTime.h"

namespace engine {

class WallClock {
public:
    // Local time now, or the fixed time when one is set.
    static DateTime Now();
    // UTC now; with a fixed clock, the fixed local time less the fixed UTC offset.
    static DateTime UtcNow();
    static void SetFixed(std::optional<DateTime> fixed);
    // How far local time is ahead of UTC while the clock is fixed; zero unless set.
    static void SetFixedUtcOffset(TimeSpan offset);
    // Moves a fixed clock on; a running clock is not moved.
    static void Advance(TimeSpan span);
    static bool IsFixed();
};

}  // namespace engine
