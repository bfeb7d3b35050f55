#pragma once
// How reward quantities read on the shop tiles, the congratulation panel and the daily reward's cards.
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace Kestro::UI::RewardTexts {

// Seconds of infinite lives: the whole days as "{0}d" from one day on, the hours as "{0}h" from
// one hour on, else the minutes as "{0}m" (half an hour is "30m", not "0h").
inline std::string Duration(std::int64_t seconds) {
    const std::int64_t days = seconds / 86400;
    if (days >= 1) return fmt::format("{0}d", days);
    if (seconds >= 3600) return fmt::format("{0}h", (seconds / 3600) % 24);
    return fmt::format("{0}m", seconds / 60);
}

// "x5".
inline std::string Times(int quantity) { return fmt::format("x{0}", quantity); }

}  // namespace Kestro::UI::RewardTexts
