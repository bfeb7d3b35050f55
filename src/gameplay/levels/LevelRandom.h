#pragma once
// The level code's random draws: stage colouring, the difficulty shuffle, the magnet's picks and
// the colour clustering of the authoring tools. They come from the engine's shared generator
// (engine::Random), so one seed makes a whole run repeatable and a level set can be remade.
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "gameplay/levels/FreshDraws.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"

namespace Main::Scripts::Gameplay::Utilities {

class LevelRandom {
public:
    // Seeds the shared generator; until then it starts from the device's entropy.
    static void SetSeed(std::uint32_t seed) { engine::Random::InitState(static_cast<int>(seed)); }
    static void Reseed() { engine::Random::Shared() = engine::RandomGenerator(); }

    // An integer in [min, max); equal bounds give min. Reseeded: a fresh generator, seeded with one
    // draw of the shared one over the whole 32-bit range, gives the result.
    static int Range(int min, int max, bool seedRandomize = false) {
        if (min > max) throw engine::ArgumentException("Random range minimum is above its maximum");
        if (!seedRandomize) return engine::Random::Shared().Next(min, max);
        // The fresh generator's first draws only, made as they are read.
        FreshDraws fresh(static_cast<std::uint32_t>(engine::Random::Shared().Next(INT_MIN, INT_MAX)));
        return engine::UniformInt(min, max, fresh);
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

    // In place, from the end: j in [0, i] for i from the last index down to 1, each drawn as
    // Range(0, i + 1) draws it.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        engine::RandomGenerator& shared = engine::Random::Shared();
        T* const items = list.data();
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) std::swap(items[i], items[shared.Next(0, i + 1)]);
    }

    // One element at a reseeded index.
    template <class T>
    static const T& Pick(const std::vector<T>& list) {
        if (list.empty()) throw engine::ArgumentException("Cannot pick a random element of an empty list");
        return list[static_cast<size_t>(Range(0, static_cast<int>(list.size()), true))];
    }
};

}  // namespace Main::Scripts::Gameplay::Utilities
