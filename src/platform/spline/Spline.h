#pragma once
// A smooth curve through knots (uniform Catmull-Rom), and the component that places one in the world.
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector.h"

namespace engine {

class Spline {
public:
    Spline() = default;
    explicit Spline(std::vector<Vector3> knots, bool closed = false) : knots_(std::move(knots)), closed_(closed) {}

    const std::vector<Vector3>& Knots() const { return knots_; }
    void Add(Vector3 knot) { knots_.push_back(knot); }
    bool Closed() const { return closed_; }
    void SetClosed(bool c) { closed_ = c; }

    // The point at t in [0, 1] (clamped): 0 the first knot, 1 the last (or the first again when closed).
    // Each segment between knots takes an equal share of t.
    Vector3 EvaluatePosition(float t) const;

private:
    std::vector<Vector3> knots_;
    bool closed_ = false;
};

class SplineContainer : public Behaviour {
public:
    Spline& GetSpline() { return spline_; }
    const Spline& GetSpline() const { return spline_; }
    void SetSpline(Spline s) { spline_ = std::move(s); }
    // In world space, through the container's transform.
    Vector3 EvaluatePosition(float t) const;

private:
    Spline spline_;
};

}  // namespace engine
