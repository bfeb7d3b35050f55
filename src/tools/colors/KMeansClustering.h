#pragma once
// Groups colour points into k clusters by k-means, for reducing a source picture to a small palette.
#include <vector>

#include "gameplay/levels/LevelPrimitives.h"

class KMeansClustering {
public:
    explicit KMeansClustering(int k);

    // The cluster of each point. Starting centres are points drawn at random (repeats allowed);
    // labelling and moving repeat until a labelling pass changes nothing.
    std::vector<int> Cluster(const std::vector<Main::Scripts::Vector3>& data);
    Main::Scripts::Vector3 GetCentroid(int index) const;

    // The nearest centre; on equal distances the lowest index.
    int FindClosestCentroid(const Main::Scripts::Vector3& point) const;
    // Each centre with points moves to their mean; one without keeps its place.
    void UpdateCentroids(const std::vector<Main::Scripts::Vector3>& data, const std::vector<int>& labels);

    int k() const { return k_; }

private:
    int k_;
    std::vector<Main::Scripts::Vector3> centroids_;
};
