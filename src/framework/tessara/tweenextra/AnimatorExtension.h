#pragma once
// The in-house library's animator helpers: the same posing and manual play, and Bezier moves.
#include <vector>

#include "framework/extensions/AnimatorExtension.h"
#include "platform/core/Transform.h"

namespace Tessara::TweenExtra {

class AnimatorExtension {
public:
    static void SetState(engine::Animator* animator, int stateNameHash, bool isReversed = false) {
        Kestro::Extensions::AnimatorExtension::SetState(animator, stateNameHash, isReversed);
    }
    static engine::Tween PlayManual(engine::Animator* animator, int stateNameHash, float duration = -1.0f,
                                    float delay = 0.0f, int cycles = 1) {
        return Kestro::Extensions::AnimatorExtension::PlayManual(animator, stateNameHash, duration, delay, cycles);
    }
    // Moves target along a quadratic (3 points) or cubic (4 points) curve in world space,
    // activating it first. A null target or another number of points throws.
    static engine::Tween BezierMove(engine::Transform* target, const std::vector<engine::Vector3>& path, float duration,
                                    engine::Ease ease = engine::DefaultEase, float delay = 0.0f);
    static engine::Vector3 GetQuadraticBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
    static engine::Vector3 GetCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                               engine::Vector3 p3);
};

}  // namespace Tessara::TweenExtra
