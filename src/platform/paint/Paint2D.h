#pragma once
// A small 2D texture painting kit: a sprite whose texture can be painted, a decal (a stamp: a
// mask texture tinted with a colour) and the hit cache that finds the paintable under a world
// point and stamps the decal there.
//
//   auto* paintable = sprite->AddComponent<PaintableSpriteTexture>();
//   paintable->Setup(32, 32, {-2, -2, 4, 4});
//   PaintDecal2D decal;  decal.color = Color::red();  decal.texture = PaintDecal2D::Dot();
//   HitCache cache;
//   cache.Paint(decal, worldPoint, paintable->transform()->Rotation(), false, 0, 50);
#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"
#include "platform/render/Texture2D.h"

namespace engine {

enum class PaintBlendMode {
    AlphaBlend,  // the stamp over what is there, by its alpha
    Replace,     // the stamp's colour and alpha where its mask is set
    Additive,    // the stamp's colour added, alpha kept at the larger
};

// What one stamp paints. The mask's texels map one to one onto the target's, centred on the
// hit texel, and its alpha shapes the stamp.
struct PaintDecal2D {
    Color color = Color::white();
    float opacity = 1.0f;
    std::shared_ptr<const Texture2D> texture;
    PaintBlendMode blendMode = PaintBlendMode::AlphaBlend;

    // A one-texel opaque mask: the stamp covers exactly the texel it hits.
    static std::shared_ptr<const Texture2D> Dot();
};

// The texture painted on, spread over a rectangle of the object's local X-Y plane.
class PaintableSpriteTexture : public Behaviour {
public:
    // A fresh clear texture of the size, covering the local rectangle.
    void Setup(int width, int height, Rect localRect);
    Texture2D* Texture() const { return texture_.get(); }
    Rect LocalRect() const { return localRect_; }

    // Every texel back to clear.
    void ClearTexture();
    // A copy of what has been painted, for reading and saving.
    std::shared_ptr<Texture2D> GetReadableCopy() const;

    // The texel under a world point, projected onto the texture's plane; none off the texture.
    bool WorldToTexel(Vector3 world, int& x, int& y) const;
    // Stamps the decal centred on a texel; the decal turned by `turnDegrees` in the texture's plane.
    void Stamp(const PaintDecal2D& decal, int x, int y, float turnDegrees);
    int StampCount() const { return stamps_; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect localRect_;
    int stamps_ = 0;
};

// Finds the paintable under a paint position, keeping the last one found for the next hit.
class HitCache {
public:
    // Paints the decal at a world position with the given world rotation. A preview paints
    // nothing. Priority and pressure are the kit's stroke settings: a stamp here is always
    // whole. False when no paintable lies under the point.
    bool Paint(const PaintDecal2D& decal, Vector3 worldPosition, const Quaternion& rotation, bool preview, int priority,
               float pressure);

private:
    Ref<PaintableSpriteTexture> last_;
};

}  // namespace engine
