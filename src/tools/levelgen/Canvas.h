#pragma once
// A 32 x 32 drawing surface of palette indices, y = 0 the bottom row, for the level pictures.
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace LevelGen {

// The palette entries by look; near-twins (the four whites, the two dark browns, brown and rust,
// mauve and plum) are never used in one picture, so every flower colour stays easy to tell apart.
// clang-format off
enum Ink : int {
    Yellow = 0, Sky = 1, Green = 2, Red = 3, OffWhite = 4, White = 5, Teal = 6, DarkBrown = 7, Peach = 8,
    Black = 9, Tan = 10, Purple = 11, Brown = 12, Cream = 13, NearWhite = 14, Cyan = 15, DarkGreen = 16,
    Beige = 17, Mauve = 18, Rust = 19, Amber = 20, Lavender = 21, Blue = 22, Magenta = 23, Plum = 24,
};
// clang-format on

class Canvas {
public:
    static constexpr int Size = 32;

    explicit Canvas(int background) { pixels_.fill(background); }

    int At(int x, int y) const { return pixels_[static_cast<size_t>(x + Size * y)]; }
    void Set(int x, int y, int ink) {
        if (x >= 0 && x < Size && y >= 0 && y < Size) pixels_[static_cast<size_t>(x + Size * y)] = ink;
    }

    // Inclusive corners.
    void Rect(int x0, int y0, int x1, int y1, int ink) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, ink);
    }
    // Pixels whose centres lie inside the ellipse.
    void Ellipse(float cx, float cy, float rx, float ry, int ink) {
        Each(
            [&](float px, float py) {
                const float dx = (px - cx) / rx, dy = (py - cy) / ry;
                return dx * dx + dy * dy <= 1.0f;
            },
            ink);
    }
    void Disc(float cx, float cy, float r, int ink) { Ellipse(cx, cy, r, r, ink); }
    void Ring(float cx, float cy, float inner, float outer, int ink) {
        Each(
            [&](float px, float py) {
                const float d = std::hypot(px - cx, py - cy);
                return d >= inner && d <= outer;
            },
            ink);
    }
    // Even-odd fill of a polygon, by pixel centres.
    void Polygon(const std::vector<std::pair<float, float>>& points, int ink) {
        Each(
            [&](float px, float py) {
                bool inside = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto [xi, yi] = points[i];
                    const auto [xj, yj] = points[j];
                    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
                }
                return inside;
            },
            ink);
    }
    // Pixels within width / 2 of the segment.
    void Line(float x0, float y0, float x1, float y1, float width, int ink) {
        Each(
            [&](float px, float py) {
                const float vx = x1 - x0, vy = y1 - y0;
                const float length2 = vx * vx + vy * vy;
                float t = length2 > 0 ? ((px - x0) * vx + (py - y0) * vy) / length2 : 0;
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                return std::hypot(px - (x0 + t * vx), py - (y0 + t * vy)) <= width * 0.5f;
            },
            ink);
    }
    // Replaces one ink by another inside a rectangle (for stripes and patterns).
    void Recolor(int x0, int y0, int x1, int y1, int from, int to) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (x >= 0 && x < Size && y >= 0 && y < Size && At(x, y) == from) Set(x, y, to);
    }

    const std::array<int, Size * Size>& Pixels() const { return pixels_; }

private:
    template <class Inside>
    void Each(Inside&& inside, int ink) {
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) Set(x, y, ink);
    }

    std::array<int, Size * Size> pixels_{};
};

}  // namespace LevelGen
