/*
 * Paints decals into a texture texel by texel on the CPU. A paint call finds a paintable whose
 * rectangle holds the world point, turns that point into a texel and hands both to the stamp,
 * which blends the decal in around it. Until a paintable has been set up it has no texture, so no
 * point hits it and stamping does nothing.
 */
#include "platform/paint/Paint2D.h"

#include <cmath>

#include "platform/core/DrawChanges.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneManager.h"

namespace engine {

// Made on the first call and shared by every caller after, hence const.
std::shared_ptr<const Texture2D> PaintDecal2D::Dot() {
    static const std::shared_ptr<const Texture2D> dot = [] {
        auto t = std::make_shared<Texture2D>(1, 1, "Dot");
        t->SetPixel(0, 0, Color::white());
        t->Apply();
        return t;
    }();
    return dot;
}

void PaintableSpriteTexture::Setup(int width, int height, Rect localRect) {
    texture_ = std::make_shared<Texture2D>(width, height, "Paintable");
    localRect_ = localRect;
    DrawChanges::Bump(this);
}

void PaintableSpriteTexture::ClearTexture() {
    if (!texture_) return;
    texture_->Clear(Color::clear());
    texture_->Apply();
}

std::shared_ptr<Texture2D> PaintableSpriteTexture::GetReadableCopy() const {
    return texture_ ? texture_->Copy() : nullptr;
}

// Local z is ignored, so a point in front of or behind the plane still hits. With the rectangle
// {-2, -2, 4, 4} and 32 texels a side, local x 0 gives u 0.5 and texel 16. The far edges are
// outside, and x and y are written only on success.
bool PaintableSpriteTexture::WorldToTexel(Vector3 world, int& x, int& y) const {
    if (!texture_ || localRect_.width <= 0.0f || localRect_.height <= 0.0f || transform() == nullptr) return false;
    const Vector3 local = transform()->InverseTransformPoint(world);
    const float u = (local.x - localRect_.x) / localRect_.width;
    const float v = (local.y - localRect_.y) / localRect_.height;
    if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) return false;
    x = Mathf::Clamp(static_cast<int>(std::floor(u * static_cast<float>(texture_->width()))), 0, texture_->width() - 1);
    y = Mathf::Clamp(static_cast<int>(std::floor(v * static_cast<float>(texture_->height()))), 0,
                     texture_->height() - 1);
    return true;
}

namespace {
Color Blend(const Color& dst, const Color& src, float alpha, PaintBlendMode mode) {
    switch (mode) {
        case PaintBlendMode::Replace: return {src.r, src.g, src.b, alpha};
        case PaintBlendMode::Additive:
            return {Mathf::Clamp01(dst.r + src.r * alpha), Mathf::Clamp01(dst.g + src.g * alpha),
                    Mathf::Clamp01(dst.b + src.b * alpha), Mathf::Max(dst.a, alpha)};
        case PaintBlendMode::AlphaBlend:
        default: {
            // Colours are stored without alpha multiplied in, so the mix is divided by the new
            // alpha. A stamp of alpha 0.5 on a clear texel gives outA 0.5 and its full colour, not
            // one darkened towards the clear texel's.
            const float outA = alpha + dst.a * (1.0f - alpha);
            if (outA <= 0.0f) return Color::clear();
            auto mix = [&](float s, float d) { return (s * alpha + d * dst.a * (1.0f - alpha)) / outA; };
            return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
        }
    }
}
}  // namespace

// Walks the target's texels and looks each one up in the mask, not the other way round, so a
// turned decal leaves no holes.
void PaintableSpriteTexture::Stamp(const PaintDecal2D& decal, int x, int y, float turnDegrees) {
    if (!texture_) return;
    const std::shared_ptr<const Texture2D> mask = decal.texture ? decal.texture : PaintDecal2D::Dot();
    const int mw = mask->width(), mh = mask->height();
    if (mw == 0 || mh == 0) return;
    const float rad = -turnDegrees * Mathf::Deg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    // Half the mask's diagonal, rounded up, covers it at any turn: a 3 x 4 mask has diagonal 5, so
    // reach is 3.
    const int reach = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(mw * mw + mh * mh)) * 0.5f));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= texture_->width() || ty >= texture_->height()) continue;
            // The mask texel under this target texel, the decal turned about its centre.
            const float fx = c * static_cast<float>(dx) - s * static_cast<float>(dy);
            const float fy = s * static_cast<float>(dx) + c * static_cast<float>(dy);
            // Adding half the size moves the origin from the mask's centre to its corner. For a 1
            // x 1 mask, offset 0 gives texel 0 while -1 and 1 fall outside, so just the hit texel
            // is painted.
            const int mx = static_cast<int>(std::floor(fx + static_cast<float>(mw) * 0.5f));
            const int my = static_cast<int>(std::floor(fy + static_cast<float>(mh) * 0.5f));
            if (mx < 0 || my < 0 || mx >= mw || my >= mh) continue;
            const float alpha = mask->GetPixel(mx, my).a * decal.color.a * Mathf::Clamp01(decal.opacity);
            // Without this skip, Replace would wipe the texels under the mask's empty parts.
            if (alpha <= 0.0f) continue;
            texture_->SetPixel(tx, ty, Blend(texture_->GetPixel(tx, ty), decal.color, alpha, decal.blendMode));
        }
    }
    ++stamps_;
}

bool HitCache::Paint(const PaintDecal2D& decal, Vector3 worldPosition, const Quaternion& rotation, bool preview,
                     int /*priority*/, float /*pressure*/) {
    PaintableSpriteTexture* target = nullptr;
    int x = 0, y = 0;
    // The last paintable keeps the hit while it is active and under the point, even where another
    // overlaps it; otherwise the first match in the search wins.
    if (PaintableSpriteTexture* last = last_.Get();
        last && last->IsActiveAndEnabled() && last->WorldToTexel(worldPosition, x, y)) {
        target = last;
    } else {
        for (PaintableSpriteTexture* p : SceneManager::FindObjectsOfType<PaintableSpriteTexture>()) {
            if (p->IsActiveAndEnabled() && p->WorldToTexel(worldPosition, x, y)) {
                target = p;
                break;
            }
        }
    }
    if (target == nullptr) return false;
    last_ = target;
    // A preview still remembers its target, and true means only that one was found.
    if (preview) return true;
    // The decal's turn within the texture's plane.
    const Quaternion relative = Quaternion::Inverse(target->transform()->Rotation()) * rotation;
    target->Stamp(decal, x, y, relative.eulerAngles().z);
    return true;
}

}  // namespace engine
