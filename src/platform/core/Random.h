#pragma once
// Pseudo-random numbers. Every draw of the game goes through Random's shared generator, so a
// test can make a run repeatable with Random::InitState; the launcher's --seed does the same for a whole run.
#include <cstdint>
#include <random>

namespace engine {

// [min, max) from a source of 32-bit draws, min <= max: unbiased, the top sliver of the 32-bit range
// that does not divide evenly is drawn again. min when the bounds are equal, with no draw.
template <class Bits>
int UniformInt(int min, int max, Bits& bits) {
    if (min == max) return min;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    const uint64_t limit = (uint64_t{1} << 32) / range * range;
    uint64_t u;
    do {
        u = static_cast<uint32_t>(bits());
    } while (u >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(u % range));
}

// One generator with the usual draws; a fresh one may be seeded from a draw of another.
class RandomGenerator {
public:
    RandomGenerator();  // an unpredictable seed
    explicit RandomGenerator(int seed);

    // [0, 2147483647).
    int Next();
    // [0, maxExclusive); 0 when maxExclusive is 0.
    int Next(int maxExclusive);
    // [min, max); min when the bounds are equal. min above max is refused.
    int Next(int min, int max);
    // [0, 1).
    double NextDouble();
    // [0, 1], both ends included.
    float NextFloatInclusive();

    // Equal generators give the same draws from here on.
    friend bool operator==(const RandomGenerator&, const RandomGenerator&) = default;

private:
    uint32_t Bits() { return static_cast<uint32_t>(engine_()); }
    std::mt19937 engine_;
};

// The engine's shared random source.
class Random {
public:
    static RandomGenerator& Shared();
    static void InitState(int seed);
    // [min, max) for integers; min when equal; min above max raises ArgumentException.
    static int Range(int min, int max);
    // [min, max] for floats; min above max raises ArgumentException.
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float value();
};

}  // namespace engine
