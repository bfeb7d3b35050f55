#include "platform/window/ProceduralArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::art {

namespace {

constexpr float Pi = 3.14159265f;

// A float canvas over [-1, 1] x [-1, 1], y up, painted with shapes whose edges are smoothed
// over about one pixel.
class Canvas {
public:
    explicit Canvas(int size)
        : size_(size), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size), Color::clear()) {}

    // Paints colour wherever the signed distance (in canvas units, below zero inside) says.
    void Fill(const std::function<float(float, float)>& distance, const Color& colour) {
        const float pixel = 2.0f / static_cast<float>(size_);
        for (int row = 0; row < size_; ++row) {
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

    Image ToImage() const {
        Image image{size_, size_, {}};
        image.rgba.reserve(pixels_.size() * 4);
        for (const Color& c : pixels_) {
            const Color32 b(c);
            image.rgba.insert(image.rgba.end(), {b.r, b.g, b.b, b.a});
        }
        return image;
    }

private:
    static void Over(Color& dst, const Color& src, float alpha) {
        const float outA = alpha + dst.a * (1.0f - alpha);
        if (outA <= 0.0f) return;
        auto mix = [&](float s, float d) { return (s * alpha + d * dst.a * (1.0f - alpha)) / outA; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
    }

    int size_;
    std::vector<Color> pixels_;
};

// Signed distances of the shapes the art is made of.
auto Circle(float cx, float cy, float r) {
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
auto RoundRect(float halfW, float halfH, float radius, float cx = 0.0f, float cy = 0.0f) {
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - (halfW - radius), qy = std::abs(y - cy) - (halfH - radius);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}
auto Ring(float r, float width) {
    return [=](float x, float y) { return std::abs(std::hypot(x, y) - r) - width * 0.5f; };
}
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

Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color Rgb(int hex, float a = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, a};
}

bool Has(const std::string& path, const char* word) { return path.find(word) != std::string::npos; }

}  // namespace

float SpriteBorder(const std::string& path) {
    if (Has(path, "Close") || Has(path, "Hand") || Has(path, "Slot") || Has(path, "Coin") || Has(path, "Heart") ||
        Has(path, "Live") || Has(path, "Star") || Has(path, "Icon"))
        return 0.0f;
    if (Has(path, "Background") || Has(path, "Shadow") || Has(path, "Backdrop") || Has(path, "Strip") ||
        Has(path, "Cover") || Has(path, "Wall"))
        return 0.0f;
    // Rounded panels, buttons and tiles: their corners' radius and the rim inside it.
    return 0.25f;
}

Image SpriteImage(const std::string& path) {
    const bool night = Has(path, "Night") || Has(path, "Dark");
    if (Has(path, "Background")) {
        Canvas c(16);
        c.Fill([](float, float) { return -1.0f; }, night ? Rgb(0x2b2f4a) : Rgb(0xcfe9c4));
        return c.ToImage();
    }
    if (Has(path, "UI/Shadow") || Has(path, "Backdrop") || Has(path, "Strip") || Has(path, "Cover")) {
        // Plain: the image's colour is all there is to it.
        Canvas c(8);
        c.Fill([](float, float) { return -1.0f; }, Rgb(0xffffff));
        return c.ToImage();
    }
    if (Has(path, "Close")) {
        Canvas c(64);
        c.Fill(Circle(0.0f, 0.0f, 0.95f), Rgb(0xc0392b));
        c.Fill(Circle(0.0f, 0.05f, 0.82f), Rgb(0xe74c3c));
        return c.ToImage();
    }
    if (Has(path, "Booster")) {
        Canvas c(96);
        c.Fill(RoundRect(1.0f, 1.0f, 0.3f), Rgb(0x2c5d8f));
        c.Fill(RoundRect(0.9f, 0.86f, 0.26f, 0.0f, 0.06f), Rgb(0x4a90d9));
        return c.ToImage();
    }
    if (Has(path, "Hand")) {
        Canvas c(64);
        c.Fill(Circle(0.0f, -0.2f, 0.55f), Rgb(0xffe0c2));
        c.Fill(RoundRect(0.18f, 0.5f, 0.18f, 0.0f, 0.4f), Rgb(0xffe0c2));
        return c.ToImage();
    }
    if (Has(path, "Shadow")) {
        Canvas c(16);
        c.Fill([](float, float) { return -1.0f; }, Rgb(0x000000, 0.12f));
        return c.ToImage();
    }
    if (Has(path, "Wall")) {
        // Wall tiles meet edge to edge: a hedge round the board.
        Canvas c(64);
        c.Fill([](float, float) { return -1.0f; }, night ? Rgb(0x3e4366) : Rgb(0x7fb36a));
        c.Fill(Circle(-0.45f, 0.4f, 0.3f), night ? Rgb(0x464c72) : Rgb(0x88bd72));
        c.Fill(Circle(0.4f, -0.35f, 0.35f), night ? Rgb(0x464c72) : Rgb(0x88bd72));
        return c.ToImage();
    }
    if (Has(path, "Slot")) {
        Canvas c(96);
        c.Fill(Circle(0.0f, 0.0f, 0.9f), night ? Rgb(0x3c4166, 0.9f) : Rgb(0xffffff, 0.55f));
        c.Fill(Ring(0.85f, 0.08f), night ? Rgb(0x8088c0) : Rgb(0x9cc48a));
        return c.ToImage();
    }
    if (Has(path, "Tile") || Has(path, "Cell")) {
        Canvas c(96);
        c.Fill(RoundRect(0.96f, 0.96f, 0.22f), night ? Rgb(0x3a3f63) : Rgb(0xf4ecd8));
        c.Fill(RoundRect(0.84f, 0.84f, 0.16f), night ? Rgb(0x454b75) : Rgb(0xfbf6ea));
        return c.ToImage();
    }
    if (Has(path, "Button")) {
        Canvas c(96);
        c.Fill(RoundRect(1.0f, 1.0f, 0.35f), Rgb(0x2f7d4f));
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
        Canvas c(64);
        c.Fill(Polygon(5, 0.9f, Pi / 2.0f), Rgb(0xf5c542));
        return c.ToImage();
    }
    if (Has(path, "Icon")) {
        Canvas c(64);
        c.Fill(Circle(0.0f, 0.0f, 0.9f), Rgb(0x3b82c4));
        c.Fill(Circle(0.0f, 0.0f, 0.45f), Rgb(0xffffff));
        return c.ToImage();
    }
    Canvas c(64);
    c.Fill(RoundRect(1.0f, 1.0f, 0.25f), Rgb(0xffffff));
    return c.ToImage();
}

namespace {

struct MeshArt {
    const char* path;
    MeshShape shape;
    // Paints the mesh; tint is the renderer's colour, or the mesh's own where it has none.
    void (*paint)(Canvas&, const Color& tint);
    Color ownColour;
};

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
         c.Fill(Circle(-0.15f, 0.15f, 0.6f), t);
     },
     Rgb(0xffd54a)},
    // A padlock over a locked flower.
    {"Meshes/Lock",
     {{0.0f, 0.0f}, {0.5f, 0.6f}},
     [](Canvas& c, const Color& t) {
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
         c.Fill(RoundRect(0.98f, 0.98f, 0.35f), Shade(t, 0.6f));
         c.Fill(RoundRect(0.86f, 0.86f, 0.3f), t);
         c.Fill(Circle(0.0f, 0.0f, 0.5f), Shade(t, 0.45f));
     },
     Rgb(0x7e8fb8)},
    // A pin that holds a wall or a control.
    {"Meshes/Pin",
     {{0.0f, 0.0f}, {0.6f, 0.6f}},
     [](Canvas& c, const Color& t) {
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
         c.Fill(Circle(0.0f, 0.0f, 0.62f), Shade(t, 0.45f));
     },
     Rgb(0xd0784a)},
    {"Meshes/AirBlower",
     {{0.0f, 0.0f}, {1.2f, 1.2f}},
     [](Canvas& c, const Color& t) {
         c.Fill(Circle(0.0f, 0.0f, 0.95f), Shade(t, 0.6f));
         for (int k = 0; k < 3; ++k) {
             const float a = 2.0f * Pi * static_cast<float>(k) / 3.0f;
             c.Fill(Ellipse(0.4f * std::cos(a), 0.4f * std::sin(a), 0.45f, 0.2f, a + 0.6f), t);
         }
     },
     Rgb(0x9aa7b8)},
};

const MeshArt* FindArt(const std::string& path) {
    for (const MeshArt& m : Meshes)
        if (path == m.path) return &m;
    return nullptr;
}

}  // namespace

std::optional<MeshShape> FindMesh(const std::string& path) {
    const MeshArt* art = FindArt(path);
    if (art == nullptr) return std::nullopt;
    return art->shape;
}

Image MeshImage(const std::string& path, const std::optional<Color>& tint) {
    const MeshArt* art = FindArt(path);
    Canvas c(96);
    if (art != nullptr) art->paint(c, tint ? Color{tint->r, tint->g, tint->b, 1.0f} : art->ownColour);
    return c.ToImage();
}

Image DotImage() {
    Canvas c(32);
    c.Fill(Circle(0.0f, 0.0f, 0.9f), Rgb(0xffffff));
    return c.ToImage();
}

}  // namespace engine::art
