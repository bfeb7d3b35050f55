#pragma once
// The value types the level code shares with the engine (colour, 2D and 3D vectors, readable
// texture) and the colour comparisons the palette look-ups need.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Texture2D.h"

namespace Main::Scripts {

using Color = engine::Color;
using Vector2 = engine::Vector2;
using Vector3 = engine::Vector3;
using Texture2D = engine::Texture2D;

// The engine's text form of a colour: RGBA(1.000, 0.000, 0.500, 1.000).
inline std::string ColorToString(const Color& c) {
    char text[80];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

namespace ColorMath {

// Red, green, blue and alpha each differ by strictly less than the tolerance.
inline bool Approx(const Color& src, const Color& arg, float tolerance = 0.000001f) {
    return std::fabs(src.r - arg.r) < tolerance && std::fabs(src.g - arg.g) < tolerance &&
           std::fabs(src.b - arg.b) < tolerance && std::fabs(src.a - arg.a) < tolerance;
}

// Hue, saturation and value, each 0 to 1.
inline Vector3 ToHSV(const Color& c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    float h = 0;
    if (delta > 0) {
        if (max == c.r)
            h = (c.g - c.b) / delta;
        else if (max == c.g)
            h = 2 + (c.b - c.r) / delta;
        else
            h = 4 + (c.r - c.g) / delta;
        h /= 6;
        if (h < 0) h += 1;
    }
    return {h, max > 0 ? delta / max : 0, max};
}

// Distance of the (hue, saturation, value) triples; hue differences do not wrap around.
inline float AmplitudeBetween(const Color& a, const Color& b, bool includeAlpha = false) {
    const Vector3 p = ToHSV(a), q = ToHSV(b);
    float sum = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
    if (includeAlpha) sum += (a.a - b.a) * (a.a - b.a);
    return std::sqrt(sum);
}

}  // namespace ColorMath
}  // namespace Main::Scripts
