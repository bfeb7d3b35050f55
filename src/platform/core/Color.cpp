/*
 * Converts colours between floats, bytes, hue-saturation-value and HTML text. Float channels run
 * from 0 to 1, and so does hue, where 1 is a full turn. Parsed text goes through Color32 first, so
 * its channels are always whole steps of 1/255.
 */
#include "platform/core/Color.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

// Clamping comes first so that the rounded value fits a byte; 0.5 gives 127.5 and rounds to 128.
Color32::Color32(const Color& c)
    : r(static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.r) * 255.0f))),
      g(static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.g) * 255.0f))),
      b(static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.b) * 255.0f))),
      a(static_cast<uint8_t>(std::lround(Mathf::Clamp01(c.a) * 255.0f))) {}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // A grey has no hue, and dividing by a spread of zero is avoided here.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    if (mx == c.r) {
        h = (c.g - c.b) / d;
    } else if (mx == c.g) {
        h = 2.0f + (c.b - c.r) / d;
    } else {
        h = 4.0f + (c.r - c.g) / d;
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps to
    // 0.917.
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    float hh = (h - std::floor(h)) * 6.0f;
    // A tiny negative hue can round up to a full turn, making hh 6; the remainder brings it back
    // to sector 0. A hue of 1.25 wraps to 0.25, so hh is 1.5, i is 1 and f is 0.5, which at full
    // saturation and value gives (0.5, 1, 0).
    int i = static_cast<int>(hh) % 6;
    float f = hh - std::floor(hh);
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return {v, t, p, 1.0f};
        case 1: return {q, v, p, 1.0f};
        case 2: return {p, v, t, 1.0f};
        case 3: return {p, q, v, 1.0f};
        case 4: return {t, p, v, 1.0f};
        default: return {v, p, q, 1.0f};
    }
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    Color32 color;
};
// Names must be lower case, as the text is lowered before comparing. The size must match the list,
// since spare entries would hold a null name.
constexpr std::array<Named, 22> Names{{
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};
}  // namespace

std::optional<Color> ColorUtility::TryParseHtmlString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower;
        for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& n : Names)
            if (lower == n.name) return n.color.ToColor();
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Checking every digit first means the two helpers below never meet the -1 of HexDigit.
    for (char c : hex)
        if (HexDigit(c) < 0) return std::nullopt;
    auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
    // Times 17 doubles the digit: "8" becomes 136, the same as "88", and "f" becomes 255.
    auto single = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 17); };
    switch (hex.size()) {
        case 3: return Color32(single(0), single(1), single(2), 255).ToColor();
        case 4: return Color32(single(0), single(1), single(2), single(3)).ToColor();
        case 6: return Color32(pair(0), pair(2), pair(4), 255).ToColor();
        case 8: return Color32(pair(0), pair(2), pair(4), pair(6)).ToColor();
        default: return std::nullopt;
    }
}

}  // namespace engine
