/*
 * Converts, parses and compares colours. Near-equality is tested channel by channel in RGBA, while
 * the distance is measured in HSV.
 */
#include "framework/extensions/ColorExtension.h"

#include <cmath>

#include "framework/extensions/ArithmeticExtension.h"

namespace Kestro::Extensions {

engine::Vector3 ColorExtension::ToHSV(const engine::Color& color) {
    float h, s, v;
    engine::Color::RGBToHSV(color, h, s, v);
    return {h, s, v};
}

engine::Color ColorExtension::ParseFromHtml(std::string_view htmlString) {
    auto parsed = engine::ColorUtility::TryParseHtmlString(htmlString);
    // A failed parse gives transparent black, the same result as text that really describes that
    // colour, so callers cannot tell the two apart.
    return parsed ? *parsed : engine::Color{0, 0, 0, 0};
}

bool ColorExtension::Approx(const engine::Color& src, const engine::Color& arg, float tolerance) {
    return ArithmeticExtension::Approx(src.r, arg.r, tolerance) &&
           ArithmeticExtension::Approx(src.g, arg.g, tolerance) &&
           ArithmeticExtension::Approx(src.b, arg.b, tolerance) && ArithmeticExtension::Approx(src.a, arg.a, tolerance);
}

float ColorExtension::AmplitudeBetween(const engine::Color& a, const engine::Color& b, bool includeAlpha) {
    engine::Vector3 x = ToHSV(a), y = ToHSV(b);
    float dh = x.x - y.x, ds = x.y - y.y, dv = x.z - y.z;
    // Straight-line distance over hue, saturation and value. Black and white differ only in value,
    // by 1, so the result is 1; with alphas of 1 and 0 included it is the root of 2, about 1.41.
    float sum = dh * dh + ds * ds + dv * dv;
    if (includeAlpha) {
        float da = a.a - b.a;
        sum += da * da;
    }
    return std::sqrt(sum);
}

}  // namespace Kestro::Extensions
