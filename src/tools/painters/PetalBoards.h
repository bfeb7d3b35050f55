#pragma once
// Early ways of showing a level picture: a board of one coloured petal sprite per pixel, a loader
// that turns the picture into a texture plus one object per pixel, and a pixel reader.
#include <memory>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Resources.h"

// The picture's side: the whole square root of its pixel count (a partial last row is left out).
int PictureSide(const Main::Scripts::Structures::LevelMap::PictureAsset& picture);
// The palette colour of pixel (column j, row i) counted from the top, as the boards show it.
engine::Color PixelFromTop(const Main::Scripts::Structures::LevelMap::PictureAsset& picture, int side, int i, int j);
// The picture as a side x side texture, its top row on top.
std::shared_ptr<engine::Texture2D> PictureTexture(const Main::Scripts::Structures::LevelMap::PictureAsset& picture);

// The two petal boards differ only in the spread of the cells' random turn and size.
class PetalBoard : public engine::Behaviour {
public:
    std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset> levelAsset;
    std::vector<std::shared_ptr<engine::Sprite>> petalPrefab;
    int _pictureSize = 0;
    std::vector<engine::SpriteRenderer*> _cells;

    void Start() override;
    // side x side cells named "Cell_{j}_{i}" at (j, -i), the board centred on the origin.
    void CreatBoard();
    // Cell k: a random petal and the colour of its pixel.
    void FillPicture();
    // The cells' colours as a side x side image, the top row of cells on top.
    std::shared_ptr<engine::Texture2D> Snapshot() const;

protected:
    PetalBoard(int minTurn, int maxTurn, float minScale, float maxScale)
        : minTurn_(minTurn), maxTurn_(maxTurn), minScale_(minScale), maxScale_(maxScale) {}

private:
    int minTurn_, maxTurn_;
    float minScale_, maxScale_;
};

class DirectPentalPaint : public PetalBoard {
public:
    DirectPentalPaint() : PetalBoard(-90, 89, 0.75f, 0.85f) {}
    // The picture as a texture, kept as the component's main texture.
    void FillLoad(int index);
    const std::shared_ptr<engine::Texture2D>& MainTexture() const { return mainTexture_; }

private:
    std::shared_ptr<engine::Texture2D> mainTexture_;
};

class PaintWithPaintKit : public PetalBoard {
public:
    PaintWithPaintKit() : PetalBoard(0, 359, 0.55f, 0.65f) {}
};

class PictureLoader : public engine::Behaviour {
public:
    std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset> picturePath;
    const engine::Template* prefab = nullptr;
    float planeWidth = 10.0f;
    float planeHeight = 10.0f;
    int _pictureSize = 0;
    std::shared_ptr<engine::Texture2D> _pictureTexture;

    void Start() override;
    // The texture filled from the picture, and one copy of the template per pixel.
    void FillLoad(int index);
};

class TestPicture : public engine::Behaviour {
public:
    std::shared_ptr<const engine::Texture2D> girlTexture;
    // [x][y]
    std::vector<std::vector<engine::Color>> PixelsColor;

    void Start() override;
    void GetPixels();
};
