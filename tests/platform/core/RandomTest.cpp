/*
 * Checks seeding, bounds and error handling of the shared random source, and the errors of a
 * separate generator object. The static draws read one shared state, so a test that compares or
 * counts draws seeds it first; the others hold for any state.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/core/Exceptions.h"

using namespace engine;

TEST(RandomTest, ASeedRepeatsTheSameDraws) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
}

TEST(RandomTest, IntegerRangesIncludeMinAndExcludeMax) {
    Random::InitState(1);
    struct Case {
        int min, max;
    } cases[] = {{0, 1}, {5, 5}, {-3, 3}, {0, 3}, {INT_MIN, INT_MAX}};
    for (auto c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            if (c.min == c.max) {
                EXPECT_EQ(v, c.min);
            } else {
                EXPECT_GE(v, c.min);
                EXPECT_LT(v, c.max);
            }
            seen.insert(v);
        }
        // The width is taken in long long because INT_MAX - INT_MIN overflows int. Full coverage
        // is asked only of widths 1 to 6, where 2000 draws make a missed value practically
        // impossible: {-3, 3} has to yield the six values -3 to 2.
        if (c.max - static_cast<long long>(c.min) <= 6 && c.max > c.min) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    for (int i = 0; i < 1000; ++i) {
        float v = Random::Range(0.5f, 1.5f);
        EXPECT_GE(v, 0.5f);
        EXPECT_LE(v, 1.5f);
        float u = Random::value();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, AnEmptyRangeIsAClearError) {
    EXPECT_THROW(Random::Range(3, 2), ArgumentException);
    EXPECT_THROW(Random::Range(1.0f, 0.0f), ArgumentException);
    RandomGenerator g(1);
    EXPECT_THROW(g.Next(5, 4), ArgumentOutOfRangeException);
    EXPECT_THROW(g.Next(-1), ArgumentOutOfRangeException);
}
