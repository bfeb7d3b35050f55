#pragma once
// Sprites and tiles by resource path. Headless there are no images to load: each path gets one
// named asset, made on first ask and shared after, so whoever shows it can be compared by it.
#include <memory>
#include <string>

#include "platform/render/Sprite.h"
#include "platform/render/Tilemap.h"

namespace engine {

class RenderAssets {
public:
    // None for an empty path.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
    static std::shared_ptr<const Tile> LoadTile(const std::string& path);
    static void Clear();
};

}  // namespace engine
