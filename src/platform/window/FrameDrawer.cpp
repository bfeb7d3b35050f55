#include "platform/window/FrameDrawer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Tilemap.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/window/ProceduralArt.h"

namespace engine {

namespace {

// The background where nothing is drawn.
constexpr SDL_Color kClearColour{0xcf, 0xe4, 0xc4, 0xff};
// Texts get a dark rim so that light text reads on light images.
constexpr SDL_Color kTextRim{0x1e, 0x24, 0x2e, 0xff};
// Textures not used for this many frames are let go (texts change all the time).
constexpr std::uint64_t kKeepFrames = 120;
// Sizes of one texture kept at once, and turned copies (one texture shows in many flowers).
constexpr size_t kSizesKept = 8;
constexpr size_t kTurnsKept = 512;
constexpr int kLargestTurned = 512;  // pixels a side; larger quads go through triangles

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Four corners in drawing pixels (y down), clockwise from the top-left of the image.
struct Quad {
    SDL_FPoint p[4];
};

bool IsLive(const Behaviour* b) { return b != nullptr && !b->IsDestroyed() && b->IsActiveAndEnabled(); }

// The alpha the canvas groups at and above the object give it.
float GroupAlpha(const GameObject* object) {
    float alpha = 1.0f;
    for (const GameObject* g = object; g != nullptr; g = g->Parent()) {
        for (const auto& c : g->Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (group == nullptr || group->IsDestroyed() || !group->Enabled()) continue;
            alpha *= group->Alpha();
            if (group->IgnoreParentGroups()) return alpha;
        }
    }
    return alpha;
}

// A run of text in one colour.
struct Run {
    std::string text;
    Color colour;
};

std::optional<Color> NamedColour(const std::string& value) {
    if (auto c = ColorUtility::TryParseHtmlString(value)) return c;
    return std::nullopt;
}

// Splits rich text into coloured runs, dropping the tags it does not draw (bold, size, ...).
std::vector<Run> ParseRichText(const std::string& text, const Color& base, bool rich) {
    std::vector<Run> runs;
    if (!rich) {
        runs.push_back({text, base});
        return runs;
    }
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, stack.back()});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                if (tag.rfind("color=", 0) == 0) {
                    std::string value = tag.substr(6);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                        value = value.substr(1, value.size() - 2);
                    flush();
                    Color c = NamedColour(value).value_or(stack.back());
                    c.a *= base.a;
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
                const std::string name = tag.substr(tag[0] == '/' ? 1 : 0, tag.find('=') == std::string::npos
                                                                               ? std::string::npos
                                                                               : tag.find('=') - (tag[0] == '/' ? 1 : 0));
                if (name == "b" || name == "i" || name == "size" || name == "u" || name == "s") {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += text[i++];
    }
    flush();
    return runs;
}

}  // namespace

struct FrameDrawer::Impl {
    struct Cached {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t used = 0;
        long long version = -1;  // painted textures: the pixels it was made from
        std::vector<std::uint8_t> rgba;  // kept for the copies made to size
        // Copies at the sizes drawn (and mirrored as drawn): SDL's software copy is fast only unscaled.
        std::unordered_map<std::uint64_t, SDL_Texture*> sized;
        // Copies turned as drawn (their corners to a quarter pixel), for the same reason.
        std::map<std::array<int, 6>, SDL_Texture*> turned;

        void Release() {
            SDL_DestroyTexture(texture);
            DropSized();
        }
        void DropSized() {
            for (auto& [key, t] : sized) SDL_DestroyTexture(t);
            sized.clear();
            DropTurned();
        }
        void DropTurned() {
            for (auto& [key, t] : turned) SDL_DestroyTexture(t);
            turned.clear();
        }
    };
    struct WorldItem {
        int order;
        float depth;
        size_t sequence;
        std::function<void()> draw;
    };

    SDL_Renderer* renderer;
    std::unordered_map<std::string, Cached> textures;
    std::unordered_map<int, Cached> painted;  // by the texture's instance id: never reused
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<int, TTF_Font*> rimFonts;
    bool ttfReady = false;
    bool fontMissing = false;
    std::uint64_t frame = 0;
    int width = 0, height = 0;

    explicit Impl(SDL_Renderer* r) : renderer(r) {
        if (TTF_WasInit() > 0 || TTF_Init() == 0) ttfReady = true;
    }
    ~Impl() {
        for (auto& [key, c] : textures) c.Release();
        for (auto& [key, c] : painted) c.Release();
        for (auto& [size, f] : fonts) TTF_CloseFont(f);
        for (auto& [size, f] : rimFonts) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    // ---- textures ----

    // Textures in the offscreen surface's own layout (ARGB words): SDL blends those on its fast path.
    SDL_Texture* Upload(const std::uint8_t* rgba, int w, int h) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t == nullptr) return nullptr;
        std::vector<std::uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = (static_cast<std::uint32_t>(rgba[i * 4 + 3]) << 24) | (static_cast<std::uint32_t>(rgba[i * 4]) << 16) |
                      (static_cast<std::uint32_t>(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
        SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
        // Alpha everywhere: art edges are soft.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    template <class Make>
    Cached* Art(const std::string& key, Make make) {
        auto it = textures.find(key);
        if (it == textures.end()) {
            art::Image image = make();
            Cached c;
            c.texture = Upload(image.rgba.data(), image.width, image.height);
            c.width = image.width;
            c.height = image.height;
            c.rgba = std::move(image.rgba);
            it = textures.emplace(key, std::move(c)).first;
        }
        it->second.used = frame;
        return it->second.texture ? &it->second : nullptr;
    }

    Cached* SpriteTexture(const Sprite& sprite) {
        const std::string& path = sprite.path.empty() ? sprite.name : sprite.path;
        return Art("sprite:" + path, [&] { return art::SpriteImage(path); });
    }

    // A painted texture, uploaded again whenever its pixels were applied or changed.
    Cached* PaintedTexture(const Texture2D& texture) {
        Cached& c = painted[texture.InstanceId()];
        const long long version = texture.IsDirty() ? -2 - static_cast<long long>(frame) : texture.ApplyCount();
        if (c.texture == nullptr || c.version != version) {
            std::vector<std::uint8_t> rgba(static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()) * 4);
            const auto& pixels = texture.GetPixels();
            for (int y = 0; y < texture.height(); ++y)
                for (int x = 0; x < texture.width(); ++x) {
                    const Color32 b(pixels[static_cast<size_t>(y) * static_cast<size_t>(texture.width()) + static_cast<size_t>(x)]);
                    std::uint8_t* d = &rgba[(static_cast<size_t>(texture.height() - 1 - y) * static_cast<size_t>(texture.width()) +
                                             static_cast<size_t>(x)) * 4];
                    d[0] = b.r, d[1] = b.g, d[2] = b.b, d[3] = b.a;
                }
            c.DropSized();
            // Small (the picture is 32 x 32): made again rather than updated in place.
            if (c.texture != nullptr) SDL_DestroyTexture(c.texture);
            c.texture = Upload(rgba.data(), texture.width(), texture.height());
            c.width = texture.width();
            c.height = texture.height();
            c.version = version;
            c.rgba = std::move(rgba);
        }
        c.used = frame;
        return c.texture ? &c : nullptr;
    }

    void ForgetUnused() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.used > kKeepFrames) {
                it->second.Release();
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = painted.begin(); it != painted.end();) {
            if (frame - it->second.used > kKeepFrames) {
                it->second.Release();
                it = painted.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- quads ----

    // The texture resampled to w x h pixels, turned over as asked, made once from its pixels.
    SDL_Texture* Sized(Cached& c, int w, int h, bool across, bool upsideDown) {
        if (c.rgba.empty() || w < 1 || h < 1 || w > 4096 || h > 4096) return nullptr;
        const std::uint64_t key = (static_cast<std::uint64_t>(w) << 20) | (static_cast<std::uint64_t>(h) << 2) |
                                  (across ? 1u : 0u) | (upsideDown ? 2u : 0u);
        if (auto it = c.sized.find(key); it != c.sized.end()) return it->second;
        // A sprite that grows or shrinks leaves a trail of sizes: keep only a few.
        if (c.sized.size() >= kSizesKept) c.DropSized();
        std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            const int yy = upsideDown ? h - 1 - y : y;
            const float fy = (static_cast<float>(yy) + 0.5f) * static_cast<float>(c.height) / static_cast<float>(h) - 0.5f;
            for (int x = 0; x < w; ++x) {
                const int xx = across ? w - 1 - x : x;
                const float fx = (static_cast<float>(xx) + 0.5f) * static_cast<float>(c.width) / static_cast<float>(w) - 0.5f;
                Sample(c, fx, fy, &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]);
            }
        }
        SDL_Texture* t = Upload(out.data(), w, h);
        if (t != nullptr) c.sized.emplace(key, t);
        return t;
    }

    // The texture as the parallelogram p0, p1 (across the top), p3 (down the left side) shows it:
    // a copy the size of its bounding box with each pixel sampled back into the texture.
    bool DrawTurned(Cached& c, const Quad& q, SDL_Color colour) {
        const float minX = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float minY = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const float maxX = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float maxY = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const int x0 = static_cast<int>(std::floor(minX)), y0 = static_cast<int>(std::floor(minY));
        const int w = static_cast<int>(std::ceil(maxX)) - x0, h = static_cast<int>(std::ceil(maxY)) - y0;
        if (c.rgba.empty() || w < 1 || h < 1 || w > kLargestTurned || h > kLargestTurned) return false;
        const auto quarter = [](float v) { return static_cast<int>(std::lround(v * 4.0f)); };
        const std::array<int, 6> key = {quarter(q.p[0].x - static_cast<float>(x0)), quarter(q.p[0].y - static_cast<float>(y0)),
                                        quarter(q.p[1].x - q.p[0].x), quarter(q.p[1].y - q.p[0].y),
                                        quarter(q.p[3].x - q.p[0].x), quarter(q.p[3].y - q.p[0].y)};
        SDL_Texture* t = nullptr;
        if (auto it = c.turned.find(key); it != c.turned.end()) {
            t = it->second;
        } else {
            if (c.turned.size() >= kTurnsKept) c.DropTurned();
            const float ox = static_cast<float>(key[0]) / 4.0f, oy = static_cast<float>(key[1]) / 4.0f;
            const float ax = static_cast<float>(key[2]) / 4.0f, ay = static_cast<float>(key[3]) / 4.0f;
            const float bx = static_cast<float>(key[4]) / 4.0f, by = static_cast<float>(key[5]) / 4.0f;
            const float det = ax * by - ay * bx;
            if (std::abs(det) < 1e-3f) return true;  // edge on: nothing shows
            std::vector<std::uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float px = static_cast<float>(x) + 0.5f - ox, py = static_cast<float>(y) + 0.5f - oy;
                    const float u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
                    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) continue;
                    Sample(c, u * static_cast<float>(c.width) - 0.5f, v * static_cast<float>(c.height) - 0.5f,
                           &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4]);
                }
            t = Upload(out.data(), w, h);
            if (t == nullptr) return false;
            c.turned.emplace(key, t);
        }
        SDL_SetTextureColorMod(t, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(t, colour.a);
        const SDL_Rect dst{x0, y0, w, h};
        SDL_RenderCopy(renderer, t, nullptr, &dst);
        return true;
    }

    // Bilinear, colour weighted by alpha so that clear texels lend no colour to the edges.
    static void Sample(const Cached& c, float fx, float fy, std::uint8_t* d) {
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        const auto texel = [&](int x, int y, int ch) {
            x = std::clamp(x, 0, c.width - 1);
            y = std::clamp(y, 0, c.height - 1);
            return static_cast<float>(c.rgba[(static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)) * 4 +
                                             static_cast<size_t>(ch)]);
        };
        float a = 0.0f, rgb[3] = {0.0f, 0.0f, 0.0f};
        const int xs[2] = {x0, x0 + 1}, ys[2] = {y0, y0 + 1};
        const float wx[2] = {1.0f - tx, tx}, wy[2] = {1.0f - ty, ty};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const float k = wx[i] * wy[j], ta = texel(xs[i], ys[j], 3) * k;
                a += ta;
                for (int ch = 0; ch < 3; ++ch) rgb[ch] += texel(xs[i], ys[j], ch) * ta;
            }
        for (int ch = 0; ch < 3; ++ch) d[ch] = a > 0.0f ? static_cast<std::uint8_t>(std::clamp(std::lround(rgb[ch] / a), 0L, 255L)) : 0;
        d[3] = static_cast<std::uint8_t>(std::clamp(std::lround(a), 0L, 255L));
    }

    // Draws the texture (or a plain colour without one) over the quad. An upright quad is a
    // straight copy (much the cheaper in software; a mirrored one copies a mirrored texture),
    // anything turned or skewed goes through triangles.
    void DrawQuad(Cached* c, const Quad& q, SDL_Color colour, const SDL_FRect* source = nullptr) {
        if (colour.a == 0) return;
        SDL_Texture* texture = c ? c->texture : nullptr;
        const int texW = c ? c->width : 1, texH = c ? c->height : 1;
        const bool upright = std::abs(q.p[0].y - q.p[1].y) < 0.5f && std::abs(q.p[0].x - q.p[3].x) < 0.5f &&
                             std::abs(q.p[2].y - q.p[3].y) < 0.5f && std::abs(q.p[1].x - q.p[2].x) < 0.5f;
        const bool across = q.p[1].x < q.p[0].x, upsideDown = q.p[3].y < q.p[0].y;
        if (upright) {
            const float left = std::min(q.p[0].x, q.p[1].x), top = std::min(q.p[0].y, q.p[3].y);
            const SDL_Rect dst{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                               static_cast<int>(std::lround(left + std::abs(q.p[1].x - q.p[0].x))) - static_cast<int>(std::lround(left)),
                               static_cast<int>(std::lround(top + std::abs(q.p[3].y - q.p[0].y))) - static_cast<int>(std::lround(top))};
            if (dst.w <= 0 || dst.h <= 0) return;
            if (c == nullptr) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
                SDL_RenderFillRect(renderer, &dst);
                return;
            }
            SDL_Rect src;
            if (source) src = {static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->w),
                               static_cast<int>(source->h)};
            const bool asIs = source != nullptr ? !(across || upsideDown) : (!(across || upsideDown) && dst.w == c->width && dst.h == c->height);
            if (!asIs && source == nullptr) texture = Sized(*c, dst.w, dst.h, across, upsideDown);
            if (texture != nullptr && (asIs || source == nullptr)) {
                SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
                SDL_SetTextureAlphaMod(texture, colour.a);
                SDL_RenderCopy(renderer, texture, source ? &src : nullptr, &dst);
                return;
            }
        }
        if (c != nullptr && source == nullptr && DrawTurned(*c, q, colour)) return;
        texture = c ? c->texture : nullptr;
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        if (source) {
            u0 = source->x / static_cast<float>(texW);
            v0 = source->y / static_cast<float>(texH);
            u1 = (source->x + source->w) / static_cast<float>(texW);
            v1 = (source->y + source->h) / static_cast<float>(texH);
        }
        const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {q.p[i], colour, uv[i]};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 6);
    }

    SDL_FPoint ToPixels(Vector3 screen) const { return {screen.x, static_cast<float>(height) - screen.y}; }

    // ---- the world ----

    // The corners of a rectangle of an object's local plane, seen through the camera. `xz`
    // lays it on the local X-Z plane (top of the image towards +Z), else on X-Y (top towards +Y).
    Quad Project(const Camera& camera, const Transform& t, Vector2 centre, Vector2 size, bool xz) const {
        const float hx = size.x * 0.5f, hy = size.y * 0.5f;
        const Vector2 corners[4] = {{centre.x - hx, centre.y + hy}, {centre.x + hx, centre.y + hy},
                                    {centre.x + hx, centre.y - hy}, {centre.x - hx, centre.y - hy}};
        Quad q;
        for (int i = 0; i < 4; ++i) {
            const Vector3 local = xz ? Vector3{corners[i].x, 0.0f, corners[i].y} : Vector3{corners[i].x, corners[i].y, 0.0f};
            q.p[i] = ToPixels(camera.WorldToScreenPoint(t.TransformPoint(local)));
        }
        return q;
    }

    float Depth(const Camera& camera, Vector3 world) const { return camera.WorldToViewportPoint(world).z; }

    // Pixels per world unit at the camera's focus (orthographic cameras: the same everywhere).
    float PixelsPerUnit(const Camera& camera) const {
        const float halfH = camera.Orthographic() ? camera.OrthographicSize() : 5.0f;
        return halfH > 0.0f ? static_cast<float>(height) / (2.0f * halfH) : 1.0f;
    }

    void CollectWorld(const Camera& camera, std::vector<WorldItem>& items) {
        size_t sequence = 0;
        for (Behaviour* b : Behaviour::All()) {
            if (!IsLive(b)) continue;
            GameObject* go = b->gameObject();
            if (go == nullptr) continue;
            Transform* t = go->transform();
            const float depth = Depth(camera, t->Position());
            if (auto* sprite = dynamic_cast<SpriteRenderer*>(b)) {
                if (auto* paintable = go->GetComponent<PaintableSpriteTexture>(); paintable && paintable->Texture()) {
                    items.push_back({sprite->SortingOrder(), depth, sequence++, [this, &camera, t, paintable, sprite] {
                                         const Rect r = paintable->LocalRect();
                                         const Quad q = Project(camera, *t, r.center(), r.size(), false);
                                         // The canvas the picture is painted on shows before any paint.
                                         DrawQuad(nullptr, q, {0xff, 0xff, 0xff, 0x50});
                                         if (Cached* c = PaintedTexture(*paintable->Texture()))
                                             DrawQuad(c, q, ToSdl(sprite->GetColor()));
                                     }});
                    continue;
                }
                const auto& s = sprite->GetSprite();
                if (!s) continue;
                items.push_back({sprite->SortingOrder(), depth, sequence++, [this, &camera, t, sprite] {
                                     const auto& spr = sprite->GetSprite();
                                     if (!spr) return;
                                     const Vector2 size = spr->WorldSize();
                                     const Vector2 centre{(0.5f - spr->pivot.x) * size.x, (0.5f - spr->pivot.y) * size.y};
                                     if (Cached* c = SpriteTexture(*spr))
                                         DrawQuad(c, Project(camera, *t, centre, size, false), ToSdl(sprite->GetColor()));
                                 }});
            } else if (auto* mesh = dynamic_cast<Renderer*>(b)) {
                const MeshFilter* filter = go->GetComponent<MeshFilter>();
                if (filter == nullptr) continue;
                const auto shape = art::FindMesh(filter->Mesh());
                if (!shape) continue;
                items.push_back({0, depth, sequence++, [this, &camera, t, mesh, filter, shape] {
                                     static const int baseColour = Shader::PropertyToID("_BaseColor");
                                     static const int mainColour = Shader::PropertyToID("_Color");
                                     std::optional<Color> tint = mesh->ResolvedColor(baseColour);
                                     if (!tint) tint = mesh->ResolvedColor(mainColour);
                                     std::string key = "mesh:" + filter->Mesh();
                                     if (tint) {
                                         const SDL_Color c = ToSdl(*tint);
                                         key += ":" + std::to_string((c.r << 16) | (c.g << 8) | c.b);
                                     }
                                     const Uint8 alpha = tint ? Byte(tint->a) : 0xff;
                                     if (Cached* c = Art(key, [&] { return art::MeshImage(filter->Mesh(), tint); }))
                                         DrawQuad(c, Project(camera, *t, shape->centre, shape->size, true),
                                                  {0xff, 0xff, 0xff, alpha});
                                 }});
            } else if (auto* map = dynamic_cast<Tilemap*>(b)) {
                for (const Vector3Int& p : map->TilePositions()) {
                    const auto tile = map->GetTile(p);
                    if (!tile || !tile->sprite) continue;
                    const Vector3 world = map->GetCellCenterWorld(p);
                    // Tile maps lie under the sprites and meshes.
                    items.push_back({-1, Depth(camera, world), sequence++, [this, &camera, t, tile, p] {
                                         if (Cached* c = SpriteTexture(*tile->sprite))
                                             DrawQuad(c,
                                                      Project(camera, *t, {static_cast<float>(p.x), static_cast<float>(p.y)},
                                                              {1.0f, 1.0f}, true),
                                                      {0xff, 0xff, 0xff, 0xff});
                                     }});
                }
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(b)) {
                if (particles->ParticleCount() == 0) continue;
                items.push_back({0, depth, sequence++, [this, &camera, particles] { DrawParticles(camera, *particles); }});
            } else if (auto* text = dynamic_cast<Text*>(b)) {
                if (text->GetCanvas() != nullptr || text->GetText().empty()) continue;
                items.push_back({1, depth, sequence++, [this, &camera, t, text] {
                                     const SDL_FPoint at = ToPixels(camera.WorldToScreenPoint(t->Position()));
                                     const float px = text->FontSize() * 0.01f * PixelsPerUnit(camera);
                                     const float w = px * 8.0f;
                                     DrawText(*text, {at.x - w / 2.0f, at.y - px, w, 2.0f * px}, px, 1.0f);
                                 }});
            }
        }
    }

    void DrawParticles(const Camera& camera, const ParticleSystem& system) {
        Cached* dot = Art("dot", [] { return art::DotImage(); });
        if (dot == nullptr) return;
        const float ppu = PixelsPerUnit(camera);
        for (const auto& p : system.Particles()) {
            const SDL_FPoint c = ToPixels(camera.WorldToScreenPoint(p.position));
            const float r = std::max(1.0f, p.startSize * 0.5f * ppu);
            Color colour = system.CurrentColor(p);
            if (p.lifetime > 0.0f) colour.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
            const Quad q{{{c.x - r, c.y - r}, {c.x + r, c.y - r}, {c.x + r, c.y + r}, {c.x - r, c.y + r}}};
            DrawQuad(dot, q, ToSdl(colour));
        }
    }

    void DrawWorld() {
        std::vector<Camera*> cameras;
        for (Behaviour* b : Behaviour::All())
            if (auto* c = dynamic_cast<Camera*>(b); c && IsLive(c)) cameras.push_back(c);
        for (Camera* camera : cameras) {
            std::vector<WorldItem> items;
            CollectWorld(*camera, items);
            std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
                if (a.order != b.order) return a.order < b.order;
                if (a.depth != b.depth) return a.depth > b.depth;
                return a.sequence < b.sequence;
            });
            for (const WorldItem& item : items) item.draw();
        }
    }

    // ---- canvases ----

    // The screen quad of a UI element's rectangle on its root canvas.
    bool UIQuad(const Canvas& root, const RectTransform& rt, Quad& q) const {
        Vector3 corners[4];
        rt.GetWorldCorners(corners);  // lower-left, upper-left, upper-right, lower-right
        Camera* camera = root.WorldCamera();
        const bool overlay = root.GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                             (root.GetRenderMode() == RenderMode::ScreenSpaceCamera && camera == nullptr);
        if (!overlay && camera == nullptr) camera = Camera::Main();
        if (!overlay && camera == nullptr) return false;
        const int order[4] = {1, 2, 3, 0};  // top-left first, clockwise
        for (int i = 0; i < 4; ++i) {
            const Vector3 c = corners[order[i]];
            q.p[i] = ToPixels(overlay ? c : camera->WorldToScreenPoint(c));
        }
        return true;
    }

    void DrawImage(const Image& image, const Quad& quad, float alpha) {
        Color colour = image.GetColor();
        colour.a *= alpha;
        Quad q = quad;
        SDL_FRect source{0, 0, 0, 0};
        const SDL_FRect* sourcePtr = nullptr;
        const Sprite* sprite = image.GetSprite().get();
        Cached* c = nullptr;
        if (sprite != nullptr) {
            c = SpriteTexture(*sprite);
        } else if (image.GetComponent<Selectable>() != nullptr) {
            // A button without art of its own still looks like one.
            c = Art("sprite:UI/Button", [] { return art::SpriteImage("UI/Button"); });
        }
        if (image.ImageType() == Image::Type::Filled && image.FillAmount() < 1.0f) {
            const float f = image.FillAmount();
            q.p[1].x = q.p[0].x + (q.p[1].x - q.p[0].x) * f;
            q.p[1].y = q.p[0].y + (q.p[1].y - q.p[0].y) * f;
            q.p[2].x = q.p[3].x + (q.p[2].x - q.p[3].x) * f;
            q.p[2].y = q.p[3].y + (q.p[2].y - q.p[3].y) * f;
            if (c != nullptr) {
                source = {0.0f, 0.0f, std::max(1.0f, static_cast<float>(c->width) * f), static_cast<float>(c->height)};
                sourcePtr = &source;
            }
        }
        DrawQuad(c, q, ToSdl(colour), sourcePtr);
    }

    void DrawCanvases() {
        std::vector<Canvas*> roots;
        for (Canvas* c : SceneManager::FindObjectsOfType<Canvas>())
            if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
        std::stable_sort(roots.begin(), roots.end(),
                         [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
        for (Canvas* root : roots) {
            for (Graphic* g : root->gameObject()->GetComponentsInChildren<Graphic>()) {
                if (!IsLive(g)) continue;
                auto* rt = dynamic_cast<RectTransform*>(g->transform());
                if (rt == nullptr) continue;
                Quad q;
                if (!UIQuad(*root, *rt, q)) continue;
                const float alpha = GroupAlpha(g->gameObject());
                if (alpha <= 0.0f) continue;
                if (auto* image = dynamic_cast<Image*>(g)) {
                    DrawImage(*image, q, alpha);
                } else if (auto* text = dynamic_cast<Text*>(g)) {
                    const Rect local = rt->LocalRect();
                    const float across = std::hypot(q.p[1].x - q.p[0].x, q.p[1].y - q.p[0].y);
                    const float scale = local.width > 0.0f ? across / local.width : 1.0f;
                    const float left = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
                    const float top = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
                    const float right = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
                    const float bottom = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
                    DrawText(*text, {left, top, right - left, bottom - top}, text->FontSize() * scale, alpha);
                }
            }
        }
    }

    // ---- text ----

    TTF_Font* Font(int px, bool rim) {
        if (!ttfReady || fontMissing) return nullptr;
        px = std::clamp(px, 4, 400);
        auto& table = rim ? rimFonts : fonts;
        auto it = table.find(px);
        if (it != table.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(FontPath, px);
        if (f == nullptr) {
            fontMissing = true;
            Console::LogWarning(std::string("Texts are not drawn: no font at ") + FontPath);
            return nullptr;
        }
        if (rim) TTF_SetFontOutline(f, RimWidth(px));
        table.emplace(px, f);
        return f;
    }
    static int RimWidth(int px) { return std::max(1, px / 14); }

    // A run of text as a texture: the dark rim with the letters over it.
    Cached* TextTexture(const std::string& text, int px, SDL_Color colour) {
        const std::string key = "text:" + std::to_string(px) + ":" +
                                std::to_string((colour.r << 16) | (colour.g << 8) | colour.b) + ":" + text;
        auto it = textures.find(key);
        if (it != textures.end()) {
            it->second.used = frame;
            return &it->second;
        }
        TTF_Font* font = Font(px, false);
        TTF_Font* rimFont = Font(px, true);
        if (font == nullptr || rimFont == nullptr) return nullptr;
        SDL_Surface* rim = TTF_RenderUTF8_Blended(rimFont, text.c_str(), kTextRim);
        SDL_Surface* fill = TTF_RenderUTF8_Blended(font, text.c_str(), {colour.r, colour.g, colour.b, 0xff});
        Cached c;
        if (rim != nullptr && fill != nullptr) {
            SDL_Rect at{RimWidth(px), RimWidth(px), fill->w, fill->h};
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(fill, nullptr, rim, &at);
            c.texture = SDL_CreateTextureFromSurface(renderer, rim);
            c.width = rim->w;
            c.height = rim->h;
            if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        }
        SDL_FreeSurface(rim);
        SDL_FreeSurface(fill);
        c.used = frame;
        return &textures.emplace(key, c).first->second;
    }

    int TextWidth(const std::string& s, int px) {
        TTF_Font* f = Font(px, false);
        int w = 0, h = 0;
        if (f != nullptr && !s.empty()) TTF_SizeUTF8(f, s.c_str(), &w, &h);
        return w;
    }

    // Lays the text out in the box (pixels, y down): words wrapped to the width, lines placed
    // by the alignment.
    void DrawText(const Text& text, SDL_FRect box, float fontPixels, float alpha) {
        DrawText(text.GetText(), text.GetColor(), text.RichText(), text.Alignment(), box, fontPixels, alpha);
    }
    void DrawText(const std::string& content, Color base, bool rich, TextAnchor alignment, SDL_FRect box,
                  float fontPixels, float alpha) {
        int px = static_cast<int>(std::lround(fontPixels));
        if (px < 4 || content.empty()) return;
        const std::vector<Run> runs = ParseRichText(content, base, rich);
        // A word wider than the box shrinks the whole text until it fits.
        int widest = 0;
        for (const Run& run : runs) {
            size_t i = 0;
            while (i < run.text.size()) {
                size_t end = run.text.find_first_of(" \n", i);
                if (end == std::string::npos) end = run.text.size();
                widest = std::max(widest, TextWidth(run.text.substr(i, end - i), px));
                i = end + 1;
            }
        }
        if (box.w > 0.0f && static_cast<float>(widest) > box.w)
            px = std::max(4, static_cast<int>(static_cast<float>(px) * box.w / static_cast<float>(widest)));
        base.a *= alpha;
        if (base.a <= 0.0f) return;
        struct Piece {
            std::string text;
            Color colour;
            int width;
        };
        std::vector<std::vector<Piece>> lines(1);
        std::vector<int> lineWidths(1, 0);
        const int spaceWidth = TextWidth(" ", px);
        for (const Run& run : runs) {
            size_t i = 0;
            while (i <= run.text.size()) {
                size_t end = run.text.find_first_of(" \n", i);
                if (end == std::string::npos) end = run.text.size();
                const std::string word = run.text.substr(i, end - i);
                const int w = TextWidth(word, px);
                auto& line = lines.back();
                const bool startsLine = line.empty();
                if (!startsLine && lineWidths.back() + w > static_cast<int>(box.w) && !word.empty()) {
                    lines.emplace_back();
                    lineWidths.push_back(0);
                }
                if (!word.empty()) {
                    lines.back().push_back({word, run.colour, w});
                    lineWidths.back() += w;
                }
                if (end < run.text.size() && run.text[end] == '\n') {
                    lines.emplace_back();
                    lineWidths.push_back(0);
                } else if (end < run.text.size()) {
                    lines.back().push_back({" ", run.colour, spaceWidth});
                    lineWidths.back() += spaceWidth;
                }
                i = end + 1;
            }
        }
        TTF_Font* font = Font(px, false);
        if (font == nullptr) return;
        const int lineHeight = TTF_FontLineSkip(font);
        const float total = static_cast<float>(lineHeight) * static_cast<float>(lines.size());
        const int anchor = static_cast<int>(alignment);
        const int column = anchor % 3, row = anchor / 3;
        float y = box.y + (row == 0 ? 0.0f : row == 1 ? (box.h - total) / 2.0f : box.h - total);
        const int rim = RimWidth(px);
        for (size_t l = 0; l < lines.size(); ++l) {
            // Trailing spaces do not count for the alignment.
            auto& line = lines[l];
            int lineWidth = lineWidths[l];
            while (!line.empty() && line.back().text == " ") {
                lineWidth -= line.back().width;
                line.pop_back();
            }
            float x = box.x + (column == 0 ? 0.0f : column == 1 ? (box.w - static_cast<float>(lineWidth)) / 2.0f
                                                                : box.w - static_cast<float>(lineWidth));
            // Pieces of one colour side by side are drawn as one.
            for (size_t k = 0; k < line.size();) {
                std::string joined;
                const Color colour = line[k].colour;
                int w = 0;
                while (k < line.size() && line[k].colour == colour) {
                    joined += line[k].text;
                    w += line[k].width;
                    ++k;
                }
                const SDL_Color c = ToSdl(colour);
                if (Cached* t = TextTexture(joined, px, c); t && t->texture) {
                    SDL_SetTextureAlphaMod(t->texture, c.a);
                    SDL_SetTextureColorMod(t->texture, 0xff, 0xff, 0xff);
                    const SDL_FRect dst{std::round(x) - static_cast<float>(rim), std::round(y) - static_cast<float>(rim),
                                        static_cast<float>(t->width), static_cast<float>(t->height)};
                    SDL_RenderCopyF(renderer, t->texture, nullptr, &dst);
                }
                x += static_cast<float>(w);
            }
            y += static_cast<float>(lineHeight);
        }
    }
};

FrameDrawer::FrameDrawer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
FrameDrawer::~FrameDrawer() = default;

bool FrameDrawer::HasFont() const { return impl_->Font(20, false) != nullptr; }

void FrameDrawer::Draw() {
    Impl& d = *impl_;
    ++d.frame;
    d.width = Screen::Width();
    d.height = Screen::Height();
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, kClearColour.r, kClearColour.g, kClearColour.b, kClearColour.a);
    SDL_RenderClear(d.renderer);
    d.DrawWorld();
    d.DrawCanvases();
    d.ForgetUnused();
}

void FrameDrawer::DrawOverlay(const std::string& text) {
    Impl& d = *impl_;
    const float px = std::max(14.0f, static_cast<float>(d.height) / 60.0f);
    d.DrawText(text, Color::white(), false, TextAnchor::UpperLeft, {8.0f, 8.0f, static_cast<float>(d.width), px * 2.0f},
               px, 1.0f);
}

}  // namespace engine
