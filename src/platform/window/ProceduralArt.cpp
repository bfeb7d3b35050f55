/*
 * Paints sprites and mesh pictures from code, chosen by asset path. Shapes are signed distance
 * functions, below zero inside, which small helpers combine; Canvas::Fill samples one at each
 * pixel centre and blends a flat colour over what is there, so the order of fills is the order of
 * layers. SpriteImage tries exact paths from a table, then prefixes and single paths, then loose
 * words, while MeshImage has a table of its own. InBands splits one picture among threads:
 * thread-local band numbers limit the rows that Fill and ToImage work on, and the parts are joined
 * afterwards. SpriteBorder sorts the same paths, so its slices have to suit the art SpriteImage
 * makes.
 */
#include "platform/window/ProceduralArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

namespace engine::art {

namespace {

constexpr float Pi = 3.14159265f;

// The band of rows this thread paints, as band k of n (see InBands): the whole canvas unless told.
thread_local int bandIndex = 0, bandCount = 1;

// A float canvas over [-1, 1] x [-1, 1], y up, painted with shapes whose edges are smoothed
// over about one pixel.
class Canvas {
public:
    // Starts fully transparent, so whatever no shape covers stays see-through in the image.
    explicit Canvas(int size)
        : size_(size), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size), Color::clear()) {}

    // Paints colour wherever the signed distance (in canvas units, below zero inside) says.
    void Fill(const std::function<float(float, float)>& distance, const Color& colour) {
        // The canvas is two units across, so one pixel of a 128-pixel canvas is 2 / 128 = 0.015625
        // units.
        const float pixel = 2.0f / static_cast<float>(size_);
        // Multiplying before dividing makes neighbouring bands meet without gap or overlap: 128
        // rows in 3 bands give 0 to 42, 42 to 85 and 85 to 128, each end excluded.
        const int from = size_ * bandIndex / bandCount, to = size_ * (bandIndex + 1) / bandCount;
        for (int row = from; row < to; ++row) {
            // Samples at pixel centres, with row 0 at the top. On a 64-pixel canvas that row lies
            // at y = 1 - 0.5 * 0.03125 = 0.984.
            const float y = 1.0f - (static_cast<float>(row) + 0.5f) * pixel;
            for (int col = 0; col < size_; ++col) {
                const float x = -1.0f + (static_cast<float>(col) + 0.5f) * pixel;
                const float coverage = std::clamp(0.5f - distance(x, y) / pixel, 0.0f, 1.0f);
                if (coverage <= 0.0f) continue;
                Over(pixels_[static_cast<size_t>(row) * static_cast<size_t>(size_) + static_cast<size_t>(col)], colour,
                     colour.a * coverage);
            }
        }
    }

    // Painted in bands, only this thread's band of rows is worked out; the rest stays clear.
    Image ToImage() const {
        // The image has its full size even when only a band is painted, so InBands can copy rows
        // to the same offsets.
        Image image{size_, size_, std::vector<std::uint8_t>(pixels_.size() * 4, 0)};
        const size_t from = static_cast<size_t>(size_ * bandIndex / bandCount) * static_cast<size_t>(size_);
        const size_t to = static_cast<size_t>(size_ * (bandIndex + 1) / bandCount) * static_cast<size_t>(size_);
        for (size_t i = from; i < to; ++i) {
            const Color32 b(pixels_[i]);
            image.rgba[i * 4] = b.r;
            image.rgba[i * 4 + 1] = b.g;
            image.rgba[i * 4 + 2] = b.b;
            image.rgba[i * 4 + 3] = b.a;
        }
        return image;
    }

private:
    // Blends source over destination with colours not multiplied by alpha; alpha already holds the
    // source's own, so src.a is not read. Half-covering white over opaque black gives grey 0.5 at
    // alpha 1, while over a clear pixel it stays pure white at alpha 0.5, so edges against nothing
    // do not darken.
    static void Over(Color& dst, const Color& src, float alpha) {
        const float outA = alpha + dst.a * (1.0f - alpha);
        // Two transparent layers would otherwise divide by zero.
        if (outA <= 0.0f) return;
        auto mix = [&](float s, float d) { return (s * alpha + d * dst.a * (1.0f - alpha)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
    }

    int size_;
    std::vector<Color> pixels_;
};

// Signed distances of the shapes the art is made of.
auto Circle(float cx, float cy, float r) {
    // Captures by value, as the other shapes do, because the returned function outlives this call.
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
auto Ellipse(float cx, float cy, float rx, float ry, float turn = 0.0f) {
    const float c = std::cos(turn), s = std::sin(turn);
    return [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
        // Near enough to a true distance for shapes this round.
        return (std::hypot(u, v) - 1.0f) * std::min(rx, ry);
    };
}
// Folds the four quadrants into one and measures from the centre of the corner's circle. With half
// sides 1 and radius 0.25, the point (1, 0) gives qx = 0.25 and qy = -0.75, so 0.25 + 0 - 0.25 =
// 0, right on the edge. A radius equal to both half sides makes a circle.
auto RoundRect(float halfW, float halfH, float radius, float cx = 0.0f, float cy = 0.0f) {
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - (halfW - radius), qy = std::abs(y - cy) - (halfH - radius);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
auto Ring(float r, float width) {
    return [=](float x, float y) { return std::abs(std::hypot(x, y) - r) - width * 0.5f; };
}
// Here r reaches the corners, and the faces lie nearer, at r * cos(Pi / sides): six sides with r =
// 0.95 have faces 0.823 from the centre. The first face, not a corner, looks along turn. The
// result is the largest distance over the faces, so a point is inside only when it is behind all
// of them.
auto Polygon(int sides, float r, float turn = 0.0f) {
    return [=](float x, float y) {
        float worst = -1e9f;
        for (int k = 0; k < sides; ++k) {
            const float a = turn + 2.0f * Pi * static_cast<float>(k) / static_cast<float>(sides);
            worst = std::max(worst, x * std::cos(a) + y * std::sin(a) - r * std::cos(Pi / static_cast<float>(sides)));
        }
        return worst;
    };
}

// Scales the colour but keeps alpha, so a translucent colour stays as translucent as it was.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// Reads 0xRRGGBB: 0xff8000 gives red 1, green 0.502 and blue 0.
Color Rgb(int hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}

// Finds the word anywhere in the path, case counted, so a short word can match inside a longer
// one.
bool Has(const std::string& path, const char* word) { return path.find(word) != std::string::npos; }

// ---- shapes put together ----

using Shape = std::function<float(float, float)>;

// The smaller distance wins, so a point is inside when it is in either shape.
Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating b swaps its inside and outside, so only what lies in a and not in b remains.
Shape Cut(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
// The larger distance wins, so a point must lie in both shapes; used to clip decorations to a
// body.
Shape Within(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Lowering the distance moves the edge outwards: a circle of radius 0.5 grown by 0.075 reads as
// one of 0.575. A negative amount would shrink it.
Shape Grow(Shape a, float by) {
    return [a = std::move(a), by](float x, float y) { return a(x, y) - by; };
}
// The shape moved by (dx, dy), turned by `turn` about its own origin and scaled.
Shape Place(Shape a, float dx, float dy, float scale = 1.0f, float turn = 0.0f) {
    // Works backwards on the sampled point: it undoes the move, then the scale, then the turn, and
    // asks the original shape. Multiplying the answer by scale puts it back in canvas units;
    // without that the edge smoothing would no longer be about a pixel wide.
    const float c = std::cos(turn), s = std::sin(turn);
    return [a = std::move(a), dx, dy, scale, c, s](float x, float y) {
        const float u = (x - dx) / scale, v = (y - dy) / scale;
        return a(u * c + v * s, -u * s + v * c) * scale;
    };
}
// A stroke of width 2r from one point to another, round at both ends.
Shape Segment(float x0, float y0, float x1, float y1, float r) {
    // Projects the point on the line and clamps it to the ends, which rounds them: from (0, 0) to
    // (1, 0), the point (2, 0) gets t = 1 and distance 1 - r. The small floor keeps a stroke of no
    // length from dividing by zero; it becomes a dot.
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - r;
    };
}
// A convex polygon from its corners in either turning order.
Shape Convex(std::vector<Vector2> corners) {
    // The signed area tells the turning order, and sign then makes outside positive for either
    // one. The corners must form a convex outline, since the shape is what lies behind all its
    // edges; a shape with a dent has to be joined from several. Grown, it keeps pointed corners,
    // unlike Box, whose corners become round.
    float area = 0.0f;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector2& a = corners[i];
        const Vector2& b = corners[(i + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    // Sign was worked out before the corners are moved into the function, which from then on owns
    // them.
    return [corners = std::move(corners), sign](float x, float y) {
        float worst = -1e9f;
        for (size_t i = 0; i < corners.size(); ++i) {
            const Vector2& a = corners[i];
            const Vector2& b = corners[(i + 1) % corners.size()];
            const float ex = b.x - a.x, ey = b.y - a.y, len = std::max(std::hypot(ex, ey), 1e-6f);
            worst = std::max(worst, sign * ((x - a.x) * ey - (y - a.y) * ex) / len);
        }
        return worst;
    };
}
// A ring's stretch from angle a0 to a1 (radians, counter-clockwise), round at its ends.
Shape Arc(float cx, float cy, float r, float width, float a0, float a1) {
    // Angles from atan2 lie between -Pi and Pi and are raised by full turns until they reach a0.
    // That lets a stretch run past Pi: for one from Pi to 2 Pi, a point at -Pi / 2 becomes 3 Pi /
    // 2 and falls inside. Angles are not lowered, so a0 must not lie below -Pi.
    return [=](float x, float y) {
        float a = std::atan2(y - cy, x - cx);
        while (a < a0) a += 2.0f * Pi;
        if (a <= a1) return std::abs(std::hypot(x - cx, y - cy) - r) - width * 0.5f;
        // Beyond the stretch, the nearer end point counts, which gives the round ends.
        const float e0 = std::hypot(x - cx - r * std::cos(a0), y - cy - r * std::sin(a0));
        const float e1 = std::hypot(x - cx - r * std::cos(a1), y - cy - r * std::sin(a1));
        return std::min(e0, e1) - width * 0.5f;
    };
}
// The slice of a circle between two angles (less than half a turn apart).
Shape Wedge(float r, float a0, float a1) {
    return [=](float x, float y) {
        // Each side value is negative on the slice's side of its edge. From 0 to Pi / 2 they are
        // -y and -x, so only the upper right quarter is inside. Two half planes can only bound a
        // slice narrower than half a turn.
        const float side0 = x * std::sin(a0) - y * std::cos(a0);
        const float side1 = -(x * std::sin(a1) - y * std::cos(a1));
        return std::max({std::hypot(x, y) - r, side0, side1});
    };
}
// Joins five spikes to a pentagon whose corners they share, because a star is not convex. It is
// built about the origin and moved last; the default turn puts one tip straight up.
Shape Star(float cx, float cy, float outer, float inner, float turn = Pi / 2.0f) {
    // Its faces look towards the tips, so its corners are the star's inner corners.
    Shape star = Polygon(5, inner, turn);
    for (int k = 0; k < 5; ++k) {
        const float a = turn + 2.0f * Pi * static_cast<float>(k) / 5.0f;
        const float l = a - Pi / 5.0f, r = a + Pi / 5.0f;
        star = Union(std::move(star), Convex({{outer * std::cos(a), outer * std::sin(a)},
                                              {inner * std::cos(l), inner * std::sin(l)},
                                              {inner * std::cos(r), inner * std::sin(r)}}));
    }
    return Place(std::move(star), cx, cy);
}
// With radius 0 the outside distance still bends round the corners, so the outline of a box comes
// out rounded.
Shape Box(float halfW, float halfH, float cx = 0.0f, float cy = 0.0f) { return RoundRect(halfW, halfH, 0.0f, cx, cy); }

// ---- the look every icon shares: a dark outline, flat colours, a soft shine ----

const Color Ink = Rgb(0x3d2a22);
// The outline's width in canvas units, about 4.8 pixels on a 128-pixel canvas. It does not shrink
// with a shape's size, so small parts get relatively thick outlines.
constexpr float Line = 0.075f;

// Paints the larger ink shape first and the colour over it, so the outline lies outside the shape.
// A shape should stop short of the canvas edge by that width or its outline is cut off: a coin of
// radius 0.86 reaches 0.935. Parts that should share one outline are joined before the call.
void Outlined(Canvas& c, const Shape& shape, const Color& colour) {
    c.Fill(Grow(shape, Line), Ink);
    c.Fill(shape, colour);
}
void Shine(Canvas& c, float cx, float cy, float rx, float ry, float turn = 0.6f) {
    c.Fill(Ellipse(cx, cy, rx, ry, turn), Rgb(0xffffff, 0.45f));
}

// A coin seen face on.
void CoinFace(Canvas& c, float cx, float cy, float r) {
    Outlined(c, Circle(cx, cy, r), Rgb(0xe09b12));
    c.Fill(Circle(cx, cy, r * 0.8f), Rgb(0xf7c93e));
    // Five ovals in a ring make a small flower; turning each by its own angle points its long axis
    // away from the centre.
    for (int k = 0; k < 5; ++k) {
        const float a = Pi / 2.0f + 2.0f * Pi * static_cast<float>(k) / 5.0f;
        c.Fill(Ellipse(cx + r * 0.3f * std::cos(a), cy + r * 0.3f * std::sin(a), r * 0.24f, r * 0.14f, a),
               Rgb(0xe8a91f));
    }
    c.Fill(Circle(cx, cy, r * 0.14f), Rgb(0xfff1b0));
    Shine(c, cx - r * 0.42f, cy + r * 0.42f, r * 0.22f, r * 0.12f, 2.3f);
}
// A coin lying flat, seen from the side a little: the stacks and piles are made of them.
void CoinFlat(Canvas& c, float cx, float cy, float rx) {
    // The body is the top face, the same ellipse one thickness lower and a box that fills the
    // sides between them. For rx = 0.7 the face is 0.294 high to either side and the coin 0.21
    // thick.
    const float ry = rx * 0.42f, thick = rx * 0.3f;
    const Shape body = Union(Union(Ellipse(cx, cy, rx, ry), Ellipse(cx, cy - thick, rx, ry)),
                             Box(rx, thick * 0.5f, cx, cy - thick * 0.5f));
    Outlined(c, body, Rgb(0xc98310));
    c.Fill(Ellipse(cx, cy, rx, ry), Rgb(0xf7c93e));
    c.Fill(Ellipse(cx, cy, rx * 0.62f, ry * 0.58f), Rgb(0xe8a91f));
}
void CoinStack(Canvas& c, float cx, float cy, float rx, int coins) {
    // Goes from the bottom up, so a higher coin covers the one below. The step, 0.36 of rx,
    // exceeds the thickness of 0.3, which leaves some outline showing between coins. The first
    // coin sits half of rx below cy: four with rx = 0.7 run from cy - 0.35 to cy + 0.406.
    for (int k = 0; k < coins; ++k) CoinFlat(c, cx, cy - 0.5f * rx + rx * 0.36f * static_cast<float>(k), rx);
}

Shape GemShape(float cx, float cy, float s) {
    return Convex({{cx - 0.85f * s, cy + 0.25f * s},
                   {cx - 0.45f * s, cy + 0.65f * s},
                   {cx + 0.45f * s, cy + 0.65f * s},
                   {cx + 0.85f * s, cy + 0.25f * s},
                   {cx, cy - 0.8f * s}});
}
// The facets reuse corners of GemShape, so they end exactly at its edges. The crown and two of the
// lower facets are painted; the right one is simply the base colour left showing. A change to the
// corners in GemShape has to be repeated here.
void Gem(Canvas& c, float cx, float cy, float s) {
    Outlined(c, GemShape(cx, cy, s), Rgb(0x2aa7e8));
    c.Fill(Convex({{cx - 0.85f * s, cy + 0.25f * s},
                   {cx - 0.45f * s, cy + 0.65f * s},
                   {cx + 0.45f * s, cy + 0.65f * s},
                   {cx + 0.85f * s, cy + 0.25f * s}}),
           Rgb(0x8fe3ff));
    c.Fill(Convex({{cx - 0.85f * s, cy + 0.25f * s}, {cx - 0.3f * s, cy + 0.25f * s}, {cx, cy - 0.8f * s}}),
           Rgb(0x1e86cc));
    c.Fill(Convex({{cx - 0.3f * s, cy + 0.25f * s}, {cx + 0.3f * s, cy + 0.25f * s}, {cx, cy - 0.8f * s}}),
           Rgb(0x5cd0fb));
    c.Fill(Star(cx - 0.42f * s, cy + 0.42f * s, 0.22f * s, 0.06f * s, Pi / 4.0f), Rgb(0xffffff, 0.9f));
}

// Two circles make the lobes and a triangle the point. It is separate from Heart so that
// SpriteImage can squeeze the same outline for the lives widget.
Shape HeartShape(float cx, float cy, float s) {
    return Union(
        Union(Circle(cx - 0.4f * s, cy + 0.22f * s, 0.46f * s), Circle(cx + 0.4f * s, cy + 0.22f * s, 0.46f * s)),
        Convex({{cx - 0.82f * s, cy + 0.05f * s}, {cx + 0.82f * s, cy + 0.05f * s}, {cx, cy - 0.85f * s}}));
}
void Heart(Canvas& c, float cx, float cy, float s) {
    Outlined(c, HeartShape(cx, cy, s), Rgb(0xef3f5a));
    Shine(c, cx - 0.42f * s, cy + 0.34f * s, 0.2f * s, 0.12f * s, 2.3f);
}

// Petals are spread evenly from the top, 72 degrees apart for five, and reach 0.92 of s from the
// centre. They are joined before being outlined, so ink runs round the whole flower and not
// between petals.
void Flower(Canvas& c, float cx, float cy, float s, const Color& petals, const Color& centre, int count = 5) {
    Shape shape = Circle(cx, cy, 0.3f * s);
    for (int k = 0; k < count; ++k) {
        const float a = Pi / 2.0f + 2.0f * Pi * static_cast<float>(k) / static_cast<float>(count);
        shape = Union(std::move(shape),
                      Ellipse(cx + 0.5f * s * std::cos(a), cy + 0.5f * s * std::sin(a), 0.42f * s, 0.3f * s, a));
    }
    Outlined(c, shape, petals);
    // The pale streaks come after the outlined petals and before the centre, which covers whatever
    // reaches under it.
    for (int k = 0; k < count; ++k) {
        const float a = Pi / 2.0f + 2.0f * Pi * static_cast<float>(k) / static_cast<float>(count);
        c.Fill(Ellipse(cx + 0.62f * s * std::cos(a), cy + 0.62f * s * std::sin(a), 0.2f * s, 0.1f * s, a),
               Rgb(0xffffff, 0.35f));
    }
    Outlined(c, Circle(cx, cy, 0.24f * s), centre);
}

void StarIcon(Canvas& c, float cx, float cy, float s) {
    Outlined(c, Star(cx, cy, 0.92f * s, 0.42f * s), Rgb(0xf7c21e));
    c.Fill(Star(cx, cy + 0.04f * s, 0.6f * s, 0.27f * s), Rgb(0xffdc55));
}

// The body and its details are built upright and then turned by the same 0.35 radians, about 20
// degrees, about the origin, which keeps them lined up. The inner panel cuts notches grown by 0.1,
// so a rim also remains around the bites. Five short dashes make the tear line.
void Ticket(Canvas& c) {
    const float turn = 0.35f;
    const Shape notches = Union(Circle(-0.92f, 0.0f, 0.2f), Circle(0.92f, 0.0f, 0.2f));
    const Shape body = Place(Cut(RoundRect(0.92f, 0.56f, 0.14f), notches), 0.0f, 0.0f, 1.0f, turn);
    Outlined(c, body, Rgb(0xff7eb0));
    c.Fill(Place(Cut(RoundRect(0.74f, 0.4f, 0.08f), Grow(notches, 0.1f)), 0.0f, 0.0f, 1.0f, turn), Rgb(0xffb3d0));
    for (int k = -2; k <= 2; ++k)
        c.Fill(Place(Box(0.03f, 0.06f, 0.38f, 0.15f * static_cast<float>(k)), 0.0f, 0.0f, 1.0f, turn), Ink);
    c.Fill(Place(Star(-0.2f, 0.0f, 0.3f, 0.13f), 0.0f, 0.0f, 1.0f, turn), Rgb(0xd6336c));
}

// An arrow's head, its tip at (x, y), pointing along angle a.
Shape Head(float x, float y, float a, float size) {
    // The barbs lie 0.6 radians to either side of straight back. With the tip at (0.85, 0.45),
    // angle 0 and size 0.5, they sit at x = 0.437 and y = 0.45 plus or minus 0.282.
    const float back = a + Pi;
    return Convex({{x, y},
                   {x + size * std::cos(back + 0.6f), y + size * std::sin(back + 0.6f)},
                   {x + size * std::cos(back - 0.6f), y + size * std::sin(back - 0.6f)}});
}

// The shackle comes first: its legs reach below the body's top edge at y = 0.15, so the body
// painted over them hides their ends.
void Lock(Canvas& c) {
    Outlined(c, Arc(0.0f, 0.2f, 0.4f, 0.18f, 0.0f, Pi), Rgb(0xc9d1dc));
    Outlined(c, Union(Segment(-0.4f, 0.2f, -0.4f, -0.05f, 0.09f), Segment(0.4f, 0.2f, 0.4f, -0.05f, 0.09f)),
             Rgb(0xc9d1dc));
    Outlined(c, RoundRect(0.7f, 0.5f, 0.16f, 0.0f, -0.35f), Rgb(0xf2b53a));
    c.Fill(RoundRect(0.6f, 0.1f, 0.08f, 0.0f, -0.05f), Rgb(0xffd36b));
    c.Fill(
        Union(Circle(0.0f, -0.3f, 0.13f), Convex({{-0.07f, -0.32f}, {0.07f, -0.32f}, {0.1f, -0.62f}, {-0.1f, -0.62f}})),
        Ink);
}

// ---- boosters ----

void Undo(Canvas& c) {
    // The arc's ends, (0.15, 0.4) and (0.15, -0.5), are where the two straight strokes begin. All
    // parts are joined before outlining, so no ink crosses the joints.
    const Shape arrow =
        Union(Union(Arc(0.15f, -0.05f, 0.45f, 0.26f, -Pi / 2.0f, Pi / 2.0f), Segment(0.15f, 0.4f, -0.3f, 0.4f, 0.13f)),
              Union(Segment(0.15f, -0.5f, -0.55f, -0.5f, 0.13f), Head(-0.9f, 0.4f, Pi, 0.55f)));
    Outlined(c, arrow, Rgb(0xffd23f));
    c.Fill(Segment(0.35f, -0.4f, 0.5f, -0.2f, 0.04f), Rgb(0xffffff, 0.6f));
}

// A pot from the side: rim, body narrowing to its foot.
void Pot(Canvas& c, float cx, float cy, float s, const Color& colour, const Color& band) {
    // The band is clipped to the body so that it follows the slanted sides. The rim comes after
    // both, since its lower edge at 0.3 of s overlaps the body's top at 0.35.
    const Shape body = Convex({{cx - 0.62f * s, cy + 0.35f * s},
                               {cx + 0.62f * s, cy + 0.35f * s},
                               {cx + 0.42f * s, cy - 0.75f * s},
                               {cx - 0.42f * s, cy - 0.75f * s}});
    Outlined(c, body, colour);
    c.Fill(Within(body, Box(1.0f * s, 0.1f * s, cx, cy - 0.2f * s)), band);
    Outlined(c, RoundRect(0.8f * s, 0.2f * s, 0.08f * s, cx, cy + 0.5f * s), Shade(colour, 1.1f));
    c.Fill(Ellipse(cx - 0.38f * s, cy - 0.05f * s, 0.08f * s, 0.28f * s, 0.15f), Rgb(0xffffff, 0.35f));
}

void MoreSlots(Canvas& c) {
    Pot(c, -0.15f, -0.1f, 0.85f, Rgb(0xe0814f), Rgb(0xc2643a));
    // Two crossed bars joined into one shape, centred on the green disc.
    const Shape plus = Union(Box(0.3f, 0.09f, 0.55f, 0.52f), Box(0.09f, 0.3f, 0.55f, 0.52f));
    Outlined(c, Circle(0.55f, 0.52f, 0.4f), Rgb(0x45c254));
    c.Fill(plus, Rgb(0xffffff));
}

void Shuffle(Canvas& c) {
    const Shape first = Union(Segment(-0.75f, -0.5f, 0.35f, 0.45f, 0.12f), Head(0.85f, 0.45f, 0.0f, 0.5f));
    const Shape second = Union(Segment(-0.75f, 0.45f, 0.35f, -0.5f, 0.12f), Head(0.85f, -0.5f, 0.0f, 0.5f));
    const Shape firstEnd = Segment(0.35f, 0.45f, 0.5f, 0.45f, 0.12f);
    const Shape secondEnd = Segment(0.35f, -0.5f, 0.5f, -0.5f, 0.12f);
    Outlined(c, Union(second, secondEnd), Rgb(0x7be07b));
    Outlined(c, Union(first, firstEnd), Rgb(0xffa53d));
}

// The arc from Pi to 2 Pi is the lower half of a ring. The legs are 0.34 wide like the arc and
// stand on its ends, and the pale tips are painted over their tops.
void Magnet(Canvas& c) {
    const Shape horseshoe = Union(Arc(0.0f, -0.05f, 0.46f, 0.34f, Pi, 2.0f * Pi),
                                  Union(Box(0.17f, 0.32f, -0.46f, 0.27f), Box(0.17f, 0.32f, 0.46f, 0.27f)));
    Outlined(c, horseshoe, Rgb(0xe8413c));
    Outlined(c, Union(Box(0.17f, 0.14f, -0.46f, 0.62f), Box(0.17f, 0.14f, 0.46f, 0.62f)), Rgb(0xdfe5ee));
    c.Fill(Arc(0.0f, -0.05f, 0.52f, 0.07f, Pi + 0.4f, Pi + 1.1f), Rgb(0xffffff, 0.45f));
}

// ---- home buttons: a coloured tile with its picture ----

void Tile(Canvas& c, const Color& colour) {
    // Layers from back to front: ink, a darker slab and the face. The slab and the face share
    // their top at y = 0.88, but the slab goes down to -0.92 and the face only to -0.76, which
    // leaves a dark lip 0.16 high that makes the button look raised.
    c.Fill(RoundRect(0.97f, 0.97f, 0.3f), Ink);
    c.Fill(RoundRect(0.9f, 0.9f, 0.25f, 0.0f, -0.02f), Shade(colour, 0.72f));
    c.Fill(RoundRect(0.9f, 0.82f, 0.25f, 0.0f, 0.06f), colour);
    c.Fill(RoundRect(0.7f, 0.12f, 0.1f, 0.0f, 0.72f), Rgb(0xffffff, 0.25f));
}

// Wedge is centred on the origin, so Place carries each slice to the wheel's middle. The four
// colours repeat, which gives opposite slices the same one. The hub covers the point where the
// slices meet.
void Wheel(Canvas& c, float cx, float cy, float r) {
    const int colours[] = {0xef476f, 0xffd166, 0x06d6a0, 0x118ab2, 0xef476f, 0xffd166, 0x06d6a0, 0x118ab2};
    Outlined(c, Circle(cx, cy, r), Rgb(0xfff3d6));
    for (int k = 0; k < 8; ++k) {
        const float a0 = 2.0f * Pi * static_cast<float>(k) / 8.0f;
        c.Fill(Place(Wedge(r * 0.86f, a0, a0 + 2.0f * Pi / 8.0f), cx, cy), Rgb(colours[k]));
    }
    // The half step puts a dot at the middle of each slice's rim: 22.5 degrees, 67.5 and so on.
    for (int k = 0; k < 8; ++k) {
        const float a = 2.0f * Pi * (static_cast<float>(k) + 0.5f) / 8.0f;
        c.Fill(Circle(cx + r * 0.93f * std::cos(a), cy + r * 0.93f * std::sin(a), r * 0.045f), Rgb(0xffd166));
    }
    Outlined(c, Circle(cx, cy, r * 0.18f), Rgb(0xfff3d6));
    Outlined(c, Convex({{cx - r * 0.22f, cy + r * 1.12f}, {cx + r * 0.22f, cy + r * 1.12f}, {cx, cy + r * 0.72f}}),
             Rgb(0xff5a5f));
}

// Each smaller disc covers the middle of the one before, so what shows is rings; the outermost
// white one runs from 0.8 r to r. The arrow goes over them from near the centre to the upper
// right.
void Target(Canvas& c, float cx, float cy, float r) {
    Outlined(c, Circle(cx, cy, r), Rgb(0xffffff));
    c.Fill(Circle(cx, cy, r * 0.8f), Rgb(0xe63946));
    c.Fill(Circle(cx, cy, r * 0.58f), Rgb(0xffffff));
    c.Fill(Circle(cx, cy, r * 0.36f), Rgb(0xe63946));
    c.Fill(Circle(cx, cy, r * 0.14f), Rgb(0xffffff));
    Outlined(c,
             Union(Segment(cx + r * 0.05f, cy + r * 0.05f, cx + r * 0.95f, cy + r * 0.95f, r * 0.06f),
                   Convex({{cx + r * 0.8f, cy + r * 1.0f},
                           {cx + r * 1.15f, cy + r * 1.15f},
                           {cx + r * 1.0f, cy + r * 0.8f},
                           {cx + r * 0.75f, cy + r * 0.75f}})),
             Rgb(0x8ecae6));
}

// The ribbon is filled after both the box and the lid are outlined. Its two strips overlap between
// 0.12 and 0.2 of s, so it runs unbroken over the ink where they meet. The knot comes last to
// cover the inner ends of the loops.
void Gift(Canvas& c, float cx, float cy, float s) {
    Outlined(c, Box(0.7f * s, 0.5f * s, cx, cy - 0.3f * s), Rgb(0xff6b9a));
    Outlined(c, Box(0.82f * s, 0.18f * s, cx, cy + 0.3f * s), Rgb(0xff8fb3));
    c.Fill(Box(0.14f * s, 0.5f * s, cx, cy - 0.3f * s), Rgb(0xffd23f));
    c.Fill(Box(0.14f * s, 0.18f * s, cx, cy + 0.3f * s), Rgb(0xffd23f));
    Outlined(c, Ellipse(cx - 0.3f * s, cy + 0.66f * s, 0.3f * s, 0.17f * s, -0.5f), Rgb(0xffd23f));
    Outlined(c, Ellipse(cx + 0.3f * s, cy + 0.66f * s, 0.3f * s, 0.17f * s, 0.5f), Rgb(0xffd23f));
    Outlined(c, Circle(cx, cy + 0.54f * s, 0.13f * s), Rgb(0xf7b500));
}

// A market stall with a striped awning.
void Stall(Canvas& c, float cx, float cy, float s) {
    Outlined(c, Box(0.7f * s, 0.45f * s, cx, cy - 0.35f * s), Rgb(0xfff3d6));
    c.Fill(Box(0.22f * s, 0.3f * s, cx, cy - 0.5f * s), Rgb(0x9c6b3c));
    const Shape awning = Convex({{cx - 0.62f * s, cy + 0.7f * s},
                                 {cx + 0.62f * s, cy + 0.7f * s},
                                 {cx + 0.9f * s, cy + 0.15f * s},
                                 {cx - 0.9f * s, cy + 0.15f * s}});
    // Five circles of radius 0.18 s, 0.36 s apart, just fill the awning's lower width: 5 * 0.36 =
    // 1.8.
    Shape scallops = Circle(cx - 0.9f * s + 0.18f * s, cy + 0.15f * s, 0.18f * s);
    for (int k = 1; k < 5; ++k)
        scallops = Union(std::move(scallops), Circle(cx - 0.9f * s + (0.18f + 0.36f * static_cast<float>(k)) * s,
                                                     cy + 0.15f * s, 0.18f * s));
    const Shape whole = Union(awning, scallops);
    Outlined(c, whole, Rgb(0xffffff));
    // Every second stripe is red, on a white awning. A stripe narrows from 0.36 s below to 0.248 s
    // above, a fifth of the top edge: the first goes from -0.9 to -0.54 below and from -0.62 to
    // -0.372 above. Clipping to the whole shape rounds their lower ends.
    for (int k = 0; k < 5; k += 2) {
        const float x0 = cx - 0.9f * s + 0.36f * static_cast<float>(k) * s;
        c.Fill(Within(whole, Convex({{x0, cy - 0.1f * s},
                                     {x0 + 0.36f * s, cy - 0.1f * s},
                                     {cx + (-0.62f + 0.248f * static_cast<float>(k + 1)) * s, cy + 0.72f * s},
                                     {cx + (-0.62f + 0.248f * static_cast<float>(k)) * s, cy + 0.72f * s}})),
               Rgb(0xef476f));
    }
}

void Gear(Canvas& c, float cx, float cy, float s) {
    // A tooth is taller than wide, so it is turned by a - Pi / 2 to point outwards. Teeth span
    // 0.46 s to 0.86 s and so sink into the disc of radius 0.58 s. The hole is cut before
    // outlining, which gives it an ink edge and leaves the tile behind it visible.
    Shape gear = Circle(cx, cy, 0.58f * s);
    for (int k = 0; k < 8; ++k) {
        const float a = 2.0f * Pi * static_cast<float>(k) / 8.0f;
        gear = Union(std::move(gear), Place(RoundRect(0.16f, 0.2f, 0.05f), cx + 0.66f * s * std::cos(a),
                                            cy + 0.66f * s * std::sin(a), s, a - Pi / 2.0f));
    }
    Outlined(c, Cut(gear, Circle(cx, cy, 0.24f * s)), Rgb(0xe9edf3));
    c.Fill(Cut(Circle(cx, cy, 0.42f * s), Circle(cx, cy, 0.3f * s)), Rgb(0xb7c0cf));
}

void House(Canvas& c, float cx, float cy, float s) {
    // Walls first, then the roof over their top edge, then the door, which has no outline of its
    // own.
    Outlined(c, Box(0.6f * s, 0.45f * s, cx, cy - 0.4f * s), Rgb(0xfff3d6));
    Outlined(c, Convex({{cx - 0.85f * s, cy + 0.05f * s}, {cx + 0.85f * s, cy + 0.05f * s}, {cx, cy + 0.85f * s}}),
             Rgb(0xe76f51));
    c.Fill(RoundRect(0.18f * s, 0.3f * s, 0.06f * s, cx, cy - 0.55f * s), Rgb(0x9c6b3c));
}

void Palette(Canvas& c, float cx, float cy, float s) {
    // The thumb hole is cut out of the board, so what lies behind shows through it. The four
    // paints start at 63 degrees and go on in steps of about 58, ending near 236, which keeps them
    // clear of the hole at the lower right.
    const Shape board = Cut(Ellipse(cx, cy, 0.9f * s, 0.72f * s), Circle(cx + 0.35f * s, cy - 0.35f * s, 0.16f * s));
    Outlined(c, board, Rgb(0xf2d2a9));
    const int paints[] = {0xef476f, 0xffd166, 0x06d6a0, 0x118ab2};
    for (int k = 0; k < 4; ++k) {
        const float a = Pi * (0.35f + 0.32f * static_cast<float>(k));
        c.Fill(Circle(cx + 0.52f * s * std::cos(a), cy + 0.4f * s * std::sin(a), 0.17f * s), Rgb(paints[k]));
    }
}

void Badge(Canvas& c, const Color& colour) {
    // A lighter disc set slightly low leaves a darker rim that is thicker at the top.
    Outlined(c, Circle(0.0f, 0.0f, 0.9f), colour);
    c.Fill(Circle(0.0f, -0.04f, 0.78f), Shade(colour, 1.12f));
}

// ---- daily-target missions ----

void Bolt(Canvas& c, float cx, float cy, float s) {
    // A zigzag is not convex, so it is joined from two convex halves that overlap in the middle.
    const Shape bolt = Union(
        Convex({{cx + 0.15f * s, cy + 0.85f * s},
                {cx - 0.5f * s, cy - 0.1f * s},
                {cx + 0.05f * s, cy - 0.1f * s},
                {cx + 0.35f * s, cy + 0.85f * s}}),
        Convex({{cx - 0.05f * s, cy + 0.12f * s}, {cx + 0.5f * s, cy + 0.12f * s}, {cx - 0.15f * s, cy - 0.85f * s}}));
    Outlined(c, bolt, Rgb(0xffd23f));
}

void Flag(Canvas& c, float cx, float cy, float s) {
    Outlined(c, Segment(cx - 0.5f * s, cy - 0.8f * s, cx - 0.5f * s, cy + 0.75f * s, 0.07f * s), Rgb(0x8d6e63));
    const Shape cloth = Box(0.45f * s, 0.3f * s, cx, cy + 0.4f * s);
    Outlined(c, cloth, Rgb(0xffffff));
    // Squares of 0.18 s by 0.2 s in five columns and three rows fill the cloth exactly, 0.9 s by
    // 0.6 s. Those with an even sum are dark, eight in all, the four corners among them.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            if ((row + col) % 2 == 0)
                c.Fill(Box(0.09f * s, 0.1f * s, cx + (-0.36f + 0.18f * static_cast<float>(col)) * s,
                           cy + (0.6f - 0.2f * static_cast<float>(row)) * s),
                       Rgb(0x333344));
}

void Trophy(Canvas& c, float cx, float cy, float s) {
    // The handles are painted first, so the cup covers their inner ends. The cup joins a box with
    // the lower part of a circle, clipped to make a rounded bottom; the stem is joined to it
    // before outlining.
    Outlined(c,
             Union(Arc(cx - 0.45f * s, cy + 0.35f * s, 0.2f * s, 0.1f * s, Pi / 2.0f, 3.0f * Pi / 2.0f),
                   Arc(cx + 0.45f * s, cy + 0.35f * s, 0.2f * s, 0.1f * s, -Pi / 2.0f, Pi / 2.0f)),
             Rgb(0xf7c21e));
    const Shape cup = Union(Within(Circle(cx, cy + 0.55f * s, 0.5f * s), Box(0.6f * s, 0.3f * s, cx, cy + 0.3f * s)),
                            Box(0.5f * s, 0.25f * s, cx, cy + 0.55f * s));
    Outlined(c, Union(cup, Box(0.1f * s, 0.2f * s, cx, cy - 0.15f * s)), Rgb(0xf7c21e));
    Outlined(c, RoundRect(0.38f * s, 0.13f * s, 0.04f * s, cx, cy - 0.45f * s), Rgb(0x9c6b3c));
    Shine(c, cx - 0.22f * s, cy + 0.55f * s, 0.07f * s, 0.18f * s, 0.0f);
}

void Chest(Canvas& c, float cx, float cy, float s, bool gems) {
    // The contents go first and the box after them, which hides their lower halves and makes them
    // look as if they rise from inside.
    if (gems) {
        Gem(c, cx - 0.3f * s, cy + 0.35f * s, 0.35f * s);
        Gem(c, cx + 0.3f * s, cy + 0.4f * s, 0.35f * s);
    } else {
        CoinFlat(c, cx - 0.3f * s, cy + 0.3f * s, 0.32f * s);
        CoinFlat(c, cx + 0.3f * s, cy + 0.35f * s, 0.32f * s);
        CoinFlat(c, cx, cy + 0.5f * s, 0.32f * s);
    }
    Outlined(c, RoundRect(0.85f * s, 0.5f * s, 0.1f * s, cx, cy - 0.35f * s), Rgb(0xb5773e));
    c.Fill(Box(0.85f * s, 0.06f * s, cx, cy - 0.12f * s), Rgb(0x8a5526));
    Outlined(c, RoundRect(0.14f * s, 0.18f * s, 0.04f * s, cx, cy - 0.15f * s), Rgb(0xf7c21e));
}

// ---- skins: pots, flowers, gardens ----

void PotSkin(Canvas& c, int id) {
    // Numbers without a case, 0 included, get the plain clay pot. The skins share one shape and
    // differ in colours and in details painted over it.
    switch (id) {
        case 1: Pot(c, 0.0f, -0.05f, 1.0f, Rgb(0xc8553d), Rgb(0xf4a261)); break;
        case 2:
            Pot(c, 0.0f, -0.05f, 1.0f, Rgb(0x3f7fd6), Rgb(0x9ad0ff));
            c.Fill(Circle(0.25f, -0.45f, 0.08f), Rgb(0xffffff, 0.6f));
            break;
        case 3: {
            Pot(c, 0.0f, -0.05f, 1.0f, Rgb(0xd8b26e), Rgb(0xd8b26e));
            // Repeats the corners Pot uses for cy = -0.05 and s = 1 (0.35 - 0.05 = 0.3, -0.75 -
            // 0.05 = -0.8), so the weave stops at the pot's sides. They must change together.
            const Shape body = Convex({{-0.62f, 0.3f}, {0.62f, 0.3f}, {0.42f, -0.8f}, {-0.42f, -0.8f}});
            for (int k = 0; k < 5; ++k)
                c.Fill(Within(body, Box(1.0f, 0.035f, 0.0f, 0.18f - 0.22f * static_cast<float>(k))), Rgb(0xa67c3d));
            for (int k = -3; k <= 3; ++k)
                c.Fill(Within(body, Segment(0.16f * static_cast<float>(k) - 0.2f, 0.4f,
                                            0.16f * static_cast<float>(k) + 0.2f, -0.9f, 0.02f)),
                       Rgb(0xa67c3d, 0.6f));
            break;
        }
        case 4:
            Pot(c, 0.0f, -0.05f, 1.0f, Rgb(0xf2c230), Rgb(0xfff1a8));
            c.Fill(Star(0.5f, 0.62f, 0.22f, 0.06f, Pi / 4.0f), Rgb(0xffffff));
            break;
        default: Pot(c, 0.0f, -0.05f, 1.0f, Rgb(0xd0784a), Rgb(0xb35e36)); break;
    }
}

void FlowerSkin(Canvas& c, int id) {
    // Stem and leaf come first, so the flower head covers the stem's upper end. Numbers without a
    // case get the white flower.
    Outlined(c, Segment(0.0f, -0.2f, 0.0f, -0.92f, 0.06f), Rgb(0x4f9a4a));
    Outlined(c, Ellipse(0.28f, -0.6f, 0.26f, 0.11f, 0.5f), Rgb(0x5fb05a));
    switch (id) {
        case 1:  // tulip: a cup of three petals
            Outlined(c,
                     Union(Union(Ellipse(-0.28f, 0.25f, 0.3f, 0.5f, 0.25f), Ellipse(0.28f, 0.25f, 0.3f, 0.5f, -0.25f)),
                           Ellipse(0.0f, 0.22f, 0.3f, 0.55f)),
                     Rgb(0xe63946));
            c.Fill(Ellipse(0.0f, 0.25f, 0.14f, 0.42f), Rgb(0xff6b7a));
            break;
        case 2:  // rose: rings wound in
            Outlined(c, Circle(0.0f, 0.25f, 0.55f), Rgb(0xd62839));
            c.Fill(Arc(0.0f, 0.25f, 0.38f, 0.07f, 0.3f, 5.2f), Rgb(0x9d0208));
            // The arc ends at 6.5, past a full turn of 6.283, which works because Arc raises its
            // angles to the start.
            c.Fill(Arc(0.03f, 0.27f, 0.2f, 0.06f, 2.0f, 6.5f), Rgb(0x9d0208));
            break;
        case 3:  // lotus: pointed petals fanned out
            for (int k = -2; k <= 2; ++k) {
                // Five petals 0.45 radians apart, about 26 degrees, spread evenly to both sides of
                // straight up.
                const float a = Pi / 2.0f + 0.45f * static_cast<float>(k);
                Outlined(c, Ellipse(0.42f * std::cos(a), 0.0f + 0.42f * std::sin(a), 0.45f, 0.17f, a), Rgb(0xf7a8c4));
            }
            Outlined(c, Ellipse(0.0f, -0.05f, 0.5f, 0.14f), Rgb(0xe56b9f));
            break;
        case 4: Flower(c, 0.0f, 0.25f, 0.7f, Rgb(0xffc300), Rgb(0x7a4a1d), 12); break;
        default: Flower(c, 0.0f, 0.25f, 0.7f, Rgb(0xffffff), Rgb(0xffc300), 10); break;
    }
}

// A scene's colours as 0xRRGGBB; night swaps the sun and cloud for a moon and stars.
struct Garden {
    int sky, ground, accent;
    bool night;
};

// The hills are large circles centred below the picture and clipped to its frame: radius 1.3 about
// y = -1.6 puts the crest at y = -0.3. The flowers come last, over the hills.
void GardenSkin(Canvas& c, const Garden& g) {
    const Shape frame = RoundRect(0.95f, 0.95f, 0.2f);
    c.Fill(Grow(frame, 0.04f), Ink);
    c.Fill(frame, Rgb(g.sky));
    c.Fill(Within(frame, Circle(0.0f, -1.6f, 1.3f)), Rgb(g.ground));
    c.Fill(Within(frame, Circle(-0.9f, -1.3f, 1.0f)), Shade(Rgb(g.ground), 0.9f));
    if (g.night) {
        // A disc cut by a second one, a little smaller and moved to the upper right, leaves a
        // crescent.
        c.Fill(Cut(Circle(0.45f, 0.5f, 0.25f), Circle(0.58f, 0.58f, 0.22f)), Rgb(0xfff3b0));
        for (const auto& [x, y] : {std::pair{-0.6f, 0.6f}, std::pair{-0.2f, 0.35f}, std::pair{0.1f, 0.7f}})
            c.Fill(Star(x, y, 0.09f, 0.035f), Rgb(0xffffff));
    } else {
        c.Fill(Circle(0.55f, 0.55f, 0.2f), Rgb(0xffd166));
        c.Fill(Union(Circle(-0.55f, 0.5f, 0.15f), Union(Circle(-0.35f, 0.55f, 0.2f), Circle(-0.15f, 0.5f, 0.14f))),
               Rgb(0xffffff, 0.9f));
    }
    for (int k = 0; k < 3; ++k)
        Flower(c, -0.5f + 0.5f * static_cast<float>(k), -0.45f + 0.08f * static_cast<float>(k % 2), 0.2f, Rgb(g.accent),
               Rgb(0xffd166));
}

// Paints the common scene first and then what is special to the garden over it. A name that is not
// known gets the plain day garden.
void GardenKind(Canvas& c, const std::string& name) {
    if (name == "Greenhouse") {
        GardenSkin(c, {0xd8f3dc, 0x74c69d, 0xff8fab, false});
        const Shape house =
            Union(Box(0.45f, 0.25f, 0.0f, -0.05f), Convex({{-0.5f, 0.2f}, {0.5f, 0.2f}, {0.0f, 0.55f}}));
        c.Fill(Grow(house, 0.05f), Rgb(0xffffff));
        c.Fill(house, Rgb(0xbde0fe, 0.85f));
        c.Fill(Union(Box(0.025f, 0.4f, 0.0f, 0.12f), Box(0.45f, 0.025f, 0.0f, 0.05f)), Rgb(0xffffff));
    } else if (name == "Riverside") {
        GardenSkin(c, {0xcaf0f8, 0x95d5b2, 0xffd6a5, false});
        c.Fill(Within(RoundRect(0.95f, 0.95f, 0.2f), Ellipse(0.1f, -0.72f, 1.2f, 0.16f, -0.15f)), Rgb(0x48cae4));
    } else if (name == "NightGarden") {
        GardenSkin(c, {0x22264b, 0x2d6a4f, 0xc77dff, true});
    } else {
        GardenSkin(c, {0xbde0fe, 0x80c46a, 0xff70a6, false});
    }
}

// Reads the digits after the last underscore: Sprites/Skins/Nut_3 gives 3. With no underscore, or
// no number after it, the answer is 0, which the skin painters draw as their default.
int SkinNumber(const std::string& path) {
    const size_t cut = path.find_last_of('_');
    return cut == std::string::npos ? 0 : std::atoi(path.c_str() + cut + 1);
}

// The level's background for each garden skin: flat, in the garden's colours.
int GardenBackground(const std::string& name) {
    // The names are those GardenKind knows, and other names again fall back to the day garden, so
    // a new garden needs an entry in both.
    if (name == "Greenhouse") return 0xd3eedb;
    if (name == "Riverside") return 0xcfe8ee;
    if (name == "NightGarden") return 0x2b2f4a;
    return 0xcfe9c4;
}

// A popup's frame: the whole art is its corners, so the slices keep them crisp at any size.
void Frame(Canvas& c) {
    // The rim is 0.1 wide and the rounding ends 0.84 from the edge, for the inner panel too (0.1 +
    // 0.74). The 0.46 border in Borders covers 0.92 of the two units, so it holds the whole
    // corner.
    c.Fill(RoundRect(1.0f, 1.0f, 0.84f), Rgb(0xc79a6b));
    c.Fill(RoundRect(0.9f, 0.9f, 0.74f), Rgb(0xfff4e0));
}

using Painter = void (*)(Canvas&);

// The painter is a plain function pointer, so a lambda put in the table cannot capture anything.
struct Painted {
    const char* path;
    int size;
    Painter paint;
};

// Art by exact path: icons, buttons with pictures, skins.
const Painted Named[] = {
    {"Sprites/Boosters/Undo", 128, Undo},
    {"Sprites/Boosters/MoreSlots", 128, MoreSlots},
    {"Sprites/Boosters/Shuffle", 128, Shuffle},
    {"Sprites/Boosters/Magnet", 128, Magnet},
    {"UI/Game/Lock", 128, Lock},
    {"UI/Icon/Coin", 128, [](Canvas& c) { CoinFace(c, 0.0f, 0.0f, 0.86f); }},
    {"Sprites/Currency/Coin", 128, [](Canvas& c) { CoinFace(c, 0.0f, 0.0f, 0.86f); }},
    {"UI/Icon/Gem", 128, [](Canvas& c) { Gem(c, 0.0f, 0.0f, 1.05f); }},
    {"Sprites/Currency/Gem", 128, [](Canvas& c) { Gem(c, 0.0f, 0.0f, 1.05f); }},
    {"UI/Icon/SpinTicket", 128, Ticket},
    {"Sprites/Currency/SpinTicket", 128, Ticket},
    {"UI/Icon/Flower", 128, [](Canvas& c) { Flower(c, 0.0f, 0.0f, 0.95f, Rgb(0xff7eb6), Rgb(0xffd23f)); }},
    {"UI/Icon/Live", 128, [](Canvas& c) { Heart(c, 0.0f, 0.0f, 1.0f); }},
    {"Sprites/Currency/Live", 128, [](Canvas& c) { Heart(c, 0.0f, 0.0f, 1.0f); }},
    {"UI/Icon/InfiniteLive", 128,
     [](Canvas& c) {
         // Two full rings side by side, overlapping in the middle, form the infinity sign over the
         // heart.
         Heart(c, 0.0f, 0.0f, 1.0f);
         Outlined(
             c, Union(Arc(-0.24f, 0.05f, 0.2f, 0.1f, 0.0f, 2.0f * Pi), Arc(0.24f, 0.05f, 0.2f, 0.1f, 0.0f, 2.0f * Pi)),
             Rgb(0xffffff));
     }},
    {"UI/Icon/Star", 128, [](Canvas& c) { StarIcon(c, 0.0f, 0.0f, 1.0f); }},
    {"UI/Icon/Vip", 128,
     [](Canvas& c) {
         // The crown is joined from a base and three points. Clipping it to y from -0.35 to 0.75
         // trims the base and blunts the middle point, which would reach 0.8.
         const Shape crown = Union(Convex({{-0.8f, -0.45f}, {0.8f, -0.45f}, {0.85f, 0.45f}, {-0.85f, 0.45f}}),
                                   Union(Convex({{-0.85f, 0.0f}, {-0.3f, 0.0f}, {-0.75f, 0.7f}}),
                                         Union(Convex({{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.0f, 0.8f}}),
                                               Convex({{0.3f, 0.0f}, {0.85f, 0.0f}, {0.75f, 0.7f}}))));
         Outlined(c, Within(crown, Box(1.0f, 0.55f, 0.0f, 0.2f)), Rgb(0xf7c21e));
         c.Fill(Box(0.8f, 0.08f, 0.0f, -0.25f), Rgb(0xe09b12));
         for (float x : {-0.45f, 0.0f, 0.45f}) c.Fill(Circle(x, 0.0f, 0.09f), Rgb(0xef476f));
     }},
    {"UI/Icon/Chest", 128, [](Canvas& c) { Chest(c, 0.0f, 0.0f, 1.0f, false); }},
    {"UI/Icon/Shop", 128, [](Canvas& c) { Stall(c, 0.0f, 0.0f, 1.0f); }},
    {"UI/Icon/Home", 128, [](Canvas& c) { House(c, 0.0f, 0.0f, 1.0f); }},
    {"UI/Icon/Skin", 128, [](Canvas& c) { Palette(c, 0.0f, 0.0f, 1.0f); }},
    {"Sprites/Currency/CoinStack", 128, [](Canvas& c) { CoinStack(c, 0.0f, -0.2f, 0.7f, 4); }},
    {"Sprites/Shop/CoinStack", 128, [](Canvas& c) { CoinStack(c, 0.0f, -0.2f, 0.7f, 4); }},
    {"Sprites/Shop/CoinPile", 128,
     [](Canvas& c) {
         // The standing coin is painted after the two stacks, so it appears in front of them.
         CoinStack(c, -0.4f, -0.35f, 0.45f, 2);
         CoinStack(c, 0.4f, -0.35f, 0.45f, 3);
         CoinFace(c, 0.0f, 0.15f, 0.5f);
     }},
    {"Sprites/Shop/CoinChest", 128, [](Canvas& c) { Chest(c, 0.0f, -0.05f, 1.0f, false); }},
    {"Sprites/Shop/GemChest", 128, [](Canvas& c) { Chest(c, 0.0f, -0.05f, 1.0f, true); }},
    {"Sprites/Shop/GemPile", 128,
     [](Canvas& c) {
         Gem(c, -0.45f, -0.35f, 0.48f);
         Gem(c, 0.45f, -0.35f, 0.48f);
         Gem(c, 0.0f, 0.3f, 0.55f);
     }},
    {"Sprites/Currency/GemPile", 128,
     [](Canvas& c) {
         Gem(c, -0.45f, -0.35f, 0.48f);
         Gem(c, 0.45f, -0.35f, 0.48f);
         Gem(c, 0.0f, 0.3f, 0.55f);
     }},
    {"Sprites/Rewards/InfiniteLive", 128,
     [](Canvas& c) {
         Heart(c, 0.0f, 0.0f, 1.0f);
         Outlined(
             c, Union(Arc(-0.24f, 0.05f, 0.2f, 0.1f, 0.0f, 2.0f * Pi), Arc(0.24f, 0.05f, 0.2f, 0.1f, 0.0f, 2.0f * Pi)),
             Rgb(0xffffff));
     }},
    {"Sprites/Rewards/NoAds", 128,
     [](Canvas& c) {
         Outlined(c, RoundRect(0.7f, 0.5f, 0.12f), Rgb(0x8ecae6));
         c.Fill(RoundRect(0.55f, 0.36f, 0.06f), Rgb(0x264653));
         Outlined(c, Cut(Circle(0.0f, 0.0f, 0.9f), Circle(0.0f, 0.0f, 0.72f)), Rgb(0xe63946));
         // The bar is clipped at radius 0.75, just past the ring's inner edge at 0.72, so it joins
         // the ring without sticking out.
         Outlined(c, Within(Segment(-0.64f, -0.64f, 0.64f, 0.64f, 0.1f), Circle(0.0f, 0.0f, 0.75f)), Rgb(0xe63946));
     }},
    {"UI/Button/LuckySpin", 128,
     [](Canvas& c) {
         Tile(c, Rgb(0x9b6bdf));
         Wheel(c, 0.0f, 0.02f, 0.6f);
     }},
    {"UI/Button/DailyTarget", 128,
     [](Canvas& c) {
         Tile(c, Rgb(0xf08a4b));
         Target(c, -0.05f, -0.02f, 0.55f);
     }},
    {"UI/Button/DailyGift", 128,
     [](Canvas& c) {
         Tile(c, Rgb(0x4fb3e8));
         Gift(c, 0.0f, 0.0f, 0.75f);
     }},
    {"UI/Button/Shop", 128,
     [](Canvas& c) {
         Tile(c, Rgb(0x35b79a));
         Stall(c, 0.0f, 0.0f, 0.72f);
     }},
    {"UI/Button/Settings", 128,
     [](Canvas& c) {
         Tile(c, Rgb(0x6c7fa8));
         Gear(c, 0.0f, 0.02f, 0.8f);
     }},
    {"Sprites/DailyTarget/Booster", 128,
     [](Canvas& c) {
         Badge(c, Rgb(0x3a86d4));
         Bolt(c, 0.0f, 0.0f, 0.75f);
     }},
    {"Sprites/DailyTarget/Level", 128,
     [](Canvas& c) {
         Badge(c, Rgb(0x52b35c));
         Flag(c, 0.05f, -0.02f, 0.8f);
     }},
    {"Sprites/DailyTarget/Spin", 128,
     [](Canvas& c) {
         Badge(c, Rgb(0x9b6bdf));
         Wheel(c, 0.0f, -0.08f, 0.5f);
     }},
    {"Sprites/DailyTarget/Coins", 128,
     [](Canvas& c) {
         Badge(c, Rgb(0xf08a4b));
         CoinStack(c, -0.1f, -0.25f, 0.42f, 3);
         // An arrow pointing down: its stroke runs into a head whose tip is at y = -0.2.
         Outlined(c, Union(Segment(0.45f, 0.5f, 0.45f, 0.05f, 0.08f), Head(0.45f, -0.2f, -Pi / 2.0f, 0.35f)),
                  Rgb(0xff5a5f));
     }},
    {"Sprites/DailyTarget/Streak", 128,
     [](Canvas& c) {
         Badge(c, Rgb(0xe05a6b));
         Trophy(c, 0.0f, -0.05f, 0.7f);
     }},
    {"UI/Popup/Frame", 128, Frame},
};

// The corners a sliced sprite keeps, as a fraction of its side.
struct Border {
    const char* path;
    // Measured against the full side, while the canvas is two units wide: 0.25 here is 0.5 in
    // canvas units.
    float fraction;
};
// A fraction of 0.5 keeps both halves whole, as the round ends of a pill need.
const Border Borders[] = {{"UI/Popup/Frame", 0.46f},
                          {"UI/Slider/Background", 0.5f},
                          {"UI/Slider/Fill", 0.5f},
                          {"UI/Bar/Back", 0.5f},
                          {"UI/Bar/Fill", 0.5f}};

}  // namespace

// Gives the part of the side to keep unstretched at each edge, or 0 for art that is not sliced.
// The special borders come first because UI/Popup/Frame is also in Named, where it would get 0.
float SpriteBorder(const std::string& path) {
    for (const Border& b : Borders)
        if (path == b.path) return b.fraction;
    for (const Painted& p : Named)
        if (path == p.path) return 0.0f;
    // Single pictures, which slicing would distort. This test precedes the default, so a button
    // path that also contains Icon is not sliced.
    if (Has(path, "Close") || Has(path, "Hand") || Has(path, "Slot") || Has(path, "Coin") || Has(path, "Heart") ||
        Has(path, "Live") || Has(path, "Star") || Has(path, "Icon") || Has(path, "Skins/"))
        return 0.0f;
    // Mostly flat fills with no corners to protect.
    if (Has(path, "Background") || Has(path, "Shadow") || Has(path, "Backdrop") || Has(path, "Strip") ||
        Has(path, "Cover") || Has(path, "Wall"))
        return 0.0f;
    // Rounded panels, buttons and tiles: their corners' radius and the rim inside it.
    return 0.25f;
}

// Runs from the most exact match to the loosest and returns at the first that fits, so the order
// of the tests is part of the result. A path that fits none still gets an image, a white rounded
// square.
Image SpriteImage(const std::string& path) {
    for (const Painted& p : Named)
        if (path == p.path) {
            Canvas c(p.size);
            p.paint(c);
            return c.ToImage();
        }
    // Nut_ paths are painted as pots and Bolt_ paths as flowers, with the number at the end
    // choosing the variant.
    if (path.rfind("Sprites/Skins/Nut_", 0) == 0 || path.rfind("Sprites/Skins/Bolt_", 0) == 0) {
        Canvas c(128);
        if (Has(path, "Nut_"))
            PotSkin(c, SkinNumber(path));
        else
            FlowerSkin(c, SkinNumber(path));
        return c.ToImage();
    }
    // What follows the prefix is the garden's name, handed on for an exact comparison.
    if (path.rfind("Sprites/Themes/", 0) == 0) {
        Canvas c(128);
        GardenKind(c, path.substr(std::string("Sprites/Themes/").size()));
        return c.ToImage();
    }
    if (path.rfind("Backgrounds/", 0) == 0) {
        // One flat colour needs few pixels, as stretching does not change it.
        Canvas c(16);
        c.Fill([](float, float) { return -1.0f; },
               Rgb(GardenBackground(path.substr(std::string("Backgrounds/").size()))));
        return c.ToImage();
    }
    // The ink circle leaves a rim of 0.14 around the groove. The fill below uses the same 0.86
    // outline, so it sits inside that rim.
    if (path == "UI/Slider/Background") {
        Canvas c(64);
        c.Fill(RoundRect(1.0f, 1.0f, 1.0f), Ink);
        c.Fill(RoundRect(0.86f, 0.86f, 0.86f), Rgb(0x6b4b3a));
        return c.ToImage();
    }
    if (path == "UI/Slider/Fill") {
        Canvas c(64);
        c.Fill(RoundRect(0.86f, 0.86f, 0.86f), Rgb(0x5cc45f));
        c.Fill(RoundRect(0.7f, 0.22f, 0.22f, 0.0f, 0.4f), Rgb(0xffffff, 0.4f));
        return c.ToImage();
    }
    if (path == "UI/Currency/Live") {
        // The lives widget, drawn 300 x 110: painted squeezed across so that its stretch gives a
        // round heart on a pill.
        constexpr float wide = 300.0f / 110.0f;
        // Shapes are described on a field 2.73 units to each side and sampled at x * wide, which
        // squeezes them across. The heart's centre at -wide * 0.72 thus lands at x = -0.72.
        const auto across = [](Shape shape) {
            return [shape = std::move(shape)](float x, float y) { return shape(x * wide, y); };
        };
        Canvas c(256);
        c.Fill(across(RoundRect(wide * 0.98f, 0.8f, 0.8f)), Ink);
        c.Fill(across(RoundRect(wide * 0.98f - 0.08f, 0.72f, 0.72f)), Rgb(0xffffff));
        // The heart is grown before it is squeezed, so its outline is even again once the widget
        // is stretched.
        c.Fill(across(Grow(HeartShape(-wide * 0.72f, -0.02f, 0.66f), Line)), Ink);
        c.Fill(across(HeartShape(-wide * 0.72f, -0.02f, 0.66f)), Rgb(0xef3f5a));
        c.Fill(across(Ellipse(-wide * 0.72f - 0.28f, 0.2f, 0.13f, 0.08f, 2.3f)), Rgb(0xffffff, 0.45f));
        return c.ToImage();
    }
    // The lucky wheel's parts are tinted by the popup: painted in light greys, they take its colours.
    if (path == "UI/LuckyWheel/Wheel") {
        Canvas c(256);
        // Eight slices of 45 degrees, white and pink in turn; the even count keeps two alike from
        // meeting where the circle closes.
        for (int k = 0; k < 8; ++k) {
            const float a0 = 2.0f * Pi * static_cast<float>(k) / 8.0f;
            c.Fill(Wedge(0.99f, a0, a0 + 2.0f * Pi / 8.0f), k % 2 == 0 ? Rgb(0xffffff) : Rgb(0xffc9d6));
        }
        // The lines lie on the borders between slices, over their edges, and the hub painted later
        // covers where they cross.
        for (int k = 0; k < 8; ++k) {
            const float a = 2.0f * Pi * static_cast<float>(k) / 8.0f;
            c.Fill(Segment(0.0f, 0.0f, 0.99f * std::cos(a), 0.99f * std::sin(a), 0.012f), Rgb(0xb08a7a));
        }
        // Covers 0.97 to 1, which hides the slices' outer edge at 0.99.
        c.Fill(Ring(0.985f, 0.03f), Rgb(0xb08a7a));
        Outlined(c, Circle(0.0f, 0.0f, 0.12f), Rgb(0xffe08a));
        return c.ToImage();
    }
    if (path == "UI/LuckyWheel/Base") {
        Canvas c(256);
        c.Fill(Circle(0.0f, 0.0f, 1.0f), Rgb(0x6e6e6e));
        c.Fill(Circle(0.0f, 0.0f, 0.95f), Rgb(0xcccccc));
        // Sixteen lights, 22.5 degrees apart and starting at half a step, sit in the middle of the
        // rim, which runs from 0.95 to 1.
        for (int k = 0; k < 16; ++k) {
            const float a = 2.0f * Pi * (static_cast<float>(k) + 0.5f) / 16.0f;
            c.Fill(Circle(0.975f * std::cos(a), 0.975f * std::sin(a), 0.022f), Rgb(0xffffff));
        }
        return c.ToImage();
    }
    if (path == "UI/LuckyWheel/Arrow") {
        Canvas c(128);
        const Shape pointer = Union(Circle(0.0f, 0.35f, 0.5f), Convex({{-0.47f, 0.2f}, {0.47f, 0.2f}, {0.0f, -0.92f}}));
        // Tripling the ink turns (61, 42, 34) into (183, 126, 102), a lighter outline that can
        // still take a tint.
        c.Fill(Grow(pointer, Line), Shade(Ink, 3.0f));
        c.Fill(pointer, Rgb(0xffffff));
        c.Fill(Circle(0.0f, 0.35f, 0.2f), Rgb(0xffe0e0));
        c.Fill(Ellipse(-0.2f, 0.55f, 0.14f, 0.08f, 2.3f), Rgb(0xffffff));
        return c.ToImage();
    }
    // The popups' progress bars, tinted by their colours.
    if (path == "UI/Bar/Back") {
        Canvas c(64);
        c.Fill(RoundRect(1.0f, 1.0f, 1.0f), Rgb(0xffffff));
        return c.ToImage();
    }
    if (path == "UI/Bar/Fill") {
        Canvas c(64);
        // Smaller than the bar's back, which reaches 1, so some of the back shows around the fill.
        c.Fill(RoundRect(0.8f, 0.8f, 0.8f), Rgb(0xdedede));
        c.Fill(RoundRect(0.62f, 0.18f, 0.18f, 0.0f, 0.38f), Rgb(0xffffff));
        return c.ToImage();
    }
    if (path == "UI/Loading/Background") {
        // Sky above, meadow below, blended through bands the stretch smooths.
        Canvas c(32);
        const Color top = Rgb(0xfde2ef), bottom = Rgb(0xc9ecc0);
        // Each band fills everything below its upper edge and the next covers its lower part. The
        // edges go from 1 down to -0.75 in steps of 0.25, four rows each, and t runs from 0 to 1
        // so that the first and last bands have the pure colours.
        for (int k = 0; k < 8; ++k) {
            const float t = static_cast<float>(k) / 7.0f;
            const Color band{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                             top.b + (bottom.b - top.b) * t, 1.0f};
            c.Fill([edge = 1.0f - 2.0f * static_cast<float>(k) / 8.0f](float, float y) { return y - edge; }, band);
        }
        return c.ToImage();
    }
    if (path == "UI/Loading/Logo") {
        Canvas c(256);
        Flower(c, 0.0f, 0.0f, 0.95f, Rgb(0xff7eb6), Rgb(0xffd23f), 6);
        return c.ToImage();
    }
    // From here on words anywhere in the path decide, and the first match wins. Night or Dark
    // picks the darker colours for the backgrounds, walls, slots and tiles below.
    const bool night = Has(path, "Night") || Has(path, "Dark");
    if (Has(path, "Background")) {
        Canvas c(16);
        c.Fill([](float, float) { return -1.0f; }, night ? Rgb(0x2b2f4a) : Rgb(0xcfe9c4));
        return c.ToImage();
    }
    // Must come before the general Shadow test further down: UI/Shadow paths get plain white here,
    // the others a faint black.
    if (Has(path, "UI/Shadow") || Has(path, "Backdrop") || Has(path, "Strip") || Has(path, "Cover")) {
        // Plain: the image's colour is all there is to it.
        Canvas c(8);
        c.Fill([](float, float) { return -1.0f; }, Rgb(0xffffff));
        return c.ToImage();
    }
    if (Has(path, "Close")) {
        Canvas c(64);
        // The lighter disc sits 0.05 higher, so the dark rim is 0.08 wide at the top and 0.18 at
        // the bottom, like a raised button.
        c.Fill(Circle(0.0f, 0.0f, 0.95f), Rgb(0xc0392b));
        c.Fill(Circle(0.0f, 0.05f, 0.82f), Rgb(0xe74c3c));
        return c.ToImage();
    }
    // The boosters with pictures in Named have returned by now; what arrives here gets a plain
    // blue plate.
    if (Has(path, "Booster")) {
        Canvas c(96);
        c.Fill(RoundRect(1.0f, 1.0f, 0.3f), Rgb(0x2c5d8f));
        c.Fill(RoundRect(0.9f, 0.86f, 0.26f, 0.0f, 0.06f), Rgb(0x4a90d9));
        return c.ToImage();
    }
    if (Has(path, "Hand")) {
        Canvas c(64);
        // A palm and one raised finger in the same colour, so they read as one shape.
        c.Fill(Circle(0.0f, -0.2f, 0.55f), Rgb(0xffe0c2));
        c.Fill(RoundRect(0.18f, 0.5f, 0.18f, 0.0f, 0.4f), Rgb(0xffe0c2));
        return c.ToImage();
    }
    if (Has(path, "Shadow")) {
        Canvas c(16);
        // Twelve per cent black over the whole canvas, with no soft edge.
        c.Fill([](float, float) { return -1.0f; }, Rgb(0x000000, 0.12f));
        return c.ToImage();
    }
    if (Has(path, "Wall")) {
        // Wall tiles meet edge to edge: a hedge round the board.
        Canvas c(64);
        // Fills right to the edges with no rounding, so neighbouring tiles show no gap; the two
        // discs are only a slightly lighter pattern.
        c.Fill([](float, float) { return -1.0f; }, night ? Rgb(0x3e4366) : Rgb(0x7fb36a));
        c.Fill(Circle(-0.45f, 0.4f, 0.3f), night ? Rgb(0x464c72) : Rgb(0x88bd72));
        c.Fill(Circle(0.4f, -0.35f, 0.35f), night ? Rgb(0x464c72) : Rgb(0x88bd72));
        return c.ToImage();
    }
    if (Has(path, "Slot")) {
        Canvas c(96);
        // The disc is translucent, so the board shows through, more by day (0.55) than by night
        // (0.9). The ring over its edge is solid.
        c.Fill(Circle(0.0f, 0.0f, 0.9f), night ? Rgb(0x3c4166, 0.9f) : Rgb(0xffffff, 0.55f));
        c.Fill(Ring(0.85f, 0.08f), night ? Rgb(0x8088c0) : Rgb(0x9cc48a));
        return c.ToImage();
    }
    if (Has(path, "Tile") || Has(path, "Cell")) {
        Canvas c(96);
        // A larger square with a lighter one inside leaves a rim 0.12 wide.
        c.Fill(RoundRect(0.96f, 0.96f, 0.22f), night ? Rgb(0x3a3f63) : Rgb(0xf4ecd8));
        c.Fill(RoundRect(0.84f, 0.84f, 0.16f), night ? Rgb(0x454b75) : Rgb(0xfbf6ea));
        return c.ToImage();
    }
    if (Has(path, "Button")) {
        Canvas c(96);
        c.Fill(RoundRect(1.0f, 1.0f, 0.35f), Rgb(0x2f7d4f));
        // The face is shifted up, leaving a darker lip of 0.18 below and 0.06 above.
        c.Fill(RoundRect(0.92f, 0.88f, 0.3f, 0.0f, 0.06f), Rgb(0x48b06f));
        return c.ToImage();
    }
    if (Has(path, "Coin")) {
        Canvas c(64);
        c.Fill(Circle(0.0f, 0.0f, 0.95f), Rgb(0xc98a12));
        c.Fill(Circle(0.0f, 0.0f, 0.75f), Rgb(0xf5c542));
        return c.ToImage();
    }
    if (Has(path, "Heart") || Has(path, "Live")) {
        Canvas c(64);
        c.Fill(Circle(-0.42f, 0.25f, 0.5f), Rgb(0xe5404f));
        c.Fill(Circle(0.42f, 0.25f, 0.5f), Rgb(0xe5404f));
        c.Fill(Polygon(3, 0.95f, Pi / 2.0f + Pi), Rgb(0xe5404f));
        return c.ToImage();
    }
    if (Has(path, "Star")) {
        Canvas c(96);
        StarIcon(c, 0.0f, 0.0f, 1.0f);
        return c.ToImage();
    }
    if (Has(path, "Icon")) {
        Canvas c(64);
        c.Fill(Circle(0.0f, 0.0f, 0.9f), Rgb(0x3b82c4));
        c.Fill(Circle(0.0f, 0.0f, 0.45f), Rgb(0xffffff));
        return c.ToImage();
    }
    // The corner radius of 0.25 units is an eighth of the side, well within the quarter that
    // SpriteBorder keeps for such paths.
    Canvas c(64);
    c.Fill(RoundRect(1.0f, 1.0f, 0.25f), Rgb(0xffffff));
    return c.ToImage();
}

namespace {

// Ties a mesh path to its measures and its painter, so FindMesh and MeshImage answer from the same
// entry.
struct MeshArt {
    const char* path;
    MeshShape shape;
    // Paints the mesh; tint is the renderer's colour, or the mesh's own where it has none.
    void (*paint)(Canvas&, const Color& tint);
    Color ownColour;
};

// Found by exact path. Painters get one tint and derive rims and hollows from it with Shade, so a
// recoloured mesh keeps its relief.
const MeshArt Meshes[] = {
    // One of a flower's six petals: it reaches out along local +Z from near the centre.
    {"Meshes/Petal",
     {{0.0f, 0.25f}, {0.36f, 0.44f}},
     // Flat: petals overlap, and no petal's edge may cross its neighbour.
     [](Canvas& c, const Color& t) { c.Fill(Ellipse(0.0f, 0.0f, 0.98f, 0.98f), t); },
     Rgb(0xffffff)},
    // A petal folded shut.
    {"Meshes/PetalClosed",
     {{0.0f, 0.17f}, {0.26f, 0.3f}},
     [](Canvas& c, const Color& t) { c.Fill(Ellipse(0.0f, 0.0f, 0.98f, 0.98f), t); },
     Rgb(0xffffff)},
    // The leaves under a flower.
    {"Meshes/FlowerBase",
     {{0.0f, 0.0f}, {0.96f, 0.96f}},
     [](Canvas& c, const Color& t) {
         // Five darker leaves reach the canvas edge (0.55 + 0.45 = 1), and the lighter disc then
         // covers where they meet.
         for (int k = 0; k < 5; ++k) {
             const float a = Pi / 2.0f + 2.0f * Pi * static_cast<float>(k) / 5.0f;
             c.Fill(Ellipse(0.55f * std::cos(a), 0.55f * std::sin(a), 0.45f, 0.25f, a), Shade(t, 0.8f));
         }
         c.Fill(Circle(0.0f, 0.0f, 0.6f), t);
     },
     Rgb(0x4f9a4a)},
    {"Meshes/FlowerCenter",
     {{0.0f, 0.0f}, {0.22f, 0.22f}},
     [](Canvas& c, const Color& t) {
         c.Fill(Circle(0.0f, 0.0f, 0.98f), Shade(t, 0.8f));
         // The lighter disc is moved to the upper left, which leaves a thicker shade at the lower
         // right.
         c.Fill(Circle(-0.15f, 0.15f, 0.6f), t);
     },
     Rgb(0xffd54a)},
    // A padlock over a locked flower.
    {"Meshes/Lock",
     {{0.0f, 0.0f}, {0.5f, 0.6f}},
     [](Canvas& c, const Color& t) {
         // The shackle is a ring of radius 0.5 about y = 0.25, kept only above y = 0.2; the body
         // painted next reaches exactly that height.
         c.Fill(
             [](float x, float y) { return std::max(std::abs(std::hypot(x, y - 0.25f) - 0.5f) - 0.14f, -(y - 0.2f)); },
             Shade(t, 0.7f));
         c.Fill(RoundRect(0.85f, 0.55f, 0.15f, 0.0f, -0.35f), t);
         c.Fill(Circle(0.0f, -0.3f, 0.13f), Shade(t, 0.4f));
     },
     Rgb(0xb8bcc8)},
    // A tube that lets out flowers one after another.
    {"Meshes/Tube",
     {{0.0f, 0.0f}, {0.9f, 0.9f}},
     [](Canvas& c, const Color& t) {
         // Rim, face and dark mouth, each painted over the middle of the last.
         c.Fill(RoundRect(0.98f, 0.98f, 0.35f), Shade(t, 0.6f));
         c.Fill(RoundRect(0.86f, 0.86f, 0.3f), t);
         c.Fill(Circle(0.0f, 0.0f, 0.5f), Shade(t, 0.45f));
     },
     Rgb(0x7e8fb8)},
    // A pin that holds a wall or a control.
    {"Meshes/Pin",
     {{0.0f, 0.0f}, {0.6f, 0.6f}},
     [](Canvas& c, const Color& t) {
         // Both hexagons use the same turn, so the rim between them is even.
         c.Fill(Polygon(6, 0.95f), Shade(t, 0.65f));
         c.Fill(Polygon(6, 0.8f), t);
         c.Fill(Circle(0.0f, 0.0f, 0.3f), Shade(t, 0.5f));
     },
     Rgb(0xc7ccd6)},
    // A pot in the tray.
    {"Meshes/Pot",
     {{0.0f, 0.0f}, {1.0f, 1.0f}},
     [](Canvas& c, const Color& t) {
         c.Fill(Circle(0.0f, 0.0f, 0.96f), Shade(t, 0.65f));
         c.Fill(Circle(0.0f, 0.0f, 0.84f), t);
         // The darkest disc comes last and makes the opening seen from above.
         c.Fill(Circle(0.0f, 0.0f, 0.62f), Shade(t, 0.45f));
     },
     Rgb(0xd0784a)},
    {"Meshes/AirBlower",
     {{0.0f, 0.0f}, {1.2f, 1.2f}},
     [](Canvas& c, const Color& t) {
         c.Fill(Circle(0.0f, 0.0f, 0.95f), Shade(t, 0.6f));
         // Three blades 120 degrees apart; the extra 0.6 radians slants them off the radius, so
         // they look like a fan.
         for (int k = 0; k < 3; ++k) {
             const float a = 2.0f * Pi * static_cast<float>(k) / 3.0f;
             c.Fill(Ellipse(0.4f * std::cos(a), 0.4f * std::sin(a), 0.45f, 0.2f, a + 0.6f), t);
         }
     },
     Rgb(0x9aa7b8)},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for an
// unknown path.
const MeshArt* FindArt(const std::string& path) {
    for (const MeshArt& m : Meshes)
        if (path == m.path) return &m;
    return nullptr;
}

}  // namespace

// An empty answer means that there is no art for this path.
std::optional<MeshShape> FindMesh(const std::string& path) {
    const MeshArt* art = FindArt(path);
    if (art == nullptr) return std::nullopt;
    return art->shape;
}

// The tint's alpha is replaced by 1, so a translucent tint still gives a solid picture. An unknown
// path gives a fully transparent image of 96 x 96.
Image MeshImage(const std::string& path, const std::optional<Color>& tint) {
    const MeshArt* art = FindArt(path);
    Canvas c(96);
    if (art != nullptr) art->paint(c, tint ? Color{tint->r, tint->g, tint->b, 1.0f} : art->ownColour);
    return c.ToImage();
}

// Calls make once for each band, possibly on several threads at once, and joins the rows. make
// must paint the same picture each time and paint it on the thread that calls it, as the band
// numbers are thread-local. run must call its function for every band and return only when all are
// done, because the parts are read right after it.
Image InBands(const std::function<Image()>& make, int bands,
              const std::function<void(int, const std::function<void(int)>&)>& run) {
    // With the default band numbers, 0 of 1, make paints the whole picture at once.
    if (bands <= 1) return make();
    std::vector<Image> parts(static_cast<size_t>(bands));
    // The vector already has its full size and a call writes only its own slot, so the threads
    // need no lock.
    run(bands, [&](int k) {
        bandIndex = k;
        bandCount = bands;
        parts[static_cast<size_t>(k)] = make();
        // Puts the defaults back, since the thread may be used again; otherwise its next picture
        // would have only one band of rows.
        bandIndex = 0;
        bandCount = 1;
    });
    // Each part holds its own band of rows; the rest of it is blank.
    Image whole = std::move(parts[0]);
    const size_t rowBytes = static_cast<size_t>(whole.width) * 4;
    for (int k = 1; k < bands; ++k) {
        const Image& part = parts[static_cast<size_t>(k)];
        // The same division as in Canvas, so exactly the rows that part painted are copied: for
        // 128 rows in 3 bands, part 1 gives rows 42 to 84.
        const int from = whole.height * k / bands, to = whole.height * (k + 1) / bands;
        // A part of another size is passed over, as its offsets would not match those of the
        // whole.
        if (part.width != whole.width || part.height != whole.height) continue;
        // Offsets are in bytes, four a pixel: at a width of 128 a row takes 512, so row 42 starts
        // at 21504.
        std::copy(part.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(from) * rowBytes),
                  part.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(to) * rowBytes),
                  whole.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(from) * rowBytes));
    }
    return whole;
}

// A white disc that leaves about 1.6 of its 32 pixels free at each side, room for the smoothed
// edge.
Image DotImage() {
    Canvas c(32);
    c.Fill(Circle(0.0f, 0.0f, 0.9f), Rgb(0xffffff));
    return c.ToImage();
}

}  // namespace engine::art
