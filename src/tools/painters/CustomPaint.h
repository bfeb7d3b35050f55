#pragma once
// A prototype of the picture painter: the level's 32 x 32 picture painted slice by slice onto a
// paintable sprite texture with two stamps a pixel, each colour of a slice split into as many
// sub-groups as the stage has matching values of it, each sub-group filled in up to six runs.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gameplay/board/ItemController.h"
#include "gameplay/levels/LevelAsset.h"
#include "platform/async/Task.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/paint/Paint2D.h"

struct SliceData {
    int sliceIndex = 0;
    int totalRows = 0;
};

struct SubColorGroup {
    std::vector<engine::Vector2Int> gridPositions;
    std::vector<engine::Vector3> worldPositions;
};

struct ColorGroup {
    int currentFill = 0;
    engine::Color color;
    std::vector<engine::Vector3> points;
    std::vector<SubColorGroup> subGroups;
};

class CustomPaint : public engine::Behaviour {
public:
    static constexpr int BoardSize = 32;
    static constexpr float CellSize = 0.25f;
    static constexpr float BoardLength = 8.0f;
    static constexpr int MaxParts = 6;

    // Authored.
    engine::PaintDecal2D paintDecal2D;
    engine::PaintableSpriteTexture* paintableSpriteTexture = nullptr;
    engine::Vector2 startPoint{0, 0};
    float fillDelay = 0.2f;
    bool isRandomColor = false;
    int textureIndex = 0;
    engine::PaintBlendMode mainTextblendMode = engine::PaintBlendMode::Replace;
    engine::PaintBlendMode patterntTextblendMode = engine::PaintBlendMode::AlphaBlend;
    std::vector<std::shared_ptr<const engine::Texture2D>> baseTextures;
    std::vector<std::shared_ptr<const engine::Texture2D>> patternTextures;
    bool preview = false;
    int priority = 0;
    float pressure = 1.0f;
    // Where the level and its matching values come from: the level controller's in the game scene.
    std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset> levelAsset;
    const Main::Scripts::Gameplay::ItemController* itemController = nullptr;
    // Painting waits for this (the game state being PLAYING in the game scene).
    std::function<bool()> isPlaying;
    // The last slice painted: the level is won (Core::Win in the game scene).
    std::function<void()> win;

    void Initialize();
    void PaintByColor();
    // Paints the next sub-group of palette colour colorIndex in the slice shown, as a merge of that
    // colour does; answers the parts being filled (none when the slice has no more of it).
    std::vector<SubColorGroup> DrawByColorIndex(int colorIndex);
    void ClearPicture();
    // The whole picture at once, in a shuffled order, without slice offsets or delays.
    void PaintNormal();
    void Draw(engine::Vector3 position);
    float HeightPerSlice() const;
    static engine::Vector2Int WorldToGridPosition(engine::Vector3 worldPos);

    // The picture indices slice s walks, from its first (highest) down to its last.
    static std::pair<int, int> SlicePixels(const std::vector<int>& slices, int s);
    // Points sorted (y, then x, both descending) and cut into runs of ceil(count / maxSubGroups);
    // one point a run when they do not outnumber it. A count below 1 is an ArgumentException.
    static std::vector<SubColorGroup> SplitPoints(std::vector<engine::Vector3> points, int maxSubGroups);
    // Fewer than six points stay whole; else six runs of ceil(count / 6), empty ones dropped.
    static std::vector<SubColorGroup> SplitSubGroupToSmallerSubgroup(const SubColorGroup& subGroup);

    const std::vector<engine::Vector3>& boardPoints() const { return _boardPoints; }
    const std::map<int, std::vector<ColorGroup>>& sliceColorGroups() const { return _sliceColorGroups; }
    int currentSlice() const { return _currentSlice; }
    int paintedCount() const { return _paintedCount; }
    bool isMovingBoard() const { return _isMovingBoard; }
    int maxSubGroups = 5;

private:
    std::vector<engine::Vector3> CreatBoard();
    void SetPaintableSpriteTextureOnStartGame();
    void GroupColorsBySlice();
    std::vector<SubColorGroup> SplitIntoSubGroups(int indexSlice, const std::vector<engine::Vector3>& points,
                                                  const engine::Color& color);
    std::vector<SubColorGroup> PaintByColor(int key, int idGroup, int idSubGroup);
    engine::Task<> FloodFill(engine::Color newColor, SubColorGroup subGroup);
    void Stamp(engine::Vector3 position, const engine::Color& color);
    void CheckToUpdatePicturePosition();
    void UpdatePicturePosition();

    std::vector<engine::Vector3> _boardPoints;
    std::vector<SliceData> _slices;
    std::map<int, std::vector<ColorGroup>> _sliceColorGroups;
    std::map<int, int> _filledPerSlice;
    int _currentSlice = 0;
    int _currentFillSlice = 0, _currentColorGroupIndex = 0, _currentSubGroupIndex = 0;
    int _fillCount = 0;
    int _paintedCount = 0;
    int runningFills_ = 0;
    std::vector<engine::Vector3> _visitedPositions;
    engine::HitCache _hitCache;
    bool _readyToMoveUp = false, _readyWin = false, _isMovingBoard = false;
};
