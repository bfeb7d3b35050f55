#pragma once
// Groups colour points into k clusters by k-means, for reducing a source picture to a small palette.
#include <cstddef>
#include <functional>
#include <vector>

#include "gameplay/levels/LevelPrimitives.h"

class KMeansClustering {
public:
    static constexpr int MaxClusters = 256;  // a palette index is one byte
    static constexpr int DefaultMaxPasses = 1000;
    // Told after each labelling pass: its number and how many points changed cluster in it.
    using PassReport = std::function<void(int pass, std::size_t moved)>;

    // k of 1 to MaxClusters, else ArgumentException.
    explicit KMeansClustering(int k, int maxPasses = DefaultMaxPasses);

    // The cluster of each point. Starting centres are distinct points drawn by k-means++ (each next one
    // with a chance in proportion to its squared distance from the nearest centre so far);
    // labelling and moving repeat until a labelling pass changes nothing, or for at most the pass cap
    // (a warning says so). ArgumentException for no points, a point that is not finite, or fewer
    // distinct points than clusters.
    std::vector<int> Cluster(const std::vector<Main::Scripts::Vector3>& data);
    Main::Scripts::Vector3 GetCentroid(int index) const;

    // The nearest centre; on equal distances the lowest index.
    int FindClosestCentroid(const Main::Scripts::Vector3& point) const;
    // Each centre with points moves to their mean; one without keeps its place.
    void UpdateCentroids(const std::vector<Main::Scripts::Vector3>& data, const std::vector<int>& labels);

    void SetPassReport(PassReport report) { passReport_ = std::move(report); }

    int k() const { return k_; }
    // Passes the last Cluster took.
    int passes() const { return passes_; }

private:
    void SeedCentroids(const std::vector<Main::Scripts::Vector3>& data);

    int k_;
    int maxPasses_;
    int passes_ = 0;
    std::vector<Main::Scripts::Vector3> centroids_;
    PassReport passReport_;
};
