/*
 * Stores tiles in an ordered map under a packed key, with each tile's full position beside it for
 * TilePositions to read. SetTile and ClearAllTiles raise the version and bump DrawChanges even
 * when no tile was there. Without a transform, world and local positions are taken as the same.
 */
#include "platform/render/Tilemap.h"

#include <cmath>

#include "platform/core/DrawChanges.h"
#include "platform/core/Transform.h"

namespace engine {

Tilemap::Key Tilemap::KeyOf(Vector3Int p) {
    // 21 bits a coordinate is far more than any board needs.
    auto part = [](int v) { return static_cast<std::int64_t>(static_cast<std::uint32_t>(v) & 0x1FFFFF); };
    // Cell (1, 2, 0) packs to 1 + 2 * 2097152 = 4194305. Coordinates from -1048576 to 1048575 get
    // distinct keys.
    return {part(p.x) | (part(p.y) << 21) | (part(p.z) << 42)};
}

void Tilemap::SetTile(Vector3Int position, std::shared_ptr<const Tile> tile) {
    const Key key = KeyOf(position);
    ++version_;
    DrawChanges::Bump(this);
    if (!tile) {
        tiles_.Erase(key);
        return;
    }
    tiles_.Set(key, {position, std::move(tile)});
}

std::shared_ptr<const Tile> Tilemap::GetTile(Vector3Int position) const {
    const auto* found = tiles_.Find(KeyOf(position));
    return found ? found->second : nullptr;
}

void Tilemap::ClearAllTiles() {
    ++version_;
    DrawChanges::Bump(this);
    tiles_.Clear();
}

std::vector<Vector3Int> Tilemap::TilePositions() const {
    std::vector<Vector3Int> out;
    out.reserve(tiles_.Size());
    for (const auto& [key, entry] : tiles_) out.push_back(entry.first);
    return out;
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int position) const {
    const Vector3 local{static_cast<float>(position.x), static_cast<float>(position.z), static_cast<float>(position.y)};
    return transform() ? transform()->TransformPoint(local) : local;
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
    const Vector3 local = transform() ? transform()->InverseTransformPoint(world) : world;
    // Tiles are centred on whole numbers, hence the half: 1.4 gives 1 and -0.6 gives -1, where a
    // plain cast would cut towards zero.
    return {static_cast<int>(std::floor(local.x + 0.5f)), static_cast<int>(std::floor(local.z + 0.5f)), 0};
}

}  // namespace engine
