/*
 * Turns the UTC clock and float seconds into microsecond counts, and runs the stopwatch by storing
 * a start moment and subtracting it from now.
 */
#include "framework/services/time/Span.h"

#include <cmath>
#include <limits>

#include "platform/loop/WallClock.h"

namespace Kestro::Services {

Span Span::Now() { return Span(engine::WallClock::UtcNow().Ticks() / 10); }

Span Span::Seconds(float amount) {
    double micros = static_cast<double>(amount) * 1000000.0;
    // 2^63 itself is out of range; everything below it fits once truncated.
    constexpr double kLimit = 9223372036854775808.0;
    // Negated so that NaN, which fails both comparisons, also lands here; casting such a value to
    // an integer would be undefined.
    if (!(micros > -kLimit && micros < kLimit)) return Span(std::numeric_limits<std::int64_t>::min());
    return Span(static_cast<std::int64_t>(micros));
}

bool Span::Equals(const std::any& other) const {
    const Span* span = std::any_cast<Span>(&other);
    return span != nullptr && span->value == value;
}

Span ClockPrecise::Reset(float elapsedSeconds) {
    // Read before startTime moves. Reset(2.0f) then puts the start 2,000,000 microseconds before
    // now.
    Span before = GetElapsedTime();
    startTime = Span::Now() - Span::Seconds(elapsedSeconds);
    return before;
}

Span ClockPrecise::GetElapsedTime() const { return Span::Now() - startTime; }

}  // namespace Kestro::Services
