/*
 * Draws integers, doubles and floats from a Mersenne Twister, seeded either from the system or
 * from a given number. The static Random functions go through one generator that is created on
 * first use. Each real draw advances that state, so a seeded run repeats only while the draws keep
 * the same order.
 */
#include "platform/core/Random.h"

#include <string>

#include "platform/core/Exceptions.h"

namespace engine {

namespace {
std::mt19937 Unpredictable() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    return std::mt19937(seq);
}
}  // namespace

RandomGenerator::RandomGenerator() : engine_(Unpredictable()) {}

// The cast wraps negative seeds, so -1 seeds with 4294967295 and distinct ints stay distinct.
RandomGenerator::RandomGenerator(int seed) : engine_(static_cast<uint32_t>(seed)) {}

int RandomGenerator::Next() { return Next(0, 2147483647); }

int RandomGenerator::Next(int maxExclusive) {
    if (maxExclusive < 0)
        throw ArgumentOutOfRangeException("maxValue", "'maxValue' must be greater than or equal to zero.");
    return Next(0, maxExclusive);
}

int RandomGenerator::Next(int min, int max) {
    if (min > max)
        throw ArgumentOutOfRangeException(
            "minValue",
            "'minValue' (" + std::to_string(min) + ") cannot be greater than maxValue (" + std::to_string(max) + ").");
    return UniformInt(min, max, engine_);
}

double RandomGenerator::NextDouble() {
    // hi holds 27 bits and lo 26, and hi is drawn first. The largest joined value is 2^53 - 1, so
    // dividing by 2^53 stays below 1.
    uint64_t hi = Bits() >> 5, lo = Bits() >> 6;  // 53 random bits
    return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

float RandomGenerator::NextFloatInclusive() { return static_cast<float>(Bits() / 4294967295.0); }

RandomGenerator& Random::Shared() {
    static RandomGenerator shared;
    return shared;
}

// Overwrites the shared generator in place, so references obtained from Shared() remain valid and
// continue with the new sequence.
void Random::InitState(int seed) { Shared() = RandomGenerator(seed); }

int Random::Range(int min, int max) {
    if (min > max)
        throw ArgumentException("Random range is empty: min " + std::to_string(min) + " is above max " +
                                std::to_string(max) + ".");
    return Shared().Next(min, max);
}

float Random::Range(float min, float max) {
    if (min > max)
        throw ArgumentException("Random range is empty: min " + std::to_string(min) + " is above max " +
                                std::to_string(max) + ".");
    float v = min + (max - min) * Shared().NextFloatInclusive();
    // Rounding in the line above can land slightly over max, hence the cap.
    return v > max ? max : v;
}

float Random::value() { return Shared().NextFloatInclusive(); }

}  // namespace engine
