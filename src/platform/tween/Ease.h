#pragma once
// Easing curves: each maps the elapsed fraction of a tween, 0 to 1, to the fraction of its change.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of every tween that names none. Fixed for the whole game: out-quad.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Back eases overshoot by this much; elastic eases swing with this period (in fractions).
inline constexpr float BackOvershoot = 1.70158f;

float Evaluate(Ease ease, float t);

}  // namespace engine
