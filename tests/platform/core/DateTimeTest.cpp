/*
 * Checks calendar arithmetic on tick counts, the refusal of impossible dates, and a wall clock
 * that tests can hold still.
 */
#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/loop/WallClock.h"

using engine::DateTime;
using engine::TimeSpan;

TEST(DateTimeTest, TicksMatchTheCalendar) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000LL);
    DateTime d(2024, 2, 29, 23, 59, 58, 125);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Millisecond(), 125);
    // 31 days of January and 29 of February.
    EXPECT_EQ(d.DayOfYear(), 60);
    EXPECT_EQ(DateTime(2026, 12, 27).DayOfWeek(), engine::DayOfWeek::Sunday);
    // Two seconds cross midnight on a leap day, so day, month and time all roll over; the 125 ms
    // left over are not in the format.
    EXPECT_EQ(d.AddSeconds(2).ToString("dd/MM/yyyy HH:mm:ss"), "01/03/2024 00:00:00");
    // A millisecond is 10000 ticks, so 9999 more reach the last tick before the year 10000.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999).Ticks(), DateTime::MaxTicks);
}

TEST(DateTimeTest, ImpossibleDatesAndTicksAreRefused) {
    EXPECT_THROW(DateTime(2023, 2, 29), engine::ArgumentException);
    // A single argument is a tick count, not a year.
    EXPECT_THROW(DateTime(-1), engine::ArgumentException);
    EXPECT_EQ(DateTime(5).Add(TimeSpan(-10)).Ticks(), 0);  // saturates, never wraps
}

TEST(DateTimeTest, AFixedWallClockMovesOnlyWhenAdvanced) {
    engine::WallClock::SetFixed(DateTime(2026, 1, 2, 3, 4, 5));
    engine::WallClock::Advance(TimeSpan::FromSeconds(60));
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 1, 2, 3, 5, 5));
    // The clock is shared by the whole process; an empty value hands it back to real time for
    // later tests.
    engine::WallClock::SetFixed(std::nullopt);
    EXPECT_GT(DateTime::Now().Year(), 2000);
}
