#pragma once
// Sprites: a rectangle of a texture with its pixels-per-unit, and the component that shows one.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/render/Renderer.h"

namespace engine {

struct Sprite {
    std::string name;
    Rect textureRect;  // pixels
    float pixelsPerUnit = 100.0f;
    Vector2 pivot{0.5f, 0.5f};  // fraction of the rectangle
    std::string path{};         // the resource path it was loaded from; what the drawing looks up
    // World size at scale 1.
    Vector2 WorldSize() const { return textureRect.size() / pixelsPerUnit; }
};

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { DrawChanges::Set(sprite_, std::move(sprite), this); }
    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { DrawChanges::Set(color_, c, this); }
    // Drawn size for sliced or tiled sprites, in world units.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 s) { DrawChanges::Set(size_, s, this); }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int o) { DrawChanges::Set(sortingOrder_, o, this); }

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    Vector2 size_{1.0f, 1.0f};
    int sortingOrder_ = 0;
};

}  // namespace engine
