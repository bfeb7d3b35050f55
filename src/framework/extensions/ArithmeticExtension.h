#pragma once
// Random draws on the one shared generator, integer and float powers, small comparisons.
#include <utility>

#include "platform/core/Random.h"

namespace Kestro::Extensions {

class ArithmeticExtension {
public:
    // The shared generator: the engine's, so a test can seed every draw at once.
    static engine::RandomGenerator& randomOperator() { return engine::Random::Shared(); }

    // The (min, max) pair is passed as two arguments: Random(0, 3), Random(0.5f, 1.5f).
    // An integer in [min, max); equal bounds give min. Reseeded: from a fresh generator seeded with
    // one full-range draw of the shared one. min above max raises an ArgumentException.
    static int Random(int min, int max, bool seedRandomize = false);
    // A multiple of 1/10^digit drawn through the integer form from the truncated, scaled bounds.
    static float Random(float min, float max, int digit = 2, bool seedRandomize = false);

    // Repeated multiplication in unsigned 32 bits, so overflow wraps; 1 for exp 0 or below.
    static int Pow(int arg, int exp);
    static float Pow(float src, int exp);
    static float Abs(float src);
    static int Max(int a, int b) { return a > b ? a : b; }
    // Strictly within tolerance.
    static bool Approx(float src, float value, float tolerance = 0.000001f);
};

}  // namespace Kestro::Extensions
