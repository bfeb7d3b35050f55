#include "ui/widgets/NumberFormat.h"

#include <cmath>
#include <cstdint>

namespace Kestro::UI {

std::string FormatN0(double value) {
    if (std::isnan(value)) return "NaN";
    double rounded = std::round(value);
    // Beyond 64 bits nothing on a screen is meaningful; hold at the edge rather than overflow.
    constexpr double limit = 9.2e18;
    if (rounded > limit) rounded = limit;
    if (rounded < -limit) rounded = -limit;
    auto whole = static_cast<std::int64_t>(rounded);
    const bool negative = whole < 0;
    std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(whole + 1)) + 1u : static_cast<std::uint64_t>(whole);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

}  // namespace Kestro::UI
