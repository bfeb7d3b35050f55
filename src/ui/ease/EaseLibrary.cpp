/*
 * Turns progress t into eased progress that starts at 0 and ends at 1, with the elastic and back
 * curves straying outside that range on the way. EaseData::Lerp is the clamping entry point: it
 * limits t and then asks either LerpEase, which picks a formula by type, or the free curve. The
 * formulas keep no state and do not clamp, so callers that go to them directly must mind the range
 * themselves. The in-out forms are two halves that have to meet at 0.5 when t is 0.5.
 */
#include "ui/ease/EaseLibrary.h"

#include <cmath>

namespace Kestro::KSEase {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Back = 1.70158f;
// Has to stay Back + 1: EaseInBack at t = 1 is BackPlusOne - Back, which must come to 1.
constexpr float BackPlusOne = 2.70158f;
// Period 0.3 and a quarter of it as the phase shift, for all three elastic eases.
constexpr float ElasticTurn = 2.0f * Pi / 0.3f;
// A quarter period puts the sine at sin(-pi/2) = -1 where the swing is largest. That makes
// EaseOutElastic's formula start at -1 + 1 = 0 and EaseInElastic's end at 1.
constexpr float ElasticShift = 0.075f;

float Pow2(float x) { return std::pow(2.0f, x); }
float Sq(float x) { return x * x; }

}  // namespace

float EaseLibrary::EaseLinear(float t) { return t; }
float EaseLibrary::EaseInSine(float t) { return 1.0f - std::cos(t * Pi / 2.0f); }
float EaseLibrary::EaseOutSine(float t) { return std::sin(t * Pi / 2.0f); }
float EaseLibrary::EaseInOutSine(float t) { return -(std::cos(Pi * t) - 1.0f) / 2.0f; }

float EaseLibrary::EaseInQuad(float t) { return t * t; }
float EaseLibrary::EaseOutQuad(float t) { return 1.0f - Sq(1.0f - t); }
float EaseLibrary::EaseInOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * Sq(1.0f - t); }

float EaseLibrary::EaseInCubic(float t) { return t * t * t; }
float EaseLibrary::EaseOutCubic(float t) { return 1.0f - std::pow(1.0f - t, 3.0f); }
float EaseLibrary::EaseInOutCubic(float t) {
    // In the second half 2t - 2 runs from -1 to 0. The odd power keeps its sign, so the half
    // starts at 0.5 * -1 + 1 = 0.5, where 4 * 0.125 left off.
    return t < 0.5f ? 4.0f * t * t * t : 0.5f * std::pow(2.0f * t - 2.0f, 3.0f) + 1.0f;
}

float EaseLibrary::EaseInQuart(float t) { return t * t * t * t; }
float EaseLibrary::EaseOutQuart(float t) { return 1.0f - std::pow(1.0f - t, 4.0f); }
float EaseLibrary::EaseInOutQuart(float t) {
    // The fourth power is positive on both sides, so the second half subtracts it: at t = 0.5 that
    // is 1 - 8 / 16 = 0.5.
    return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
}

float EaseLibrary::EaseInQuint(float t) { return t * t * t * t * t; }
float EaseLibrary::EaseOutQuint(float t) { return 1.0f - std::pow(1.0f - t, 5.0f); }
float EaseLibrary::EaseInOutQuint(float t) {
    return t < 0.5f ? 16.0f * t * t * t * t * t : 0.5f * std::pow(2.0f * t - 2.0f, 5.0f) + 1.0f;
}

// Needs t within -1 .. 1; beyond that the root's argument is negative and the result is NaN. The
// other two circular eases have limits of the same kind.
float EaseLibrary::EaseInCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float EaseLibrary::EaseOutCirc(float t) { return std::sqrt(1.0f - Sq(t - 1.0f)); }
float EaseLibrary::EaseInOutCirc(float t) {
    return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                    : (std::sqrt(1.0f - Sq(2.0f * t - 2.0f)) + 1.0f) / 2.0f;
}

// The power never reaches zero: at t = 0 it would give 2^-10, about 0.001, so the start is
// returned exactly. EaseOutExpo has the same gap at its end.
float EaseLibrary::EaseInExpo(float t) { return t == 0.0f ? 0.0f : Pow2(10.0f * (t - 1.0f)); }
float EaseLibrary::EaseOutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - Pow2(-10.0f * t); }
float EaseLibrary::EaseInOutExpo(float t) {
    if (t == 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Both halves have the exponent 0 at t = 0.5 and so meet at 0.5.
    return t < 0.5f ? 0.5f * Pow2(20.0f * t - 10.0f) : 1.0f - 0.5f * Pow2(10.0f - 20.0f * t);
}

float EaseLibrary::EaseInElastic(float t) {
    // Without this the wave would leave a remainder of about 0.0005 at t = 0 instead of a clean
    // start.
    if (t == 0.0f || t == 1.0f) return t;
    return -Pow2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - ElasticShift) * ElasticTurn);
}
float EaseLibrary::EaseOutElastic(float t) {
    if (t == 0.0f || t >= 1.0f) return t;
    return Pow2(-10.0f * t) * std::sin((t - ElasticShift) * ElasticTurn) + 1.0f;
}
float EaseLibrary::EaseInOutElastic(float t) {
    if (t == 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Runs from -1 to 1 over the whole ease. At the middle a is 0 and the wave is -1, so the
    // halves give 0.5 and -0.5 + 1, the same value.
    const float a = 2.0f * t - 1.0f;
    const float wave = std::sin((a - ElasticShift) * ElasticTurn);
    return t < 0.5f ? -0.5f * Pow2(10.0f * a) * wave : 0.5f * Pow2(-10.0f * a) * wave + 1.0f;
}

float EaseLibrary::EaseInBack(float t) { return t * t * (BackPlusOne * t - Back); }
// Passes its target before settling: at t = 0.5, u is -0.5 and the result is about 1.088.
float EaseLibrary::EaseOutBack(float t) {
    const float u = t - 1.0f;
    return u * u * (BackPlusOne * u + Back) + 1.0f;
}
float EaseLibrary::EaseInOutBack(float t) {
    const float a = 2.0f * t;
    if (a < 1.0f) return 0.5f * a * a * (BackPlusOne * a - Back);
    const float b = a - 2.0f;
    return 0.5f * b * b * (BackPlusOne * b + Back) + 1.0f;
}

float EaseLibrary::EaseOutBounce(float t) {
    // This is 2.75 squared, so the first arc reaches exactly 1 at t = 1 / 2.75. The added offsets
    // make the later arcs touch 1 at their joins too: at t = 2 / 2.75 the second gives 7.5625 *
    // (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75.
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) return k * Sq(t - 1.5f / 2.75f) + 0.75f;
    // The one comparison made in double precision.
    if (static_cast<double>(t) < 2.5 / 2.75) return k * Sq(t - 2.25f / 2.75f) + 0.9375f;
    return k * Sq(t - 2.625f / 2.75f) + 0.984375f;
}
// The out bounce turned around in both time and value, so a change to EaseOutBounce changes all
// three bounce eases.
float EaseLibrary::EaseInBounce(float t) { return 1.0f - EaseOutBounce(1.0f - t); }
float EaseLibrary::EaseInOutBounce(float t) {
    return t < 0.5f ? (1.0f - EaseOutBounce(1.0f - 2.0f * t)) / 2.0f : EaseOutBounce(2.0f * t - 1.0f) / 2.0f + 0.5f;
}

float EaseLibrary::LerpEase(float t, EaseType easeType) {
    switch (easeType) {
        case EaseType::Linear: return EaseLinear(t);
        case EaseType::InSine: return EaseInSine(t);
        case EaseType::OutSine: return EaseOutSine(t);
        case EaseType::InOutSine: return EaseInOutSine(t);
        case EaseType::InCubic: return EaseInCubic(t);
        case EaseType::OutCubic: return EaseOutCubic(t);
        case EaseType::InOutCubic: return EaseInOutCubic(t);
        case EaseType::InQuint: return EaseInQuint(t);
        case EaseType::OutQuint: return EaseOutQuint(t);
        case EaseType::InOutQuint: return EaseInOutQuint(t);
        case EaseType::InCirc: return EaseInCirc(t);
        case EaseType::OutCirc: return EaseOutCirc(t);
        case EaseType::InOutCirc: return EaseInOutCirc(t);
        case EaseType::InElastic: return EaseInElastic(t);
        case EaseType::OutElastic: return EaseOutElastic(t);
        case EaseType::InOutElastic: return EaseInOutElastic(t);
        case EaseType::InExpo: return EaseInExpo(t);
        case EaseType::OutExpo: return EaseOutExpo(t);
        case EaseType::InOutExpo: return EaseInOutExpo(t);
        case EaseType::InQuad: return EaseInQuad(t);
        case EaseType::OutQuad: return EaseOutQuad(t);
        case EaseType::InOutQuad: return EaseInOutQuad(t);
        case EaseType::InQuart: return EaseInQuart(t);
        case EaseType::OutQuart: return EaseOutQuart(t);
        case EaseType::InOutQuart: return EaseInOutQuart(t);
        case EaseType::InBack: return EaseInBack(t);
        case EaseType::OutBack: return EaseOutBack(t);
        case EaseType::InOutBack: return EaseInOutBack(t);
        case EaseType::InBounce: return EaseInBounce(t);
        case EaseType::OutBounce: return EaseOutBounce(t);
        case EaseType::InOutBounce: return EaseInOutBounce(t);
    }
    // Reached by a number that names no enumerator, such as 31 cast to EaseType.
    return 0.0f;
}

float EaseData::Lerp(float t) const {
    // Keeps the circular roots real and the ends exact: 1.2 becomes 1 and -0.1 becomes 0. NaN
    // fails both comparisons and passes through.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return easeDataType == EaseDataType::Ease ? EaseLibrary::LerpEase(t, easeType) : animationCurve.Evaluate(t);
}

}  // namespace Kestro::KSEase
