#pragma once
// The small value types the level code shares with the engine: colour, 2D and 3D vectors and a
// readable texture, with the colour comparisons the palette look-ups need. Kept in this one header
// so the engine's own types can replace them in one place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Main::Scripts {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
    // The engine's text form: RGBA(1.000, 0.000, 0.500, 1.000).
    std::string ToString() const {
        char text[80];
        std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
        return text;
    }
};

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

// Pixel (x, y) at x + width * y, y = 0 the bottom row.
struct Texture2D {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;
    Color GetPixel(int x, int y) const { return pixels[static_cast<size_t>(x + width * y)]; }
};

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
