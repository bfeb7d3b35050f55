/*
 * Turns a level's square picture into things to look at: a board of petal sprites, a texture, or
 * copies of a prefab spread over a plane. The readers share PictureSide for the size and
 * PixelFromTop for the colours, so rows count from the top in the loops while data and textures
 * count from the bottom. The board and the loader take their size in Start, which must run before
 * they are filled. A separate helper copies a texture's pixels into a table.
 */
#include "tools/painters/PetalBoards.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

using engine::Color;
using Main::Scripts::Structures::LevelMap::PictureAsset;

// Finds the largest side whose square fits in the data: 1024 entries give 32, 1000 give 31, none
// give 0. The two loops correct a square root that was rounded to the wrong side.
int PictureSide(const PictureAsset& picture) {
    int side = static_cast<int>(std::sqrt(static_cast<double>(picture.Data.size())));
    while (static_cast<size_t>(side + 1) * static_cast<size_t>(side + 1) <= picture.Data.size()) ++side;
    while (side > 0 && static_cast<size_t>(side) * static_cast<size_t>(side) > picture.Data.size()) --side;
    return side;
}

// With side 32, row 0 column 0 reads index 992 and row 31 column 0 reads index 0. A position past
// the data throws from at().
Color PixelFromTop(const PictureAsset& picture, int side, int i, int j) {
    // The picture's rows run from the bottom: the top row shown is the last of the data.
    const size_t index = static_cast<size_t>(j) + static_cast<size_t>(side) * static_cast<size_t>(side - 1 - i);
    const auto id = picture.Data.at(index);
    if (id >= picture.Colors.size()) throw engine::InvalidOperationException("A pixel's index is past the palette");
    return picture.Colors[id];
}

namespace {
// The reference points into the level asset, so it is valid only as long as that asset keeps its
// picture.
const PictureAsset& PictureOf(const std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset>& level) {
    if (!level || !level->PictureAsset) throw engine::InvalidOperationException("No level picture");
    return *level->PictureAsset;
}
}  // namespace

void PetalBoard::Start() {
    _pictureSize = PictureSide(PictureOf(levelAsset));
    CreatBoard();
}

// Builds the cells row by row, so cell k is row k / side, column k % side. FillPicture and
// Snapshot both depend on this order.
void PetalBoard::CreatBoard() {
    engine::Transform* self = transform();
    while (self->ChildCount() > 0) engine::Object::DestroyImmediate(self->GetChild(0)->gameObject());
    _cells.clear();
    const int side = _pictureSize;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            auto* cell = engine::GameObject::Create(fmt::format("Cell_{0}_{1}", j, i), gameObject()->GetScene());
            cell->transform()->SetParent(self, false);
            cell->transform()->SetLocalPosition({static_cast<float>(j), static_cast<float>(-i), 0.0f});
            // The + 1 lets maxTurn_ itself come up, since an integer range leaves out its upper
            // bound.
            const auto turn = static_cast<float>(engine::Random::Range(minTurn_, maxTurn_ + 1));
            cell->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, turn));
            auto* renderer = cell->AddComponent<engine::SpriteRenderer>();
            renderer->SetColor(Color::white());
            const float scale = engine::Random::Range(minScale_, maxScale_);
            cell->transform()->SetLocalScale({scale, scale, scale});
            _cells.push_back(renderer);
        }
    const float half = static_cast<float>(side) / 2.0f;
    // Centres the board on the origin: with side 32 it moves to (-15.5, 15.5), and at unit scale
    // the cell centres run from -15.5 to 15.5 on both axes.
    self->SetPosition({-half + 0.5f, half - 0.5f, 0.0f});
}

void PetalBoard::FillPicture() {
    const auto& picture = PictureOf(levelAsset);
    const int side = _pictureSize;
    for (size_t k = 0; k < _cells.size(); ++k) {
        // With no petal sprites to choose from, the cells keep the sprite they have and only take
        // the colour.
        if (!petalPrefab.empty())
            _cells[k]->SetSprite(
                petalPrefab[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(petalPrefab.size())))]);
        _cells[k]->SetColor(PixelFromTop(picture, side, static_cast<int>(k) / side, static_cast<int>(k) % side));
    }
}

std::shared_ptr<engine::Texture2D> PetalBoard::Snapshot() const {
    const int side = _pictureSize;
    auto shot = std::make_shared<engine::Texture2D>(side, side);
    for (size_t k = 0; k < _cells.size(); ++k)
        shot->SetPixel(static_cast<int>(k) % side, side - 1 - static_cast<int>(k) / side, _cells[k]->GetColor());
    return shot;
}

// The flip here and the one in PixelFromTop cancel out, so pixel (x, y) takes data entry x + side
// * y.
std::shared_ptr<engine::Texture2D> PictureTexture(const PictureAsset& picture) {
    const int side = PictureSide(picture);
    auto texture = std::make_shared<engine::Texture2D>(side, side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) texture->SetPixel(j, side - 1 - i, PixelFromTop(picture, side, i, j));
    texture->Apply();
    return texture;
}

void DirectPentalPaint::FillLoad(int /*index*/) { mainTexture_ = PictureTexture(PictureOf(levelAsset)); }

// The texture is made once here, and FillLoad writes into this same one on each call.
void PictureLoader::Start() {
    _pictureSize = PictureSide(PictureOf(picturePath));
    _pictureTexture = std::make_shared<engine::Texture2D>(_pictureSize, _pictureSize);
}

void PictureLoader::FillLoad(int /*index*/) {
    const auto& picture = PictureOf(picturePath);
    const int side = _pictureSize;
    const auto size = static_cast<float>(side);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            _pictureTexture->SetPixel(j, side - 1 - i, PixelFromTop(picture, side, i, j));
            if (prefab == nullptr) continue;
            engine::GameObject* copy = engine::Instantiate(*prefab);
            // Picture rows run along x and columns along z. Row 0 sits at -planeWidth / 2 and row
            // side / 2 at 0; the last row stops one step short of the far edge, because i never
            // reaches side.
            copy->transform()->SetPosition({static_cast<float>(i) / size * planeWidth - planeWidth / 2, 0.0f,
                                            static_cast<float>(j) / size * planeHeight - planeHeight / 2});
            copy->SetName(fmt::format("Pos: {0} {1}", i, j));
        }
    _pictureTexture->Apply();
}

void TestPicture::Start() { GetPixels(); }

// The table is indexed by column first, then by row, and is rebuilt to the texture's size on each
// call.
void TestPicture::GetPixels() {
    if (!girlTexture) throw engine::InvalidOperationException("No texture to read");
    PixelsColor.assign(static_cast<size_t>(girlTexture->width()),
                       std::vector<Color>(static_cast<size_t>(girlTexture->height())));
    for (int x = 0; x < girlTexture->width(); ++x)
        for (int y = 0; y < girlTexture->height(); ++y)
            PixelsColor[static_cast<size_t>(x)][static_cast<size_t>(y)] = girlTexture->GetPixel(x, y);
}
