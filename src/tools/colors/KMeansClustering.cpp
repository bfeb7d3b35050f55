/*
 * Clusters points by k-means in three dimensions. Cluster checks its input, seeds the centres,
 * then alternates between labelling points with their nearest centre and moving centres to the
 * mean of their points. The centres stay in centroids_ after the run, so GetCentroid can be read
 * to match the returned labels. Seeding draws from LevelRandom, so the result depends on that
 * generator's state.
 */
#include "tools/colors/KMeansClustering.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/levels/LevelRandom.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"

using Main::Scripts::Vector3;
using Main::Scripts::Gameplay::Utilities::LevelRandom;

namespace {

// Distinct points, counted only up to `enough`.
int CountDistinct(const std::vector<Vector3>& data, int enough) {
    // The list never grows past `enough`, so the linear search costs at most that many comparisons
    // per point, however large the picture.
    std::vector<Vector3> seen;
    for (const auto& point : data) {
        if (std::find(seen.begin(), seen.end(), point) == seen.end()) seen.push_back(point);
        if (static_cast<int>(seen.size()) >= enough) break;
    }
    return static_cast<int>(seen.size());
}

double SquaredDistance(const Vector3& a, const Vector3& b) {
    // Widened before subtracting, so tiny differences between floats do not square to zero and
    // lose their weight in seeding.
    const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
                 dz = static_cast<double>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

constexpr int DrawSteps = 1 << 30;

}  // namespace

void KMeansClustering::SeedCentroids(const std::vector<Vector3>& data) {
    // k-means++: a point already a centre has no weight, so the k starting centres are k distinct colours.
    centroids_.assign(1, data[static_cast<size_t>(LevelRandom::Range(0, static_cast<int>(data.size())))]);
    std::vector<double> nearest(data.size());
    for (size_t i = 0; i < data.size(); ++i) nearest[i] = SquaredDistance(data[i], centroids_[0]);
    // Needs at least k distinct points, which Cluster checks first: then some point still has
    // weight on each round and `chosen` ends up a valid index.
    while (static_cast<int>(centroids_.size()) < k_) {
        double total = 0;
        for (double d : nearest) total += d;
        // The half step keeps the target above zero and off the ends of the range. With weights 0,
        // 1 and 3 the total is 4; a target of 2 passes the sum 1 and stops at 4, choosing the
        // third point.
        const double target = (LevelRandom::Range(0, DrawSteps) + 0.5) / DrawSteps * total;
        size_t chosen = data.size();
        double sum = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            if (nearest[i] <= 0) continue;
            chosen = i;  // rounding can leave the target past the last sum: the last weighted point then
            sum += nearest[i];
            if (sum > target) break;
        }
        centroids_.push_back(data[chosen]);
        // Only the newest centre can shorten a distance, so one comparison per point is enough.
        // The chosen point itself drops to zero.
        for (size_t i = 0; i < data.size(); ++i)
            nearest[i] = std::min(nearest[i], SquaredDistance(data[i], centroids_.back()));
    }
}

KMeansClustering::KMeansClustering(int k, int maxPasses) : k_(k), maxPasses_(maxPasses) {
    if (k < 1 || k > MaxClusters)
        throw engine::ArgumentException(fmt::format("k-means takes 1 to {} clusters, not {}", MaxClusters, k));
    if (maxPasses < 1) throw engine::ArgumentException("k-means needs at least one pass");
}

std::vector<int> KMeansClustering::Cluster(const std::vector<Vector3>& data) {
    if (data.empty()) throw engine::ArgumentException("k-means needs at least one point");
    // A NaN would fail every distance comparison and spread through the sums into a centre.
    for (size_t i = 0; i < data.size(); ++i)
        if (!std::isfinite(data[i].x) || !std::isfinite(data[i].y) || !std::isfinite(data[i].z))
            throw engine::ArgumentException(fmt::format("point {} is not a finite colour", i));
    // More clusters than colours leaves some without a point of their own: a palette with repeats.
    if (const int distinct = CountDistinct(data, k_); distinct < k_)
        throw engine::ArgumentException(
            fmt::format("{} clusters asked of {} distinct colour{}", k_, distinct, distinct == 1 ? "" : "s"));
    SeedCentroids(data);
    // All points start in cluster 0, so the first pass counts only those that leave it. With k of
    // 1 nothing moves and one pass is enough, yet the centre still becomes the mean.
    std::vector<int> labels(data.size(), 0);
    passes_ = 0;
    for (;;) {
        ++passes_;
        std::size_t moved = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            const int closest = FindClosestCentroid(data[i]);
            if (closest != labels[i]) {
                labels[i] = closest;
                ++moved;
            }
        }
        // Runs before the exits below, so the centres are the means of the labels returned. At the
        // pass cap this last move may leave a point nearer to another centre.
        UpdateCentroids(data, labels);
        if (passReport_) passReport_(passes_, moved);
        if (moved == 0) return labels;
        if (passes_ >= maxPasses_) {
            // Points on the edge between two centres can swap back and forth for ever.
            engine::Console::LogWarning(fmt::format("k-means stopped after {} passes without settling", passes_));
            return labels;
        }
    }
}

// at() throws std::out_of_range for a bad index, a negative one included, and for any index before
// Cluster has run.
Vector3 KMeansClustering::GetCentroid(int index) const { return centroids_.at(static_cast<size_t>(index)); }

int KMeansClustering::FindClosestCentroid(const Vector3& point) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < centroids_.size(); ++i) {
        const Vector3& c = centroids_[i];
        const float distance = std::sqrt((point.x - c.x) * (point.x - c.x) + (point.y - c.y) * (point.y - c.y) +
                                         (point.z - c.z) * (point.z - c.z));
        // The strict comparison keeps the lowest index on a tie. With no centres the result stays
        // -1.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void KMeansClustering::UpdateCentroids(const std::vector<Vector3>& data, const std::vector<int>& labels) {
    std::vector<Vector3> sums(centroids_.size());
    std::vector<int> counts(centroids_.size(), 0);
    for (size_t i = 0; i < data.size(); ++i) {
        if (labels[i] < 0) continue;  // a point no centre is nearer than the largest float to
        const auto label = static_cast<size_t>(labels[i]);
        sums[label].x += data[i].x;
        sums[label].y += data[i].y;
        sums[label].z += data[i].z;
        ++counts[label];
    }
    for (size_t c = 0; c < centroids_.size(); ++c) {
        // Dividing by zero would make the centre NaN, and no point could ever be nearest to it
        // again.
        if (counts[c] == 0) continue;
        const auto n = static_cast<float>(counts[c]);
        // Points with x of 0.2 and 0.6 give a centre at x 0.4.
        centroids_[c] = {sums[c].x / n, sums[c].y / n, sums[c].z / n};
    }
}
