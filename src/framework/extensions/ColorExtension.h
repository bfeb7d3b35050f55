#pragma once
// Colour conversions and comparisons.
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace Kestro::Extensions {

class ColorExtension {
public:
    // (hue, saturation, value), each 0 to 1.
    static engine::Vector3 ToHSV(const engine::Color& color);
    // The colour an HTML colour text names; (0, 0, 0, 0) when it does not parse.
    static engine::Color ParseFromHtml(std::string_view htmlString);
    static bool Approx(const engine::Color& src, const engine::Color& arg, float tolerance = 0.000001f);
    // Distance of the (hue, saturation, value) triples, hue not wrapped; alpha as a fourth term when asked.
    static float AmplitudeBetween(const engine::Color& a, const engine::Color& b, bool includeAlpha = false);
    // The alpha that, laid over a layer of alpha source, makes resonanceAlpha in all. Over a source
    // of 1 or more nothing more is needed (any layer gives full cover): 0.
    static float GetInverseAlpha(float source, float resonanceAlpha) {
        if (source >= 1.0f) return 0.0f;
        return (resonanceAlpha - source) / (1.0f - source);
    }
};

}  // namespace Kestro::Extensions
