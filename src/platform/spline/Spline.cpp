/*
 * Evaluates a Catmull-Rom curve that passes through its knots, and maps the point through the
 * container's transform when there is one.
 */
#include "platform/spline/Spline.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"

namespace engine {

Vector3 Spline::EvaluatePosition(float t) const {
    const size_t n = knots_.size();
    if (n == 0) return Vector3::zero();
    if (n == 1) return knots_[0];
    t = Mathf::Clamp01(t);
    const size_t segments = closed_ ? n : n - 1;
    float scaled = t * static_cast<float>(segments);
    // At t = 1 with five open knots, scaled is 4 but the last segment is 3, so u becomes 1 and the
    // result is the last knot.
    size_t seg = std::min(static_cast<size_t>(std::floor(scaled)), segments - 1);
    float u = scaled - static_cast<float>(seg);
    auto at = [&](long i) -> Vector3 {
        long count = static_cast<long>(n);
        // Adding count handles negatives: with four knots, -1 wraps to 3.
        if (closed_) return knots_[static_cast<size_t>(((i % count) + count) % count)];
        // An open curve repeats its end knots as the missing neighbours.
        return knots_[static_cast<size_t>(std::clamp(i, 0L, count - 1))];
    };
    long i = static_cast<long>(seg);
    Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 SplineContainer::EvaluatePosition(float t) const {
    Vector3 local = spline_.EvaluatePosition(t);
    return transform() ? transform()->TransformPoint(local) : local;
}

}  // namespace engine
