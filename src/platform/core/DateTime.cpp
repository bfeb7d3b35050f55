/*
 * Converts between calendar fields and a single tick count, and does the range checks, saturating
 * sums and formatting on top of that. Constructors turn a date into whole days plus the time of
 * day in ticks; the getters and ToString divide the days back out and run the inverse calendar
 * conversion. Both directions must use the same day numbering, since construction also relies on a
 * round trip through them to reject dates that do not exist.
 */
#include "platform/core/DateTime.h"

#include <cmath>
#include <limits>

#include "platform/core/Exceptions.h"
#include "platform/loop/WallClock.h"

namespace engine {

namespace {
// Days since 0001-01-01 for a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the very end of its year.
    y -= m <= 2;
    // An era is 400 years, after which the calendar repeats. Taking off 399 first makes the
    // division round down for negative years instead of towards zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
    // March, 31 for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // 0000-03-01 based, shifted to 0001-01-01
}
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and so year 399; a plain division would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months 10 and 11 counted from March are January and February, which belong to the next
    // calendar year; the line below adds it.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
const std::int64_t EpochOffset = DaysFromCivil(1, 1, 1);

// The first argument is in whatever unit scale converts to ticks, so FromMilliseconds uses it too.
std::int64_t SecondsToTicks(double seconds, double scale) {
    double ticks = std::round(seconds * scale);
    // The largest 64-bit integer rounds up to 2^63 as a double, which no longer fits, so equality
    // must saturate as well.
    if (ticks >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    if (ticks <= static_cast<double>(std::numeric_limits<std::int64_t>::min()))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ticks);
}

std::string Pad(int value, int width) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}
}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(SecondsToTicks(seconds, TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(SecondsToTicks(ms, TicksPerMillisecond)); }

DateTime::DateTime(std::int64_t ticks) : ticks_(ticks) {
    if (!IsValidTicks(ticks))
        throw ArgumentException("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        throw ArgumentException("Year, Month, and Day parameters describe an un-representable DateTime.");
    std::int64_t days = DaysFromCivil(year, month, day) - EpochOffset;
    int y, m, d;
    // The range test lets through days such as 30 February. Converting back exposes them:
    // 2023-02-30 returns as 2023-03-02, which differs from the input and is refused.
    CivilFromDays(days + EpochOffset, y, m, d);
    if (y != year || m != month || d != day)
        throw ArgumentException("Year, Month, and Day parameters describe an un-representable DateTime.");
    ticks_ = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::Now() { return WallClock::Now(); }

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / TimeSpan::TicksPerDay + EpochOffset, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / TimeSpan::TicksPerDay + EpochOffset, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / TimeSpan::TicksPerDay + EpochOffset, y, m, d);
    return d;
}
::engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<::engine::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}
int DateTime::DayOfYear() const {
    std::int64_t days = ticks_ / TimeSpan::TicksPerDay;
    // Both day counts start at zero, so 1 January needs the added 1 to be day 1.
    return static_cast<int>(days - (DaysFromCivil(Year(), 1, 1) - EpochOffset)) + 1;
}

DateTime DateTime::Add(TimeSpan span) const {
    std::int64_t t = ticks_;
    std::int64_t s = span.Ticks();
    DateTime out;
    // Compares against MaxTicks - s so that a sum past the end is never formed.
    if (s > 0 && t > MaxTicks - s)
        out.ticks_ = MaxTicks;
    else if (s < 0 && t < -s)
        out.ticks_ = 0;
    else
        out.ticks_ = t + s;
    return out;
}

std::string DateTime::ToString(const std::string& format) const {
    std::string out;
    int y, m, d;
    CivilFromDays(ticks_ / TimeSpan::TicksPerDay + EpochOffset, y, m, d);
    auto run = [&](size_t i, char c) {
        size_t n = 0;
        while (i + n < format.size() && format[i + n] == c) ++n;
        return n;
    };
    // Takes a whole run of one repeated letter at a time, so the run's length picks the width.
    // Pattern letters inside ordinary words are replaced too, as there is no quoting.
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t n = run(i, c);
        switch (c) {
            case 'd': out += n >= 2 ? Pad(d, 2) : std::to_string(d); break;
            case 'M': out += n >= 2 ? Pad(m, 2) : std::to_string(m); break;
            // Fewer than four letters give the last two digits: 2005 with "yy" is "05".
            case 'y': out += n >= 4 ? Pad(y, 4) : Pad(y % 100, 2); break;
            case 'H': out += n >= 2 ? Pad(Hour(), 2) : std::to_string(Hour()); break;
            case 'm': out += n >= 2 ? Pad(Minute(), 2) : std::to_string(Minute()); break;
            case 's': out += n >= 2 ? Pad(Second(), 2) : std::to_string(Second()); break;
            // Cuts the padded milliseconds from the right: 45 ms is "045", so "f" writes "0" and
            // "ff" writes "04". Longer runs still write three digits.
            case 'f': out += Pad(Millisecond(), 3).substr(0, std::min<size_t>(n, 3)); break;
            default: out.append(n, c); break;
        }
        i += n;
    }
    return out;
}

}  // namespace engine
