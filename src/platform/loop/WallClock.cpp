/*
 * Answers local and UTC time from the system clock, or from one fixed local time held in file-wide
 * state. While a time is fixed, UTC is worked out from it by taking off the fixed offset, and
 * advancing rewrites the fixed time itself. Clearing the fixed time also zeroes the offset, so a
 * later fixed clock needs its offset set again.
 */
#include "platform/loop/WallClock.h"

#include <chrono>
#include <ctime>

#include "platform/core/StaticResets.h"

namespace engine {

namespace {
std::optional<DateTime> g_fixed;
TimeSpan g_fixedOffset;
// Ticks from 0001-01-01 to the Unix epoch.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000LL;
}  // namespace

DateTime WallClock::Now() {
    if (g_fixed) return *g_fixed;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The broken-down time stops at whole seconds, so the microseconds past the second go back in
    // as 100 ns ticks: 250,000 become 2,500,000.
    auto sub = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    DateTime date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec == 60 ? 59 : local.tm_sec);
    return date.AddTicks(sub * 10);
}

DateTime WallClock::UtcNow() {
    if (g_fixed) return g_fixed->Add(-g_fixedOffset);
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return DateTime(UnixEpochTicks + ticks);
}

void WallClock::SetFixed(std::optional<DateTime> fixed) {
    g_fixed = fixed;
    if (!fixed) g_fixedOffset = TimeSpan();
}

namespace {
const StaticReset WallClockReset("WallClock", ResetStage::Process, [] { WallClock::SetFixed(std::nullopt); });
}  // namespace

void WallClock::SetFixedUtcOffset(TimeSpan offset) { g_fixedOffset = offset; }

void WallClock::Advance(TimeSpan span) {
    if (g_fixed) g_fixed = g_fixed->Add(span);
}

bool WallClock::IsFixed() { return g_fixed.has_value(); }

}  // namespace engine
