#pragma once
// Precise wall-clock measurement: Span, a signed count of microseconds on the UTC clock's scale,
// and ClockPrecise, a stopwatch built on it.
#include <any>
#include <cstdint>
#include <functional>

namespace Kestro::Services {

struct Span {
    std::int64_t value = 0;

    static const Span zero;

    constexpr Span() = default;
    constexpr explicit Span(std::int64_t microseconds) : value(microseconds) {}

    // The UTC clock now: its 100 ns ticks since year 1, divided by 10.
    static Span Now();
    // amount x 1,000,000 microseconds in double precision, truncated toward zero; a value out of
    // range (infinity, NaN) gives the smallest 64-bit count, as the runtime's conversion does.
    static Span Seconds(float amount);
    static constexpr Span Microseconds(std::int64_t amount) { return Span(amount); }

    // The count in seconds, single precision.
    float seconds() const { return static_cast<float>(value) / 1000000.0f; }
    constexpr std::int64_t microseconds() const { return value; }

    constexpr Span operator-(Span other) const { return Span(value - other.value); }
    constexpr bool operator==(const Span& other) const { return value == other.value; }
    bool Equals(const Span& other) const { return value == other.value; }
    // Only another Span can be equal to a Span.
    bool Equals(const std::any& other) const;
    std::size_t GetHashCode() const { return std::hash<std::int64_t>{}(value) + 391; }
};

inline constexpr Span Span::zero{0};

class ClockPrecise {
public:
    ClockPrecise() { Reset(0.0f); }
    // Makes the clock read elapsedSeconds at once; what it read just before.
    Span Reset(float elapsedSeconds = 0.0f);
    Span GetElapsedTime() const;
    // Holds nothing to free.
    void Dispose() {}

private:
    Span startTime;
};

}  // namespace Kestro::Services
