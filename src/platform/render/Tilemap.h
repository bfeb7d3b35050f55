#pragma once
// Tile maps: a grid of square tiles of one unit laid in the object's local X-Z plane, so a map
// whose object lies flat covers a board seen from above. Tile (x, y) is the square centred at
// local (x, 0, y).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Vector.h"
#include "platform/render/Sprite.h"

namespace engine {

// A tile asset: what a cell of a tile map shows.
struct Tile {
    std::string name;
    std::shared_ptr<Sprite> sprite;
};

class Tilemap : public Behaviour {
public:
    // A null tile removes the one there.
    void SetTile(Vector3Int position, std::shared_ptr<const Tile> tile);
    std::shared_ptr<const Tile> GetTile(Vector3Int position) const;
    bool HasTile(Vector3Int position) const { return GetTile(position) != nullptr; }
    void ClearAllTiles();
    // Tiles laid, and their positions in the order they were first laid.
    int TileCount() const { return static_cast<int>(tiles_.Size()); }
    std::vector<Vector3Int> TilePositions() const;
    // Counts every change of the tiles, so a drawing of them can be kept until the next.
    std::uint64_t Version() const { return version_; }

    // The world position of a tile's centre.
    Vector3 GetCellCenterWorld(Vector3Int position) const;
    // The tile whose square holds a world point (its height ignored).
    Vector3Int WorldToCell(Vector3 world) const;

private:
    struct Key {
        std::int64_t packed;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<std::int64_t>{}(k.packed); }
    };
    static Key KeyOf(Vector3Int p);

    OrderedMap<Key, std::pair<Vector3Int, std::shared_ptr<const Tile>>, KeyHash> tiles_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
