/*
 * Holds colours as four floats for arithmetic and as four bytes for compact storage, and turns one
 * form into the other. Blending and the operators treat alpha like the other components and do not
 * clamp, so a sum or an extrapolated blend can leave the usual range. Going to bytes takes an
 * explicit constructor call; ToColor goes the other way.
 */
#pragma once
// Colours: float components in [0, 1] and their 8-bit form.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/core/Mathf.h"
#include "platform/core/Vector.h"

namespace engine {

struct Color32;

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }

    // Limits t before blending, so t = 1.5 gives the same colour as t = 1.
    static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // A t outside [0, 1] extrapolates: red going from 0.2 to 0.6 at t = 1.5 gives 0.2 + 0.4 * 1.5
    // = 0.8.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Hue, saturation and value, each in [0, 1].
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);

    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    // Compares floats exactly, so colours that differ only by rounding are unequal.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color32(const Color& c);
    // Dividing by 255 rather than 256 lets 0 and 255 map exactly to 0 and 1; 51 becomes 0.2.
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(const Color32& x, const Color32& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

struct ColorUtility {
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the engine's colour names; none otherwise.
    static std::optional<Color> TryParseHtmlString(std::string_view text);
};

inline std::ostream& operator<<(std::ostream& o, const Color& c) {
    return o << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
