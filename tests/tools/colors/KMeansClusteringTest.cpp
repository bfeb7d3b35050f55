/*
 * Checks k-means clustering of colours through its labels, centroids, pass count and the
 * exceptions for unusable input. A run draws its starting centres with LevelRandom, so the tests
 * seed it first wherever the result depends on the start. One seed may start two centres on the
 * same point; the tests that loop over seeds therefore check what holds for any start and count or
 * search for the seeds that show the rest.
 */
#include "tools/colors/KMeansClustering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "gameplay/levels/LevelRandom.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"

using Main::Scripts::Vector3;
using Main::Scripts::Gameplay::Utilities::LevelRandom;

TEST(KMeansClusteringTest, OneColourGivesLabelZeroEverywhere) {
    LevelRandom::SetSeed(4);
    KMeansClustering clustering(1);
    // Quarters add up exactly, so every centre stays the colour itself.
    const std::vector<Vector3> points(20, Vector3{0.5f, 0.25f, 0.75f});
    EXPECT_EQ(clustering.Cluster(points), std::vector<int>(20, 0));
    EXPECT_EQ(clustering.GetCentroid(0), (Vector3{0.5f, 0.25f, 0.75f}));
    // A run ends with a pass that moves no point. Here no point has anywhere else to go, so the
    // first pass is already the last.
    EXPECT_EQ(clustering.passes(), 1);
    EXPECT_EQ(clustering.FindClosestCentroid({0.5f, 0.25f, 0.75f}), 0) << "equal distances go to the lowest index";
}

TEST(KMeansClusteringTest, TwoSeparateGroupsSplitAtTheirMeans) {
    std::vector<Vector3> points;
    // The x values run from 0.10 to 0.19 with mean 0.145, and the y values of the second group
    // from 0.80 to 0.90 with mean 0.85. Those are the centroids expected below.
    for (int i = 0; i < 10; ++i) points.push_back({0.1f + 0.01f * static_cast<float>(i), 0.1f, 0.1f});
    for (int i = 0; i < 6; ++i) points.push_back({0.9f, 0.8f + 0.02f * static_cast<float>(i), 0.9f});
    // Starting twice from one point leaves everything with centre 0 after the first pass; every other
    // start splits the groups.
    int split = 0;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        LevelRandom::SetSeed(seed);
        KMeansClustering clustering(2);
        const auto labels = clustering.Cluster(points);
        for (int i = 1; i < 10; ++i) EXPECT_EQ(labels[static_cast<size_t>(i)], labels[0]) << seed;
        for (int i = 11; i < 16; ++i) EXPECT_EQ(labels[static_cast<size_t>(i)], labels[10]) << seed;
        // An unsplit run has one centre without points, so there are no two group means to
        // compare.
        if (labels[0] == labels[10]) continue;
        ++split;
        const Vector3 low = clustering.GetCentroid(labels[0]), high = clustering.GetCentroid(labels[10]);
        EXPECT_NEAR(low.x, 0.145f, 1e-5f);
        EXPECT_NEAR(high.y, 0.85f, 1e-5f);
    }
    EXPECT_GE(split, 30);
}

TEST(KMeansClusteringTest, ACentreWithoutPointsKeepsItsPlace) {
    LevelRandom::SetSeed(1);
    KMeansClustering clustering(2);
    const std::vector<Vector3> points{{0, 0, 0}, {1, 1, 1}};
    clustering.Cluster(points);
    const Vector3 before = clustering.GetCentroid(1);
    // Both labels are 0: centre 0 moves to the mean of 0 and 0.5, which is 0.25, while centre 1
    // gets no points and has no mean to move to.
    clustering.UpdateCentroids({{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {0, 0});
    EXPECT_EQ(clustering.GetCentroid(1), before);
    EXPECT_EQ(clustering.GetCentroid(0), (Vector3{0.25f, 0.25f, 0.25f}));
    EXPECT_THROW(clustering.Cluster({}), engine::ArgumentException);
}

TEST(KMeansClusteringTest, InputsThatCannotBeClusteredAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three points but only two distinct colours, so k = 3 is refused although it equals the
    // number of points.
    const std::vector<Vector3> twoColours{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
    struct Case {
        const char* name;
        int k;
        std::vector<Vector3> points;
    } cases[] = {
        {"no points", 1, {}},
        {"more clusters than distinct colours", 3, twoColours},
        {"a NaN channel", 1, {{0, nan, 0}}},
        {"an infinite channel", 1, {{0, 0, std::numeric_limits<float>::infinity()}}},
    };
    for (const auto& c : cases) {
        KMeansClustering clustering(c.k);
        EXPECT_THROW(clustering.Cluster(c.points), engine::ArgumentException) << c.name;
    }
    // The accepted range of k is 1 to 256, checked on construction before any points are known.
    EXPECT_THROW(KMeansClustering(0), engine::ArgumentException);
    EXPECT_THROW(KMeansClustering(257), engine::ArgumentException);
    EXPECT_NO_THROW(KMeansClustering(256));
    KMeansClustering exact(2);
    EXPECT_NO_THROW(exact.Cluster(twoColours)) << "as many clusters as colours is fine";
}

TEST(KMeansClusteringTest, ThePassesAreCappedAndTheCapIsLogged) {
    auto sink = std::make_shared<engine::CaptureSink>();
    engine::Console::AddSink(sink);
    std::vector<Vector3> points;
    for (int i = 0; i < 8; ++i) points.push_back({0.1f * static_cast<float>(i), 0, 0});
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        LevelRandom::SetSeed(seed);
        KMeansClustering free(3);
        free.Cluster(points);
        if (free.passes() < 3) continue;  // settled too soon for a cap of 2 to bite
        // The same seed gives the same starting centres, so the capped run follows the free one
        // until the cap stops it.
        LevelRandom::SetSeed(seed);
        KMeansClustering capped(3, 2);
        capped.Cluster(points);
        EXPECT_EQ(capped.passes(), 2);
        break;
    }
    engine::Console::RemoveSink(sink);
    EXPECT_TRUE(sink->Contains("k-means stopped after 2 passes")) << "no seed needed three passes";
}

TEST(KMeansClusteringTest, EveryPassIsReportedWithThePointsItMovedUntilOneMovesNone) {
    std::vector<Vector3> points;
    for (int i = 0; i < 30; ++i)
        points.push_back(
            {static_cast<float>(i % 5) * 0.2f, static_cast<float>(i % 3) * 0.3f, static_cast<float>(i) / 30});
    LevelRandom::SetSeed(7);
    KMeansClustering clustering(4);
    std::vector<std::pair<int, std::size_t>> reports;
    clustering.SetPassReport([&](int pass, std::size_t moved) { reports.emplace_back(pass, moved); });
    clustering.Cluster(points);
    ASSERT_EQ(static_cast<int>(reports.size()), clustering.passes());
    for (size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].first, static_cast<int>(i) + 1);
    EXPECT_EQ(reports.back().second, 0u);
    // Only the last report may be zero. An earlier zero would mean the run went on after it had
    // settled.
    for (size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_GT(reports[i].second, 0u) << "pass " << i + 1;
}
