/*
 * Draws random numbers and offers small numeric helpers. The float draw scales its bounds to
 * integers with Pow, uses the integer draw and divides back, so both forms share the same range
 * check and generator handling.
 */
#include "framework/extensions/ArithmeticExtension.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Exceptions.h"

namespace Kestro::Extensions {

namespace {
// Truncates toward zero; values beyond the 32-bit range stop at its ends instead of being undefined.
int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    // As a float this constant rounds to 2147483648, the first value above the int range, so the
    // cast below never sees it.
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

int ArithmeticExtension::Random(int min, int max, bool seedRandomize) {
    if (min > max)
        throw engine::ArgumentException("Random range is empty: min " + std::to_string(min) + " is above max " +
                                        std::to_string(max) + ".");
    if (!seedRandomize) return randomOperator().Next(min, max);
    // The seed comes from the shared generator, so seeding that one still makes these draws
    // repeatable.
    engine::RandomGenerator fresh(randomOperator().Next(INT_MIN, INT_MAX));
    return fresh.Next(min, max);
}

float ArithmeticExtension::Random(float min, float max, int digit, bool seedRandomize) {
    int m = digit <= 0 ? 1 : Pow(10, digit);
    float scale = static_cast<float>(m);
    // For 0.5 to 1.5 with 2 digits the integer bounds are 50 and 150; a draw gives 50 to 149, so
    // results run from 0.50 to 1.49.
    int lo = TruncateToInt(min * scale);
    int hi = TruncateToInt(max * scale);
    return static_cast<float>(Random(lo, hi, seedRandomize)) / scale;
}

int ArithmeticExtension::Pow(int arg, int exp) {
    uint32_t result = 1u;
    // Unsigned wrapping also gives correct signs for negative bases: -2 to the power 3 comes back
    // as -8.
    for (int i = 0; i < exp; ++i) result *= static_cast<uint32_t>(arg);
    return static_cast<int>(result);
}

float ArithmeticExtension::Pow(float src, int exp) {
    float result = 1.0f;
    for (int i = 0; i < exp; ++i) result *= src;
    return result;
}

float ArithmeticExtension::Abs(float src) { return std::fabs(src); }

bool ArithmeticExtension::Approx(float src, float value, float tolerance) { return std::fabs(src - value) < tolerance; }

}  // namespace Kestro::Extensions
