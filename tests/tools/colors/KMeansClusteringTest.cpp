#include "tools/colors/KMeansClustering.h"

#include <gtest/gtest.h>

#include "gameplay/levels/LevelRandom.h"

using Main::Scripts::Vector3;
using Main::Scripts::Gameplay::Utilities::LevelRandom;

TEST(KMeansClusteringTest, OneColourGivesLabelZeroEverywhere) {
    LevelRandom::SetSeed(4);
    KMeansClustering clustering(3);
    // Quarters add up exactly, so every centre stays the colour itself.
    const std::vector<Vector3> points(20, Vector3{0.5f, 0.25f, 0.75f});
    EXPECT_EQ(clustering.Cluster(points), std::vector<int>(20, 0));
    EXPECT_EQ(clustering.GetCentroid(0), (Vector3{0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(clustering.GetCentroid(2), (Vector3{0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(clustering.FindClosestCentroid({0.5f, 0.25f, 0.75f}), 0) << "equal distances go to the lowest index";
}

TEST(KMeansClusteringTest, TwoSeparateGroupsSplitAtTheirMeans) {
    std::vector<Vector3> points;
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
    clustering.UpdateCentroids({{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {0, 0});
    EXPECT_EQ(clustering.GetCentroid(1), before);
    EXPECT_EQ(clustering.GetCentroid(0), (Vector3{0.25f, 0.25f, 0.25f}));
    EXPECT_THROW(clustering.Cluster({}), engine::ArgumentException);
}
