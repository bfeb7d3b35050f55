#pragma once
// The eases of the clip timeline: 31 formulas by number, or a free curve.
#include "platform/anim/AnimationCurve.h"

namespace Kestro::KSEase {

enum class EaseDataType { Ease = 0, AnimationCurve = 1 };

// The numbers are what authored clips store.
enum class EaseType {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InQuint = 7,
    OutQuint = 8,
    InOutQuint = 9,
    InCirc = 10,
    OutCirc = 11,
    InOutCirc = 12,
    InElastic = 13,
    OutElastic = 14,
    InOutElastic = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InQuad = 19,
    OutQuad = 20,
    InOutQuad = 21,
    InQuart = 22,
    OutQuart = 23,
    InOutQuart = 24,
    InBack = 25,
    OutBack = 26,
    InOutBack = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
};

class EaseLibrary {
public:
    // The formula of the type at t (not clamped); 0 for a type outside the list.
    static float LerpEase(float t, EaseType easeType);

    static float EaseLinear(float t);
    static float EaseInSine(float t);
    static float EaseOutSine(float t);
    static float EaseInOutSine(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInBack(float t);
    static float EaseOutBack(float t);
    static float EaseInOutBack(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInBounce(float t);
    static float EaseOutBounce(float t);
    static float EaseInOutBounce(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseInCirc(float t);
    static float EaseOutCirc(float t);
    static float EaseInOutCirc(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);
    static float EaseInExpo(float t);
    static float EaseOutExpo(float t);
    static float EaseInOutExpo(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
};

// The ease a clip holds: a formula, or a free curve drawn by the author.
struct EaseData {
    EaseDataType easeDataType = EaseDataType::Ease;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    EaseType easeType = EaseType::Linear;

    EaseData() = default;
    EaseData(EaseType type) : easeType(type) {}  // NOLINT(google-explicit-constructor): reads as authored
    explicit EaseData(engine::AnimationCurve curve)
        : easeDataType(EaseDataType::AnimationCurve), animationCurve(std::move(curve)) {}

    // t clamped into 0 .. 1 first.
    float Lerp(float t) const;
};

}  // namespace Kestro::KSEase
