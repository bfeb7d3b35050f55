#pragma once
// Turns arriving petals into painted pixels of the level's 32 x 32 picture. Each stage paints
// one horizontal slice: its pixels are grouped by colour and every colour group is cut into as
// many sub-groups as petals of that colour will arrive; each petal of a merged pot reserves the
// next sub-group of its colour and, once it lands, paints it pixel by pixel. When the whole
// slice is painted the level controller moves on.
#include <filesystem>
#include <memory>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Random.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Sprite.h"

namespace Main::Scripts::Gameplay {
class IBoardHost;
}

namespace Kestro::Picture {

// A reservation: the sub-group id and the world position of its first pixel (height 0).
struct ReversedPaintDatum {
    int reversedId = -1;
    engine::Vector3 targetWorldPosition;
};

// Pixel points (x, y within the slice, from its bottom row), painted in order by one petal.
struct SubGroup {
    std::vector<engine::Vector2Int> points;
};

class PicturePainter : public engine::Behaviour {
public:
    using LevelAsset = Main::Scripts::Structures::LevelMap::LevelAsset;
    using Point = engine::Vector2Int;

    static constexpr int BoardSize = 32;
    static constexpr float CellSize = 0.125f;
    // Two pixels are painted per step; a sub-group reports back this long after its last pixel.
    static constexpr float PixelStep = 0.05f;
    static constexpr float FinishDelay = 0.25f;
    static constexpr float StageMoveDuration = 0.5f;
    // Clustering with rounded centres can swing between two layouts; it stops after this many passes.
    static constexpr int MaxClusterPasses = 100;

    // What is set on the painter's scene object.
    struct Settings {
        engine::SpriteRenderer* renderer = nullptr;
        engine::PaintableSpriteTexture* paintable = nullptr;
        bool useRandomTexture = false;
        int textureIndex = 0;
        engine::PaintBlendMode mainTextureBlendMode = engine::PaintBlendMode::AlphaBlend;
        std::vector<std::shared_ptr<const engine::Texture2D>> baseTextures;
    };
    // The host is told when the slice has been painted whole.
    void Setup(Main::Scripts::Gameplay::IBoardHost& host, const Settings& settings);
    engine::SpriteRenderer* Renderer() const { return _renderer; }
    engine::PaintableSpriteTexture* Paintable() const { return _paintableSpriteTexture; }

    // Prepares the slice of a stage; the counts give every palette colour's sub-groups.
    void InitializeBoard(std::shared_ptr<const LevelAsset> levelAsset, int stage,
                         const engine::OrderedMap<int, int>& numberOfSubGroupsByColor);
    ReversedPaintDatum ReservePaintSubGroup(int colorIndex);
    // Starts painting the reserved sub-group; several paint at once. The painting stops at its
    // next step, reporting nothing, when the token is cancelled (the level attempt ended).
    void PaintSubGroupByColor(int colorIndex, int reservedId, const engine::CancellationToken& attempt = {});
    void OnFinishPaintingSubGroup(int colorIndex);

    // A readable copy of what has been painted.
    std::shared_ptr<engine::Texture2D> OutputTexture() const;
    engine::Vector3 PixelPointToWorldPosition(Point point) const;
    engine::Vector2 PixelPointToLocalPosition(Point point) const;

    // Clustered with centres drawn from `generator`, or from one seeded by the shared generator.
    std::vector<SubGroup> SplitColorGroupIntoSubGroups(int color, int numberOfSubGroups,
                                                       std::vector<Point>* centroids = nullptr,
                                                       engine::RandomGenerator* generator = nullptr) const;
    // k clusters of the points with centres drawn from them; unless a generator is given, from one
    // seeded by the shared generator, so a seeded run paints alike.
    static std::vector<std::vector<Point>> KMeansCluster(const std::vector<Point>& points, int k,
                                                         std::vector<Point>& centroids,
                                                         engine::RandomGenerator* generator = nullptr,
                                                         int maxPasses = MaxClusterPasses);

    // Authoring: paint everything at once; a colour's sub-groups; the painted picture as a PNG
    // "Picture_{level}.png" in the folder; colour ranks by sub-group count.
    void PaintAllSubGroups();
    void PaintAllSubGroupsByColor(int colorIndex);
    bool SaveToFile(int level, const std::filesystem::path& folder = "Assets/Screenshots") const;
    void SetupPaintOrderByColorCount();

    int currentStage() const { return _currentStage; }
    int currentStageY() const { return _currentStageY; }
    int currentStageHeight() const { return _currentStageHeight; }
    int BoardAt(int x, int y) const;
    const engine::OrderedMap<int, std::vector<Point>>& colorGroups() const { return _colorGroups; }
    // Every colour's sub-groups (clustering those not asked for yet).
    const engine::OrderedMap<int, std::vector<SubGroup>>& subGroupsByColor() const;
    const engine::OrderedMap<int, int>& subGroupCounterByColor() const { return _subGroupCounterByColor; }
    const engine::OrderedMap<int, int>& reversedIdByColor() const { return _reversedIdByColor; }
    const engine::OrderedMap<int, int>& paintOrderByColor() const { return _paintOrderByColor; }
    engine::GameObject* PaintFxOf(int colorIndex) const;

private:
    engine::Task<> PaintRoutine(int colorIndex, SubGroup subGroup, int stageY, engine::CancellationToken attempt);
    void SetupPaintEffects();
    void PaintPixel(const engine::Color& color, Point wholePicturePoint);

    engine::SpriteRenderer* _renderer = nullptr;
    bool _useRandomTexture = false;
    int _textureIndex = 0;
    engine::PaintBlendMode _mainTextureBlendMode = engine::PaintBlendMode::AlphaBlend;
    std::vector<std::shared_ptr<const engine::Texture2D>> _baseTextures;
    int _currentStage = 0;
    int _currentStageY = 0;
    int _currentStageHeight = 0;
    std::shared_ptr<const LevelAsset> _levelAsset;
    std::vector<int> _board = std::vector<int>(BoardSize * BoardSize, 0);  // [x * height + y]
    engine::OrderedMap<int, std::vector<Point>> _colorGroups;
    // A colour's sub-groups, clustered on first use: clustering a whole slice at once made the
    // level build's frame slow.
    const std::vector<SubGroup>* SubGroupsOf(int color) const;
    struct PendingSplit {
        int seed = 0;
        int count = 0;
    };
    mutable engine::OrderedMap<int, std::vector<SubGroup>> _subGroupsByColor;
    mutable engine::OrderedMap<int, PendingSplit> pendingSplits_;
    engine::OrderedMap<int, int> _subGroupCounterByColor;
    engine::OrderedMap<int, int> _reversedIdByColor;
    engine::OrderedMap<int, int> _paintOrderByColor;
    engine::OrderedMap<int, engine::Ref<engine::GameObject>> _paintFxPerColor;
    engine::PaintDecal2D _paintDecal;
    engine::PaintableSpriteTexture* _paintableSpriteTexture = nullptr;
    engine::HitCache _hitCache;
    Main::Scripts::Gameplay::IBoardHost* host_ = nullptr;
    // A level's first stage starts a new run; routines of an earlier run stop at their next step.
    std::unique_ptr<engine::CancellationTokenSource> run_ = std::make_unique<engine::CancellationTokenSource>();
};

}  // namespace Kestro::Picture
