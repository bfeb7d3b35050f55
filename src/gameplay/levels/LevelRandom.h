#pragma once
// Every random number of the level code comes from here: stage colouring, the difficulty shuffle,
// the magnet's picks and the colour clustering of the authoring tools. One shared generator with a
// settable seed, so a level set can be remade and a test can replay a colouring.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Main::Scripts::Gameplay::Utilities {

class LevelRandom {
public:
    // Seeds the shared generator; until then it starts from the device's entropy.
    static void SetSeed(std::uint32_t seed) { Shared().seed(seed); }
    static void Reseed() { Shared().seed(std::random_device{}()); }

    // An integer in [min, max); equal bounds give min. Reseeded: a fresh generator, seeded with one
    // draw of the shared one over the whole 32-bit range, gives the result.
    static int Range(int min, int max, bool seedRandomize = false) {
        if (min > max) throw engine::ArgumentException("Random range minimum is above its maximum");
        if (!seedRandomize) return Draw(Shared(), min, max);
        std::mt19937 fresh(static_cast<std::uint32_t>(Draw(Shared(), INT32_MIN, INT32_MAX)));
        return Draw(fresh, min, max);
    }

    // A number with `digit` decimals in [min, max): the scaled bounds are truncated to integers and
    // drawn from as above.
    static float Range(float min, float max, int digit, bool seedRandomize) {
        int scale = 1;
        for (int i = 0; i < digit; ++i) scale *= 10;
        const int lo = static_cast<int>(min * static_cast<float>(scale));
        const int hi = static_cast<int>(max * static_cast<float>(scale));
        return static_cast<float>(Range(lo, hi, seedRandomize)) / static_cast<float>(scale);
    }

    // In place, from the end: j in [0, i] for i from the last index down to 1.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            const int j = Range(0, i + 1);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // One element at a reseeded index.
    template <class T>
    static const T& Pick(const std::vector<T>& list) {
        if (list.empty()) throw engine::ArgumentException("Cannot pick a random element of an empty list");
        return list[static_cast<size_t>(Range(0, static_cast<int>(list.size()), true))];
    }

    static std::mt19937& Shared() {
        static std::mt19937 generator(std::random_device{}());
        return generator;
    }

private:
    // Unbiased and the same on every standard library, so remade levels match byte for byte.
    static int Draw(std::mt19937& generator, int min, int max) {
        if (min == max) return min;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
        std::uint64_t x;
        do x = generator(); while (x >= limit);
        return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(x % span));
    }
};

}  // namespace Main::Scripts::Gameplay::Utilities
