/*
 * Makes sprites and tiles by path and keeps them in one process-wide cache, so a path gives the
 * same pointer until the cache is cleared. A tile takes its sprite from the sprite cache, so both
 * share one object. Assets already handed out outlive a clear through their shared pointers.
 */
#include "platform/render/RenderAssets.h"

#include <unordered_map>

#include "platform/core/StaticResets.h"

namespace engine {

namespace {
struct Cache {
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
    std::unordered_map<std::string, std::shared_ptr<const Tile>> tiles;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

std::shared_ptr<Sprite> RenderAssets::LoadSprite(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& slot = TheCache().sprites[path];
    if (!slot) {
        slot = std::make_shared<Sprite>();
        // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
        slot->name = path.substr(path.find_last_of('/') + 1);
        slot->path = path;
        slot->textureRect = {0.0f, 0.0f, 100.0f, 100.0f};
    }
    return slot;
}

std::shared_ptr<const Tile> RenderAssets::LoadTile(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& slot = TheCache().tiles[path];
    if (!slot) slot = std::make_shared<const Tile>(Tile{path.substr(path.find_last_of('/') + 1), LoadSprite(path)});
    return slot;
}

void RenderAssets::Clear() {
    TheCache().sprites.clear();
    TheCache().tiles.clear();
}

namespace {
const StaticReset RenderAssetsReset("RenderAssets", ResetStage::Process, &RenderAssets::Clear);
}  // namespace

}  // namespace engine
