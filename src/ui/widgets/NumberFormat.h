#pragma once
// Numbers as the screens show them: "N0" is thousands separated by commas and no decimals,
// rounded half away from zero (2500000 -> "2,500,000", 57.5 -> "58").
#include <string>

namespace Kestro::UI {

// Negative values keep their sign ("-1,234"); NaN reads "NaN" and values past +-9.2e18 hold at
// that edge.
std::string FormatN0(double value);

}  // namespace Kestro::UI
