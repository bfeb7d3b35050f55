// The authoring tools' components, each in its authoring scene as the tools command loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gameplay/utilities/GameUtility.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/paint/Paint2D.h"
#include "platform/physics/Collider.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/EngineWorld.h"
#include "support/ToolsLevel.h"
#include "tools/floodfill/FloodFill.h"
#include "tools/levels/ToolBuildLevel.h"
#include "tools/painters/CustomPaint.h"
#include "tools/painters/GameWinEffect.h"
#include "tools/painters/PetalBoards.h"
#include "tools/pictures/TextureSplitter.h"
#include "tools/scenes/AuthoringScenes.h"

using engine::Color;
using engine::GameObject;
using Main::Scripts::Gameplay::Tools::ToolBuildLevel;
using Main::Scripts::Gameplay::Tools::ToolGridItem;
using CellType = Main::Scripts::Structures::LevelMap::StageData::CellType;
using Direction = Main::Scripts::Structures::LevelMap::StageData::Direction;

namespace {

// Tools::Input is a shared set of values that the tests fill before they call Open, so that the
// scene is loaded with the level or board size they chose.
class AuthoringScenesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        Tools::RegisterAuthoringScenes();
    }
    void TearDown() override {
        // The input is global: without this a level or board size set by one test would still be
        // there for the next.
        Tools::Input() = {};
        testing_support::EngineTest::TearDown();
    }
    static void Open(const char* scene) {
        engine::SceneManager::LoadScene(scene);
        StepFrame();
    }
};

// Data holds palette indices row by row, 32 to a row, so (3, 2) is read at index 3 + 32 * 2 = 67.
// The stride is fixed, so this suits only pictures 32 wide.
Color PictureColor(const Main::Scripts::Structures::LevelMap::PictureAsset& picture, int x, int y) {
    return picture.Colors[picture.Data[static_cast<size_t>(x + 32 * y)]];
}

}  // namespace

TEST_F(AuthoringScenesTest, TheSplitterShowsEachSliceAsThePicturesOwnRows) {
    Tools::Input().level = testing_support::ToolsLevel();
    Open(Tools::TextureSplitterScene);
    auto* splitter = engine::SceneManager::FindObjectOfType<TextureSplitter>();
    EXPECT_EQ(splitter->textureWidth, 32) << "the picture's own size, not 128 x 128";
    const auto& planes = splitter->Planes();
    ASSERT_EQ(planes.size(), 2u);
    const auto& picture = *Tools::Input().level->PictureAsset;
    // One past the highest row of the current slice. Slices are listed from the top while picture
    // rows count up from the bottom: with slices of 12 and 20 rows, slice 0 would be rows 20 to 31
    // and slice 1 rows 0 to 19.
    int top = 32;  // slice 0 holds the top rows
    for (size_t i = 0; i < planes.size(); ++i) {
        EXPECT_EQ(planes[i]->Name(), "Plane_Part_" + std::to_string(i + 1));
        // Planes are stacked downwards 1.1 units apart, so the two stand at y = 0 and y = -1.1.
        EXPECT_FLOAT_EQ(planes[i]->transform()->Position().y, -1.1f * static_cast<float>(i));
        const auto shown = planes[i]->GetComponent<SlicePlane>()->Shown();
        const int rows = (*Tools::Input().level->Slices)[i];
        ASSERT_EQ(shown->width(), 32);
        ASSERT_EQ(shown->height(), rows);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(shown->GetPixel(x, y), PictureColor(picture, x, top - rows + y)) << i << " " << x << "," << y;
        top -= rows;
    }
}

TEST_F(AuthoringScenesTest, TheDefaultHeightsCoverA128RowTextureOnce) {
    auto texture = std::make_shared<engine::Texture2D>(2, 128);
    // Each row gets its own red value, so a pixel tells which row it came from. Only column 0 is
    // written, and only column 0 is compared.
    for (int y = 0; y < 128; ++y) texture->SetPixel(0, y, {static_cast<float>(y) / 255.0f, 0, 0, 1});
    // The template builds a bare object, so the SlicePlane read below has to be added by
    // SplitTexture.
    engine::Resources::RegisterTemplate("Plane", [](GameObject&) {});
    auto* split = GameObject::Create("Split")->AddComponent<SplitTexture>();
    split->sourceTexture = texture;
    split->planePrefab = engine::Resources::LoadTemplate("Plane");
    // The texture and the template are assigned after AddComponent, so the planes can be checked
    // only once a frame has run.
    StepFrame();
    int rows = 0;
    // The sum alone would miss an overlap that is matched by a gap elsewhere; the check on the
    // last plane's lowest row also ties the bands to the texture's bottom edge.
    for (auto* plane : split->Planes()) rows += plane->GetComponent<SlicePlane>()->Shown()->height();
    EXPECT_EQ(rows, 128);
    EXPECT_EQ(split->Planes()[2]->GetComponent<SlicePlane>()->Shown()->GetPixel(0, 0), texture->GetPixel(0, 0))
        << "the last plane shows the bottom band";

    // With neither field assigned the component logs its message and makes no planes, rather than
    // throwing.
    auto* unset = GameObject::Create("Unset")->AddComponent<SplitTexture>();
    StepFrame();
    EXPECT_TRUE(unset->Planes().empty());
    EXPECT_TRUE(console->Contains("Source texture or plane prefab is not assigned!"));
}

TEST_F(AuthoringScenesTest, BuilderCellsShowTheirTypeAndTurnOnlyWhenTheyCan) {
    auto* object = GameObject::Create("Cell");
    auto* item = object->AddComponent<ToolGridItem>();
    item->m_Renderer = object->AddComponent<engine::SpriteRenderer>();
    item->m_Label = GameObject::Create("Label")->AddComponent<engine::Text>();
    item->m_Label->transform()->SetParent(object->transform());
    item->m_SpriteTile = std::make_shared<engine::Sprite>();
    item->m_SpriteTube = std::make_shared<engine::Sprite>();

    // The setters return the item, so calls can be chained. Asking a Coil to turn is ignored
    // without an error and its direction stays Up.
    item->SetType(CellType::Coil).SetDirection(Direction::Left);
    EXPECT_EQ(item->direction(), Direction::Up) << "a flower does not turn";
    EXPECT_EQ(item->m_Label->GetText(), "X");
    EXPECT_FLOAT_EQ(item->m_Label->GetColor().a, 0.6f);
    item->SetType(CellType::Tube);
    EXPECT_EQ(item->m_Label->GetText(), "X") << "until its quantity is set";
    EXPECT_EQ(item->m_Renderer->GetSprite(), item->m_SpriteTube);
    // The direction becomes a turn about the y axis: Up is 90 degrees and Down, set below, is 270.
    EXPECT_NEAR(object->transform()->EulerAngles().y, 90.0f, 1e-3f) << "a new tube faces up";
    item->SetValue(4).SetDirection(Direction::Down);
    EXPECT_EQ(item->m_Label->GetText(), "4");
    EXPECT_NEAR(object->transform()->EulerAngles().y, 270.0f, 1e-3f);
    // The label is a child of the cell and would turn with it, so a world angle of 0 means the
    // item turns it back against the cell's 270 degrees.
    EXPECT_NEAR(item->m_Label->transform()->EulerAngles().y, 0.0f, 1e-3f) << "the label stays upright";
    item->SetType(CellType::Wall);
    EXPECT_FALSE(item->m_Label->gameObject()->ActiveSelf());
    // A number cast to the enum is still checked: SetType refuses 10 with an exception instead of
    // showing some default look.
    EXPECT_THROW(item->SetType(static_cast<CellType>(10)), engine::ArgumentOutOfRangeException);
}

TEST_F(AuthoringScenesTest, TheGridDumpPutsTheExitRowFirst) {
    // Cells are stored row by row, index = x + 3 * y, so indices 0 to 2 are row 0 and 3 to 5 are
    // row 1. Index 2 is left as ToolsStage made it.
    auto stage = testing_support::ToolsStage(3, 2);
    stage.Data[0].Type = CellType::Wall;  // row 0
    stage.Data[4].Type = CellType::Tube;  // row 1
    stage.Data[5].Type = CellType::PinWall;
    stage.Data[3].Type = CellType::CoilLocked;
    stage.Data[1].Type = CellType::Empty;
    auto grid = Main::Scripts::Gameplay::Utilities::GameUtility::ConvertTo2DArray(stage.Data, 3, 2);
    // Row 1 is printed first: CoilLocked "?", Tube "T", PinWall "~". Row 0 follows with Wall "x",
    // Empty "0" and the untouched cell "1". Each cell, the last in a row too, is followed by a
    // comma.
    EXPECT_EQ(ToolBuildLevel::LogData2D(grid), "?,T,~,\nx,0,1,\n");
    EXPECT_TRUE(console->Contains("?,T,~,"));
}

TEST_F(AuthoringScenesTest, ThePetalBoardIsCentredAndEndsAsThePicture) {
    Tools::Input().level = testing_support::ToolsLevel();
    Open(Tools::PetalBoardScene);
    auto* board = engine::SceneManager::FindObjectOfType<DirectPentalPaint>();
    ASSERT_EQ(board->_cells.size(), 1024u);
    // With 32 cells a side and one unit between them, the centres run from -15.5 to 15.5, as (32 -
    // 1) / 2 = 15.5. Cell 0 is therefore the top left one.
    const auto first = board->_cells[0]->transform()->Position();
    EXPECT_FLOAT_EQ(first.x, -15.5f);
    EXPECT_FLOAT_EQ(first.y, 15.5f);
    board->FillPicture();
    board->FillLoad(0);
    const auto filled = board->Snapshot();
    const auto& picture = *Tools::Input().level->PictureAsset;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Cell 0 lies in the top row but picture row 0 is the bottom one, so a fill that took
            // cell order for row order would come out upside down and fail here. The snapshot and
            // the board's texture are held to the same picture.
            ASSERT_EQ(filled->GetPixel(x, y), PictureColor(picture, x, y)) << x << "," << y;
            ASSERT_EQ(board->MainTexture()->GetPixel(x, y), PictureColor(picture, x, y)) << x << "," << y;
        }
}

TEST_F(AuthoringScenesTest, AFloodStopsAtBlackTilesAndPaintsEachTileOnce) {
    Tools::Input().boardWidth = 5;
    Tools::Input().boardHeight = 4;
    Open(Tools::FloodFillScene);
    auto* board = engine::SceneManager::FindObjectOfType<BoardManager>();
    auto* fill = engine::SceneManager::FindObjectOfType<FloodFill>();
    // A black wall at column 2, with the tile (0, 0) walled into its own corner.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) board->ColorTile(x, y, x == 2 || (x + y == 1) ? Color::black() : Color::white());
    // Forget lets the fill run on by itself while the test steps frames; Running() tells when it
    // has ended.
    fill->Flood(0, 0, Color::white(), Color::red()).Forget();
    StepFrames(200);
    EXPECT_EQ(board->TileColor(0, 0), Color::red());
    // Tile (0, 0) has black neighbours at (1, 0) and (0, 1), so the wave ends where it began.
    EXPECT_EQ(board->TileColor(0, 2), Color::white()) << "walled in by black";
    EXPECT_EQ(fill->Running(), 0);

    // A second wave from the right side, started by F, reaches the right half only, tile by tile.
    fill->Flood(4, 3, Color::white(), Color::red()).Forget();
    // The frames in one fill delay, rounded up so that a delay which is not a whole number of
    // frames has still passed.
    const int frames = static_cast<int>(std::ceil(fill->fillDelay / testing_support::FrameStep));
    StepFrames(frames);
    EXPECT_EQ(board->TileColor(4, 3), Color::red());
    EXPECT_EQ(board->TileColor(3, 3), Color::white()) << "one ring per fill delay";
    // The farthest tile of the right half from (4, 3) is (3, 0), one step across and three down,
    // so four rings reach it and eight delays leave room to spare.
    StepFrames(frames * 8);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y) {
            // Red is expected in columns 3 and 4 and at (0, 0), black on the walls, and white on
            // the five tiles left over. One of those is (1, 1), which touches (0, 0) only at a
            // corner, so the check also shows that the fill does not spread diagonally.
            const bool right = x > 2;
            EXPECT_EQ(board->TileColor(x, y), right || (x == 0 && y == 0) ? Color::red()
                                              : (x == 2 || x + y == 1)    ? Color::black()
                                                                          : Color::white())
                << x << "," << y;
        }
    EXPECT_EQ(fill->Running(), 0);
}

TEST_F(AuthoringScenesTest, PressingFStartsAFillFromARandomTileMadeWhite) {
    // The fixed seed makes the choice of start tile repeatable. The expected count does not depend
    // on which tile it is, as the whole board is painted black first.
    engine::Random::InitState(3);
    Tools::Input().boardWidth = 3;
    Tools::Input().boardHeight = 3;
    Open(Tools::FloodFillScene);
    auto* board = engine::SceneManager::FindObjectOfType<BoardManager>();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) board->ColorTile(x, y, Color::black());
    engine::Input::SetKey(FloodFill::KeyF, true);
    // If each held frame began a fill, up to three tiles could end up red, and the count below
    // would show it whenever the picks differed.
    StepFrames(3);  // held: one fill only
    engine::Input::SetKey(FloodFill::KeyF, false);
    StepFrames(30);
    int red = 0;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) red += board->TileColor(x, y) == Color::red() ? 1 : 0;
    EXPECT_EQ(red, 1) << "a black start tile turns white, then red, and black stops it there";
}

TEST_F(AuthoringScenesTest, GroupingMovesChildrenWithChildrenUnderGroupsAndKeepsWorldPoses) {
    auto* root = GameObject::Create("Root");
    auto* editor = root->AddComponent<CreatEmptyParentExts>();
    auto* house = GameObject::Create("House");
    house->transform()->SetParent(root->transform());
    // Root is at the origin, so House stands at (1, 2, 0) in the world. Roof is given a local
    // offset of (0, 1, 0) from it and so stands at (1, 3, 0), which must still hold after its
    // parent changes.
    house->transform()->SetLocalPosition({1, 2, 0});
    auto* roof = GameObject::Create("Roof");
    roof->transform()->SetParent(house->transform(), false);
    roof->transform()->SetLocalPosition({0, 1, 0});
    auto* lone = GameObject::Create("Lone");
    lone->transform()->SetParent(root->transform());
    roof->AddComponent<engine::BoxCollider>();
    lone->AddComponent<engine::BoxCollider>();
    // Lone is switched off so that the collider removal at the end has an inactive object to deal
    // with. It has no children, so grouping leaves it directly under the root.
    lone->SetActive(false);

    editor->GroupChildTransforms();
    auto* group = root->FindChild("House_Group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(house->Parent(), group);
    EXPECT_EQ(roof->Parent(), group) << "the grandchild moves up beside its old parent";
    EXPECT_EQ(lone->Parent(), root);
    EXPECT_EQ(roof->transform()->Position(), (engine::Vector3{1, 3, 0}));
    EXPECT_EQ(house->transform()->Position(), (engine::Vector3{1, 2, 0}));

    root->AddComponent<RemoveComponentExtentions>()->RemoveAllChildColliders();
    EXPECT_TRUE(root->GetComponentsInChildren<engine::Collider>(true).empty()) << "inactive ones too";
}

TEST_F(AuthoringScenesTest, TheSlicePainterSplitsSlicesColoursAndSubGroupsByTheirCounts) {
    // A slice is a range of pixel indices, both ends included, counted down from the picture's
    // last pixel. Ten rows of 32 are 320 pixels, 1023 to 704; the next eleven are 352 pixels, 703
    // to 352; the last eleven end at 0.
    EXPECT_EQ(CustomPaint::SlicePixels({10, 11, 11}, 0), std::make_pair(1023, 704));
    EXPECT_EQ(CustomPaint::SlicePixels({10, 11, 11}, 1), std::make_pair(703, 352));
    EXPECT_EQ(CustomPaint::SlicePixels({10, 11, 11}, 2), std::make_pair(351, 0));

    // Lays n points on a grid four wide, filling rows upwards: ten points give full rows at y = 0
    // and y = 1, and two points, (0, 2) and (1, 2), above them.
    auto points = [](int n) {
        std::vector<engine::Vector3> out;
        for (int i = 0; i < n; ++i) out.push_back({static_cast<float>(i % 4), static_cast<float>(i / 4), 0});
        return out;
    };
    auto sizes = [](const std::vector<SubColorGroup>& groups) {
        std::vector<size_t> out;
        for (const auto& g : groups) out.push_back(g.worldPositions.size());
        return out;
    };
    // The group size in these cases is points / matching rounded up: 10 / 4 gives 3, so the groups
    // are 3, 3, 3 and a rest of 1. Rounding up can leave fewer groups than matching values, as 9
    // points fill three groups of 3 and nothing remains for a fourth.
    struct Case {
        int points, matching;
        std::vector<size_t> sizes;
    } cases[] = {{10, 4, {3, 3, 3, 1}}, {9, 4, {3, 3, 3}}, {3, 4, {1, 1, 1}}, {4, 4, {1, 1, 1, 1}}};
    for (const auto& c : cases)
        EXPECT_EQ(sizes(CustomPaint::SplitPoints(points(c.points), c.matching)), c.sizes) << c.points;
    const auto sorted = CustomPaint::SplitPoints(points(10), 4);
    EXPECT_EQ(sorted[0].worldPositions[0], (engine::Vector3{1, 2, 0})) << "the highest row first, right to left";
    EXPECT_THROW(CustomPaint::SplitPoints(points(5), 0), engine::ArgumentException)
        << "a colour without matching values is refused, not divided by zero";

    // Thirteen points are cut into threes with a rest of 1, while a sub-group of five, below,
    // stays whole instead of becoming 3 and 2.
    SubColorGroup thirteen;
    thirteen.worldPositions = points(13);
    EXPECT_EQ(sizes(CustomPaint::SplitSubGroupToSmallerSubgroup(thirteen)), (std::vector<size_t>{3, 3, 3, 3, 1}));
    SubColorGroup five;
    five.worldPositions = points(5);
    EXPECT_EQ(sizes(CustomPaint::SplitSubGroupToSmallerSubgroup(five)), (std::vector<size_t>{5}));
}

TEST_F(AuthoringScenesTest, TheSlicePainterPaintsOnlyWhilePlayingAndWinsAfterTheLastSlice) {
    Tools::Input().level = testing_support::ToolsLevel();
    Open(Tools::SlicePainterScene);
    auto* painter = engine::SceneManager::FindObjectOfType<CustomPaint>();
    // One frame for each fill step keeps the simulated time short.
    painter->fillDelay = testing_support::FrameStep;
    bool playing = false;
    int wins = 0;
    // The hook reads the local flag by reference, so setting playing to true later is enough to
    // let the painter start.
    painter->isPlaying = [&] { return playing; };
    painter->win = [&] { ++wins; };
    painter->Initialize();
    ASSERT_EQ(painter->boardPoints().size(), 1024u);
    painter->PaintByColor();
    EXPECT_EQ(painter->paintedCount(), 0) << "not while the level is not being played";
    playing = true;
    int subGroups = 0;
    // The frame limit makes a painter that never wins fail at the check on wins instead of looping
    // for good.
    for (int frame = 0; frame < 20000 && wins == 0; ++frame) {
        // No paint is asked for while the board is moving between slices.
        if (!painter->isMovingBoard() && painter->paintedCount() < 1000) painter->PaintByColor();
        // The sub-groups of all the listed slices are counted once, in the first frame, as the
        // lower bound for paintedCount after the loop.
        if (frame == 0)
            for (const auto& [slice, groups] : painter->sliceColorGroups())
                for (const auto& group : groups) subGroups += static_cast<int>(group.subGroups.size());
        StepFrame();
    }
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(painter->currentSlice(), 1) << "the board moved up once, after the first of two slices";
    EXPECT_GE(painter->paintedCount(), subGroups);
    const auto painted = painter->paintableSpriteTexture->GetReadableCopy();
    int coloured = 0;
    // A pixel counts as painted when its alpha is above zero, whatever its colour.
    for (const auto& c : painted->GetPixels()) coloured += c.a > 0 ? 1 : 0;
    EXPECT_GT(coloured, 0);
}

TEST_F(AuthoringScenesTest, TheSlicePainterPaintsAColoursNextSubGroupAndMovesUpWhenTheSliceIsDone) {
    Tools::Input().level = testing_support::ToolsLevel();
    Open(Tools::SlicePainterScene);
    auto* painter = engine::SceneManager::FindObjectOfType<CustomPaint>();
    painter->fillDelay = testing_support::FrameStep;
    painter->win = [] {};
    painter->Initialize();
    // The palette has indices 0 to 3. An index on either side of that range gives an empty result
    // and leaves paintedCount alone.
    EXPECT_TRUE(painter->DrawByColorIndex(-1).empty());
    EXPECT_TRUE(painter->DrawByColorIndex(4).empty()) << "past the palette";
    EXPECT_EQ(painter->paintedCount(), 0);
    for (int colour = 0; colour < 4; ++colour) {
        const auto& groups = painter->sliceColorGroups().at(0);
        // The group is looked up by its colour, since its place in the slice's list need not match
        // the palette index. A colour missing from this slice has no sub-groups, so the inner loop
        // is skipped and the end iterator is never followed.
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const ColorGroup& g) {
            return g.color == painter->levelAsset->PictureAsset->Colors[static_cast<size_t>(colour)];
        });
        const size_t subGroups = group == groups.end() ? 0 : group->subGroups.size();
        for (size_t i = 0; i < subGroups; ++i) {
            size_t points = 0;
            // One call paints one sub-group, which may come back in several parts, so their points
            // are added up. The sub-group's own size is read after the draw, which relies on
            // drawing leaving the group lists in place.
            for (const auto& part : painter->DrawByColorIndex(colour)) points += part.worldPositions.size();
            EXPECT_EQ(points, group->subGroups[i].worldPositions.size()) << colour << " " << i;
        }
        EXPECT_TRUE(painter->DrawByColorIndex(colour).empty()) << "colour " << colour << " is used up in this slice";
    }
    // No frame has been stepped since Initialize, so although every colour is used up the board
    // has not yet moved: the move waits for the paint runs to end.
    EXPECT_EQ(painter->currentSlice(), 0);
    for (int frame = 0; frame < 5000 && painter->currentSlice() == 0; ++frame) StepFrame();
    EXPECT_EQ(painter->currentSlice(), 1) << "the slice's last run ended and the board moved up";
    EXPECT_FALSE(painter->isMovingBoard());
}

// The win effect's scene at 540 x 960: 96 pixels a world unit (orthographic size 5) and half a
// pixel a canvas unit (the canvas is scaled to 1080 wide), so a world unit is 192 canvas units.
class WinEffectTest : public AuthoringScenesTest {
protected:
    static constexpr float CanvasUnitsPerWorldUnit = 192.0f;

    void SetUp() override {
        AuthoringScenesTest::SetUp();
        // The size and the level are set before Open, so the scene is loaded for a 540 x 960
        // screen.
        engine::Screen::SetSize(540, 960);
        Tools::Input().level = testing_support::ToolsLevel();
        Open(Tools::WinEffectScene);
        effect = engine::SceneManager::FindObjectOfType<GameWinEffect>();
        paintable = engine::SceneManager::FindObjectOfType<engine::PaintableSpriteTexture>();
        camera = engine::SceneManager::FindObjectOfType<engine::Camera>();
        image = effect->winImage->gameObject()->GetComponent<engine::RectTransform>();
    }
    void TearDown() override {
        // The screen size is shared state and would otherwise reach tests that expect the default
        // one.
        engine::Screen::Reset();
        AuthoringScenesTest::TearDown();
    }
    void Win() {
        // The copy is kept so that the tests can check that the effect shows this very texture and
        // not another one with equal pixels.
        captured = paintable->GetReadableCopy();
        effect->OnGameWin(paintable->GetComponent<engine::SpriteRenderer>(), captured);
    }

    GameWinEffect* effect = nullptr;
    engine::PaintableSpriteTexture* paintable = nullptr;
    engine::Camera* camera = nullptr;
    engine::RectTransform* image = nullptr;
    std::shared_ptr<engine::Texture2D> captured;
};

TEST_F(WinEffectTest, WithoutAMainCameraItOnlyKeepsWhatItWasGiven) {
    // With no main camera the effect cannot work out where the board appears on the screen. It
    // still stores its arguments, but places and shows nothing.
    camera->SetMainCamera(false);
    const auto before = image->AnchoredPosition();
    const auto size = image->SizeDelta();
    Win();
    EXPECT_EQ(effect->_capturedTexture, captured);
    EXPECT_EQ(effect->_pictureSpriteRenderer.Get(), paintable->GetComponent<engine::SpriteRenderer>());
    EXPECT_EQ(effect->_pictureRectTransform, image);
    // As long as the whole animation is given in the next test, so an effect that merely started
    // late would be seen.
    StepFrames(60);
    EXPECT_EQ(effect->winImage->GetTexture(), nullptr);
    EXPECT_EQ(image->AnchoredPosition(), before);
    EXPECT_EQ(image->SizeDelta(), size);
    EXPECT_FLOAT_EQ(effect->winImage->GetColor().a, 0.0f);
}

TEST_F(WinEffectTest, ThePictureRisesFromWhereTheBoardShowsItAndSettlesAtTheCentre) {
    // With the camera away from the origin a size read as a point would come out short.
    for (const engine::Vector3 cameraAt : {engine::Vector3{0.0f, 0.0f, -10.0f}, engine::Vector3{1.0f, -1.0f, -10.0f}}) {
        SCOPED_TRACE(testing::Message() << "camera at " << cameraAt.x << "," << cameraAt.y);
        // Moved before Win, because the starting place is worked out from where the camera is at
        // that moment. The second round reuses the same scene, so Win must also set the image back
        // from its settled pose.
        camera->transform()->SetPosition(cameraAt);
        Win();
        const engine::Vector3 sprite = Tools::WinEffectPicturePosition;
        // Positions are taken relative to the camera: with it at (1, -1) the image starts 192
        // canvas units further left and 192 further up than with it at the origin. The size
        // checked below has no such shift.
        EXPECT_NEAR(image->AnchoredPosition().x, (sprite.x - cameraAt.x) * CanvasUnitsPerWorldUnit, 0.01f);
        EXPECT_NEAR(image->AnchoredPosition().y, (sprite.y - cameraAt.y) * CanvasUnitsPerWorldUnit, 0.01f);
        EXPECT_NEAR(image->SizeDelta().x, Tools::WinEffectPictureSide * CanvasUnitsPerWorldUnit, 0.01f);
        EXPECT_NEAR(image->SizeDelta().y, Tools::WinEffectPictureSide * CanvasUnitsPerWorldUnit, 0.01f);
        EXPECT_EQ(effect->winImage->GetTexture(), captured);

        // The pop: lower, wider and turned by the first phase's end, then back.
        float lowest = 1e9f, widest = 0.0f, turned = 0.0f;
        // The extremes are gathered frame by frame, as the turning point may fall between two
        // frames; this is why the checks on them allow more error than those on the final pose.
        for (int frame = 0; frame < 60; ++frame) {
            StepFrame();
            lowest = std::min(lowest, image->AnchoredPosition().y);
            widest = std::max(widest, image->SizeDelta().x);
            // Angles are read as 0 to 360, so a slight turn the other way would look huge: 350 is
            // taken as -10 and does not count as the largest turn.
            float z = image->LocalEulerAngles().z;
            turned = std::max(turned, z > 180.0f ? z - 360.0f : z);
        }
        EXPECT_NEAR(lowest, GameWinEffect::PopPosition.y, 0.5f);
        EXPECT_NEAR(widest, GameWinEffect::PopSize.x, 0.5f);
        EXPECT_NEAR(turned, GameWinEffect::PopTurn, 0.1f);
        // After 60 frames the image must have come to rest: centred, 490 units a side, upright and
        // fully opaque.
        EXPECT_NEAR(image->AnchoredPosition().x, 0.0f, 1e-3f);
        EXPECT_NEAR(image->AnchoredPosition().y, 0.0f, 1e-3f);
        EXPECT_NEAR(image->SizeDelta().x, 490.0f, 1e-3f);
        EXPECT_NEAR(image->SizeDelta().y, 490.0f, 1e-3f);
        EXPECT_NEAR(image->LocalEulerAngles().z, 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(effect->winImage->GetColor().a, 1.0f);
    }
}
