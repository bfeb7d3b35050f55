/*
 * Evaluates quadratic and cubic Bezier curves and moves a transform along one by tweening the
 * curve parameter from 0 to 1 and setting the position at each update.
 */
#include "framework/tessara/tweenextra/AnimatorExtension.h"

#include "platform/core/Exceptions.h"

namespace Tessara::TweenExtra {

using engine::Vector3;

Vector3 AnimatorExtension::GetQuadraticBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    // The three weights sum to 1, so the curve starts at p0, ends at p2 and is only pulled towards
    // p1: t = 0.5 weighs them 0.25, 0.5 and 0.25.
    float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 AnimatorExtension::GetCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

engine::Tween AnimatorExtension::BezierMove(engine::Transform* target, const std::vector<Vector3>& path, float duration,
                                            engine::Ease ease, float delay) {
    if (target == nullptr) throw engine::ArgumentNullException("target");
    if (!target->gameObject()->ActiveSelf()) target->gameObject()->SetActive(true);
    if (path.size() != 3 && path.size() != 4) throw engine::ArgumentException("Path length must is 3 or 4.");
    // The callback runs after this method has returned, so it holds a Ref, which it checks on each
    // update, and its own copy of the points.
    engine::Ref<engine::Transform> ref(target);
    std::vector<Vector3> points = path;
    engine::Tween t = engine::Tweens::Float(0.0f, 1.0f, duration, [ref, points](float v) {
        engine::Transform* tr = ref.Get();
        if (tr == nullptr) return;
        tr->SetPosition(points.size() == 3 ? GetQuadraticBezierPoint(v, points[0], points[1], points[2])
                                           : GetCubicBezierPoint(v, points[0], points[1], points[2], points[3]));
    });
    t.SetEase(ease).SetDelay(delay).SetTarget(target);
    return t;
}

}  // namespace Tessara::TweenExtra
