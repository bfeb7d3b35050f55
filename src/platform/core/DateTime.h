/*
 * Represents durations and calendar dates as 64-bit tick counts, which makes comparison and
 * subtraction plain integer work. A duration may be negative, while a date stays between 0 and
 * MaxTicks: its tick constructor checks that range and its additions clamp to it. Every Add
 * variant ends in Add(TimeSpan), and the variants taking a double first become seconds or
 * milliseconds and then whole ticks.
 */
#pragma once
// Dates as tick counts (100 ns since 0001-01-01 00:00), always in the device's local time.
#include <cstdint>
#include <string>

namespace engine {

// The Total getters give the whole span in one unit, the plain ones a single field of it: 90
// minutes has TotalHours 1.5, Hours 1 and Minutes 30.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static constexpr TimeSpan FromDays(std::int64_t days) { return TimeSpan(days * TicksPerDay); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    // Division and remainder both truncate towards zero, so every field of a negative span is zero
    // or negative: -90 minutes reads as -1 hour and -30 minutes.
    int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }

    constexpr auto operator<=>(const TimeSpan&) const = default;
    // Span arithmetic does not saturate as DateTime::Add does; the caller keeps the result within
    // 64 bits.
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }

private:
    std::int64_t ticks_ = 0;
};

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    // One tick less than 3,652,059 whole days, the length of years 1 to 9999.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    // Ticks outside 0 .. MaxTicks are refused with an ArgumentException.
    explicit DateTime(std::int64_t ticks);
    // Throws ArgumentException for a field out of range or a day the month lacks, such as 31
    // April.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    // The default value and the earliest date are the same, so a DateTime that was never set
    // compares equal to MinValue.
    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    // The local time now, from the injectable wall clock.
    static DateTime Now();
    static bool IsValidTicks(std::int64_t ticks) { return ticks >= 0 && ticks <= MaxTicks; }

    constexpr std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    // Ticks are never negative here, so the remainder needs no correction and lies in 0 to 23.
    int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    ::engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;
    // Midnight of the same day.
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // Additions saturate at the ends of the range instead of wrapping.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t ticks) const { return Add(TimeSpan(ticks)); }
    // The double is rounded to the nearest whole tick before it is added, so fractions below 100
    // ns are lost.
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    // A day is a fixed 86400 seconds: 1.5 days adds 129600 seconds, with no adjustment for clock
    // changes.
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

    constexpr auto operator<=>(const DateTime&) const = default;
    // Negative when o is later. Two valid dates are less than MaxTicks + 1 apart, so the
    // difference fits in 64 bits.
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
    DateTime operator+(TimeSpan s) const { return Add(s); }
    // Goes through Add with the span negated, so subtraction also stops at the ends of the range.
    DateTime operator-(TimeSpan s) const { return Add(-s); }

    // Custom format with the pattern letters dd, d, MM, M, yyyy, yy, HH, H, mm, m, ss, s, fff;
    // anything else is copied.
    std::string ToString(const std::string& format) const;
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const { return ToString("yyyy-MM-dd HH:mm:ss"); }

private:
    std::int64_t ticks_ = 0;
};

}  // namespace engine
