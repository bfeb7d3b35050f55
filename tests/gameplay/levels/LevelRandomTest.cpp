#include "gameplay/levels/LevelRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "gameplay/levels/FreshDraws.h"

using Main::Scripts::Gameplay::Utilities::FreshDraws;
using Main::Scripts::Gameplay::Utilities::LevelRandom;

// Past the draws worked out alone (227), the rest must carry on where they stopped.
TEST(LevelRandomTest, FreshDrawsMatchAFreshlySeededGeneratorFarPastTheFirstTwist) {
    for (const std::uint32_t seed : {0u, 1u, 5489u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 2654435769u}) {
        std::mt19937 reference(seed);
        FreshDraws lazy(seed);
        for (int k = 0; k < 1400; ++k) ASSERT_EQ(lazy(), reference()) << "seed " << seed << " draw " << k;
    }
}

// The reseeded draw as the game made it before: a whole generator seeded from the shared one.
TEST(LevelRandomTest, AReseededRangeGivesTheDrawsOfAWholeFreshGenerator) {
    struct Case {
        int min, max;
    };
    // [-1, INT_MAX) spans 2^31 + 1 values, so about half of the 32-bit draws are drawn again.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 7}, {-5, 5}, {3, 3}, {-1, INT_MAX}, {INT_MIN, INT_MAX}, {0, 100}};
    for (const Case& c : cases) {
        LevelRandom::SetSeed(11);
        engine::RandomGenerator shared(11);
        for (int i = 0; i < 300; ++i) {
            engine::RandomGenerator fresh(shared.Next(INT_MIN, INT_MAX));
            ASSERT_EQ(LevelRandom::Range(c.min, c.max, true), fresh.Next(c.min, c.max))
                << "[" << c.min << ", " << c.max << ") draw " << i;
        }
        // The shared generator moved on by one draw each time, as before.
        EXPECT_EQ(engine::Random::Shared().Next(), shared.Next());
    }
}
