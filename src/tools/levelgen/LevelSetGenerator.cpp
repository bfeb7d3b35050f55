/*
 * Builds a whole set of levels in memory from a seed and a fixed plan, as a list of JSON texts
 * with their paths. Each level's picture is drawn and cut into horizontal slices, one per stage,
 * and the colours in a slice set how many flowers its board needs at least. Boards are made by
 * trial: a random layout gets its pieces, becomes stage data and is kept only when simulated
 * clearings succeed. The draws share one random generator that is reseeded for each attempt and
 * each check, so their order decides the result. Writing to disk is a separate call made with the
 * finished list.
 */
#include "tools/levelgen/LevelSetGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "framework/data/features/ShuffleInformation.h"
#include "gameplay/levels/ClearingCheck.h"
#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelJson.h"
#include "gameplay/levels/LevelRandom.h"
#include "gameplay/levels/LevelResources.h"
#include "gameplay/levels/StageColoring.h"
#include "gameplay/model/BoardModel.h"
#include "platform/storage/FileWrite.h"
#include "tools/levelgen/Pictures.h"
#include "tools/pictures/PictureAuthoring.h"

namespace LevelGen {

using Main::Scripts::Color;
using Main::Scripts::Texture2D;
using Main::Scripts::Definitions::Const;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using Main::Scripts::Gameplay::Utilities::Position;
using Main::Scripts::Structures::LevelMap::ClearingCheck;
using Main::Scripts::Structures::LevelMap::LevelAsset;
using Main::Scripts::Structures::LevelMap::LevelResources;
using Main::Scripts::Structures::LevelMap::PictureAsset;
using Main::Scripts::Structures::LevelMap::StageData;
using Game::Structures::HandleDifficult::ShuffleInformation;
using CellType = StageData::CellType;
using Direction = StageData::Direction;
namespace LevelJson = Main::Scripts::Structures::LevelMap::LevelJson;

namespace {

// ---- The plan of the set ----

enum class Shape { Full, Diamond, Pillars, Holes, Arch, Posts, Pyramid, Cross };

// The plan table fills these by position, so the order of the members matters: {7, 6, S::Holes, 0,
// 1, 1, 1} is 7 wide and 6 high with no tubes, one control pin, one wall pin and one lock.
struct StagePlan {
    int width;
    int height;
    Shape shape;
    int tubes = 0;
    int pins = 0;      // control pins, guarding the next cell
    int wallPins = 0;  // wall pins, guarding the cell three away
    int locks = 0;
    const char* tutorial = "";
};

// The number of stages is also the number of picture slices, and ChooseSlices can cut one, two or
// three. The hard flag raises the tube capacities and the coins and takes part in the level's
// path.
struct LevelPlan {
    bool hard;
    std::vector<StagePlan> stages;
};

constexpr const char* FirstTapTutorial = "Tap a flower with a free path to the top row.";
constexpr const char* StagesTutorial = "Each part of the board paints a part of the picture.";
constexpr const char* TubesTutorial = "Tubes hold more flowers: the next one comes out when the cell in front is free.";
constexpr const char* PinsTutorial = "A pin keeps its cell closed until the flower it points at is picked.";
constexpr const char* LocksTutorial = "A locked flower opens when a flower next to it is picked.";
constexpr const char* ThreePartsTutorial = "Three parts this time!";
constexpr const char* WallPinsTutorial = "Long pins point at the flower three cells away.";

// Level n is kPlan[n - 1]; its picture is Pictures()[n - 1]. Features arrive one at a time: two
// stages from 6, tubes from 11, pins from 16, locked flowers from 21, three stages from 26 and
// long pins from 27; every fifth level from 10 is hard.
const std::vector<LevelPlan>& Plan() {
    using S = Shape;
    static const std::vector<LevelPlan> plan = {
        /* 1 */ {false, {{5, 3, S::Full, 0, 0, 0, 0, FirstTapTutorial}}},
        /* 2 */ {false, {{4, 4, S::Holes}}},
        /* 3 */ {false, {{5, 4, S::Full}}},
        /* 4 */ {false, {{6, 4, S::Diamond}}},
        /* 5 */ {false, {{6, 5, S::Pillars}}},
        /* 6 */ {false, {{5, 4, S::Full, 0, 0, 0, 0, StagesTutorial}, {5, 5, S::Holes}}},
        /* 7 */ {false, {{6, 5, S::Diamond}, {6, 5, S::Pillars}}},
        /* 8 */ {false, {{6, 5, S::Arch}, {6, 6, S::Full}}},
        /* 9 */ {false, {{6, 6, S::Holes}, {7, 5, S::Posts}}},
        /* 10 */ {true, {{7, 7, S::Pillars}, {7, 7, S::Pyramid}}},
        /* 11 */ {false, {{6, 6, S::Full, 1, 0, 0, 0, TubesTutorial}, {6, 5, S::Holes}}},
        /* 12 */ {false, {{6, 6, S::Arch, 1}, {7, 6, S::Posts, 1}}},
        /* 13 */ {false, {{7, 6, S::Diamond, 1}, {7, 6, S::Full, 2}}},
        /* 14 */ {false, {{7, 7, S::Pillars, 1}, {7, 6, S::Holes, 1}}},
        /* 15 */ {true, {{8, 7, S::Posts, 2}, {8, 8, S::Pyramid, 2}}},
        /* 16 */ {false, {{6, 6, S::Full, 0, 1, 0, 0, PinsTutorial}, {7, 6, S::Holes, 0, 2}}},
        /* 17 */ {false, {{7, 6, S::Arch, 0, 2}, {7, 6, S::Posts, 1, 1}}},
        /* 18 */ {false, {{7, 7, S::Diamond, 1, 2}, {7, 6, S::Full, 1, 2}}},
        /* 19 */ {false, {{7, 7, S::Holes, 1, 2}, {8, 6, S::Pillars, 1, 2}}},
        /* 20 */ {true, {{8, 8, S::Posts, 2, 2}, {8, 8, S::Cross, 2, 3}}},
        /* 21 */ {false, {{7, 6, S::Full, 0, 0, 0, 2, LocksTutorial}, {7, 6, S::Holes, 0, 1, 0, 2}}},
        /* 22 */ {false, {{7, 7, S::Arch, 1, 0, 0, 3}, {7, 6, S::Posts, 0, 1, 0, 2}}},
        /* 23 */ {false, {{7, 7, S::Diamond, 1, 1, 0, 3}, {8, 6, S::Full, 1, 1, 0, 3}}},
        /* 24 */ {false, {{8, 7, S::Pillars, 1, 2, 0, 3}, {8, 7, S::Holes, 1, 1, 0, 3}}},
        /* 25 */ {true, {{8, 8, S::Posts, 2, 2, 0, 4}, {9, 8, S::Pyramid, 2, 2, 0, 4}}},
        /* 26 */ {false, {{6, 5, S::Full, 0, 0, 0, 0, ThreePartsTutorial}, {6, 5, S::Holes, 1}, {6, 5, S::Arch, 0, 1}}},
        /* 27 */
        {false,
         {{6, 6, S::Full, 0, 0, 1, 0, WallPinsTutorial}, {7, 5, S::Posts, 1, 0, 1}, {7, 6, S::Holes, 0, 1, 1, 1}}},
        /* 28 */ {false, {{6, 6, S::Diamond, 1}, {7, 6, S::Full, 0, 1, 1, 1}, {7, 6, S::Pillars, 1, 1, 0, 2}}},
        /* 29 */ {false, {{7, 6, S::Holes, 1, 1}, {7, 6, S::Cross, 1, 0, 1, 2}, {7, 6, S::Full, 1, 1, 0, 2}}},
        /* 30 */ {true, {{8, 7, S::Pyramid, 2, 1, 1, 2}, {8, 7, S::Posts, 2, 1, 1, 2}, {8, 7, S::Holes, 2, 2, 0, 3}}},
        /* 31 */ {false, {{7, 6, S::Full, 1, 1, 0, 1}, {7, 6, S::Arch, 0, 1, 1, 2}, {7, 6, S::Diamond, 1}}},
        /* 32 */ {false, {{7, 6, S::Posts, 1, 1}, {7, 7, S::Holes, 1, 1, 1, 2}, {7, 6, S::Full, 0, 2, 0, 2}}},
        /* 33 */ {false, {{7, 7, S::Pillars, 1, 1, 0, 2}, {7, 6, S::Cross, 1, 1, 0, 1}, {8, 6, S::Full, 1, 1, 1, 2}}},
        /* 34 */ {false, {{8, 6, S::Holes, 1, 2, 0, 2}, {7, 7, S::Diamond, 1, 1, 1, 1}, {8, 6, S::Arch, 1, 1, 0, 3}}},
        /* 35 */ {true, {{8, 8, S::Cross, 2, 2, 1, 3}, {8, 8, S::Posts, 2, 1, 1, 3}, {9, 7, S::Pyramid, 2, 2, 0, 3}}},
        /* 36 */ {false, {{7, 6, S::Full, 1, 1, 0, 2}, {7, 7, S::Holes, 1, 1, 1, 2}, {7, 6, S::Posts, 1, 1, 0, 2}}},
        /* 37 */ {false, {{7, 7, S::Arch, 1, 2, 0, 2}, {8, 6, S::Full, 1, 1, 1, 2}, {7, 7, S::Diamond, 1, 1, 0, 2}}},
        /* 38 */ {false, {{8, 7, S::Pillars, 1, 2, 1, 2}, {8, 6, S::Holes, 1, 1, 0, 3}, {8, 7, S::Cross, 1, 1, 1, 2}}},
        /* 39 */ {false, {{8, 7, S::Posts, 2, 1, 0, 2}, {8, 7, S::Full, 1, 2, 1, 3}, {8, 7, S::Holes, 1, 1, 1, 3}}},
        /* 40 */ {true, {{9, 8, S::Pyramid, 2, 2, 1, 3}, {9, 8, S::Cross, 2, 2, 1, 4}, {9, 8, S::Posts, 2, 2, 1, 4}}},
        /* 41 */ {false, {{8, 7, S::Full, 1, 2, 0, 2}, {8, 7, S::Arch, 1, 1, 1, 3}, {8, 7, S::Holes, 2, 1, 0, 2}}},
        /* 42 */ {false, {{8, 7, S::Diamond, 1, 1, 1, 3}, {8, 7, S::Posts, 2, 1, 0, 2}, {8, 7, S::Full, 1, 2, 1, 3}}},
        /* 43 */ {false, {{8, 8, S::Holes, 2, 2, 0, 3}, {8, 7, S::Pillars, 1, 1, 1, 3}, {8, 7, S::Cross, 1, 2, 1, 3}}},
        /* 44 */ {false, {{8, 8, S::Full, 2, 2, 1, 3}, {8, 8, S::Arch, 2, 1, 1, 3}, {8, 8, S::Diamond, 2, 2, 0, 3}}},
    };
    return plan;
}

// Coins a win credits: more as the set goes on, three times as many for a hard level.
int CoinsFor(int number, bool hard) {
    // Whole-number division gives steps of ten levels: 1 to 10 have a base of 10, 11 to 20 a base
    // of 15. Level 40 has 10 + 5 * 3 = 25, and 75 as a hard level.
    const int base = 10 + 5 * ((number - 1) / 10);
    return hard ? base * 3 : base;
}

// ---- Pictures ----

PictureAsset MakePicture(const PictureDrawing& drawing) {
    const Canvas canvas = drawing.draw();
    auto texture = std::make_shared<Texture2D>(Canvas::Size, Canvas::Size);
    std::vector<Main::Scripts::Color> pixels;
    // An ink is used directly as an index into the base colours, so the order of the Ink values
    // has to match that table.
    for (int ink : canvas.Pixels()) pixels.push_back(Const::BASE_COLORS[static_cast<size_t>(ink)]);
    texture->SetPixels(std::move(pixels));
    PictureAsset picture;
    picture.name = drawing.name;
    picture.texture = texture;
    // The colour data is read while the texture is still attached; after that the texture is
    // dropped, and the later steps work from picture.Data.
    PictureAuthoring::ReadColorData(picture);
    picture.texture.reset();
    return picture;
}

// Counts the distinct ids in rows fromRow to fromRow + rows - 1. Nothing checks the range, so the
// caller must keep it within the picture's 32 rows.
int ColorsIn(const PictureAsset& picture, int fromRow, int rows) {
    std::set<int> ids;
    for (int y = fromRow; y < fromRow + rows; ++y)
        for (int x = 0; x < 32; ++x) ids.insert(picture.Data[static_cast<size_t>(x + 32 * y)]);
    return static_cast<int>(ids.size());
}

// Slices that leave no stage a single colour where that can be helped, then the fewest colours
// in the busiest one, then the most even.
std::vector<int> ChooseSlices(const PictureAsset& picture, int stages) {
    if (stages == 1) return {32};
    std::vector<int> best;
    // Worse than a real key in every part, so the first candidate is accepted.
    std::tuple<int, int, int> bestKey{1 << 30, 1 << 30, 1 << 30};
    auto consider = [&](std::vector<int> slices) {
        int colors = 0, bottom = 32, plain = 0;
        for (int s : slices) {
            // Slices are listed from the top of the picture down while rows count from the bottom:
            // {12, 20} gives the first stage rows 20 to 31 and the second rows 0 to 19.
            bottom -= s;
            const int here = ColorsIn(picture, bottom, s);
            colors = std::max(colors, here);
            plain += here == 1 ? 1 : 0;
        }
        const auto [lo, hi] = std::minmax_element(slices.begin(), slices.end());
        // Tuples compare part by part, so an earlier part outweighs the later ones: {0, 5, 8}
        // beats {1, 3, 0}.
        const std::tuple<int, int, int> key{plain, colors, *hi - *lo};
        // On a tie the candidate tried first stays, which keeps the choice the same from run to
        // run.
        if (key < bestKey) {
            best = slices;
            bestKey = key;
        }
    };
    if (stages == 2) {
        for (int s0 = 12; s0 <= 20; ++s0) consider({s0, 32 - s0});
    } else {
        // The third slice is what the first two leave, and it must also be 8 to 13 rows: 10 and 11
        // leave 11, while 8 and 8 leave 16 and are passed over.
        for (int s0 = 8; s0 <= 13; ++s0)
            for (int s1 = 8; s1 <= 13; ++s1)
                if (32 - s0 - s1 >= 8 && 32 - s0 - s1 <= 13) consider({s0, s1, 32 - s0 - s1});
    }
    return best;
}

// ---- Stage layouts ----

// Layout characters: 'o' flower, 'L' locked flower, '.' hole, '#' wall, 'T' tube, 'P' control pin,
// 'Q' wall pin. Row 0 is the bottom row.
struct Layout {
    int width = 0, height = 0;
    std::vector<std::string> rows;
    std::map<int, std::pair<Direction, int>> tubes;  // cell index -> direction, capacity
    std::map<int, Direction> pins;
    std::set<int> reserved;  // outlets and guarded cells: left as plain flowers

    // Neither form of At checks its arguments; where a cell may lie off the board, ask Inside
    // first.
    char& At(int r, int c) { return rows[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
    char At(int r, int c) const { return rows[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
    bool Inside(int r, int c) const { return r >= 0 && r < height && c >= 0 && c < width; }
    // Cells are numbered row by row from the bottom: in a board 7 wide, row 2, column 3 is 17.
    // ToStage appends its cells in the same order, so the number also finds the cell in
    // StageData::Data.
    int Index(int r, int c) const { return c + width * r; }
};

// Both ends can come up, hence the + 1: Draw(3, 5) gives 3, 4 or 5. An empty range must be ruled
// out first, as the callers do before drawing from a list.
int Draw(int lo, int hi) { return LevelRandom::Range(lo, hi + 1); }

// Starts from a board full of flowers and cuts the shape out of it. Only Holes draws random
// numbers; the other shapes depend on the size alone.
Layout MakeShape(const StagePlan& plan) {
    Layout layout;
    layout.width = plan.width;
    layout.height = plan.height;
    layout.rows.assign(static_cast<size_t>(plan.height), std::string(static_cast<size_t>(plan.width), 'o'));
    const int w = plan.width, h = plan.height;
    const float cx = static_cast<float>(w - 1) / 2, cy = static_cast<float>(h - 1) / 2;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            // Distance from the middle as a share of half the width. It stays below 1 even at the
            // edge: column 0 of 7 gives 3 / 3.5, about 0.86.
            const float dx = std::abs(static_cast<float>(c) - cx) / (static_cast<float>(w) / 2);
            const float dy = std::abs(static_cast<float>(r) - cy) / (static_cast<float>(h) / 2);
            char& cell = layout.At(r, c);
            switch (plan.shape) {
                case Shape::Full: break;
                case Shape::Diamond:
                    // On a 6 x 4 board a corner gives 0.83 + 0.75 and is cut, while its neighbour
                    // in the same row gives 0.5 + 0.75, exactly 1.25, and stays.
                    if (dx + dy > 1.25f) cell = '.';
                    break;
                case Shape::Pillars:
                    // Walls fill the second column from each side but leave the bottom row and the
                    // top two rows open, so flowers can pass around both ends. On a 6 x 5 board
                    // these are columns 1 and 4, rows 1 and 2.
                    if ((c == 1 || c == w - 2) && r <= h - 3 && r >= 1) cell = '#';
                    break;
                case Shape::Arch:
                    // On a 6 x 5 board this opens columns 2 and 3 in rows 0 and 1.
                    if (r <= h / 3 && dx < 0.3f) cell = '.';
                    break;
                case Shape::Posts:
                    // Single walls three apart, never in the top row: a 7 x 5 board has them in
                    // row 1, columns 1 and 4.
                    if (r % 3 == 1 && c % 3 == 1 && r < h - 1) cell = '#';
                    break;
                case Shape::Pyramid:
                    // The lower half keeps its full width and the upper half narrows row by row.
                    // In the top row of a 7 x 7 board the limit is 1 - 4/7, about 0.43, which
                    // leaves columns 2 to 4.
                    if (r >= h / 2 && dx > 1.0f - static_cast<float>(r - h / 2 + 1) / static_cast<float>(h)) cell = '.';
                    break;
                case Shape::Cross:
                    // The first line makes the horizontal bar, the second the upright one. On an 8
                    // x 8 board that is row 3, columns 2 to 5, and column 3, rows 1, 2 and 5. The
                    // ends of both bars stop short of the board's edge.
                    if ((static_cast<float>(r) == std::floor(cy) && dx < 0.45f && dx > 0.05f) ||
                        (static_cast<float>(c) == std::floor(cx) && r >= 1 && r < h - 2 && dy > 0.2f))
                        cell = '#';
                    break;
                case Shape::Holes: break;
            }
        }
    }
    if (plan.shape == Shape::Holes) {
        // Mirrored holes, about one cell in seven.
        const int holes = std::max(1, w * h / 14);
        // The same cell can be drawn twice, and the middle column of an odd width mirrors onto
        // itself, so there may be fewer holes than two per draw.
        for (int i = 0; i < holes; ++i) {
            const int r = Draw(0, h - 1), c = Draw(0, (w - 1) / 2);
            layout.At(r, c) = '.';
            layout.At(r, w - 1 - c) = '.';
        }
    }
    return layout;
}

// A pocket may go over holes, walls and plain flowers, never over another piece.
bool Free(const Layout& layout, int r, int c) {
    const char cell = layout.At(r, c);
    return cell != 'T' && cell != 'P' && cell != 'Q' && !layout.reserved.count(layout.Index(r, c));
}

// A tube on the top row feeding the top-row cell beside it, which is walled off from every other
// cell: its flowers can always leave, and no other flower ever needs that cell as a way through,
// so the generator's promise holds while the tube refills the cell.
bool PlaceTube(Layout& layout, bool hard) {
    const int w = layout.width, top = layout.height - 1;
    struct Spot {
        int column;
        int side;  // +1: the outlet is to the right of the tube
    };
    // Lists every possible spot first and then draws one, so a failure means that the layout has
    // no room, not that the draw was unlucky.
    std::vector<Spot> spots;
    for (int c = 0; c < w; ++c) {
        for (int side : {-1, 1}) {
            const int outlet = c + side, beyond = c + 2 * side;
            if (outlet < 0 || outlet >= w || layout.height < 3) continue;
            bool ok = Free(layout, top, c) && Free(layout, top, outlet) && Free(layout, top - 1, outlet) &&
                      layout.At(top - 1, c) != 'T';
            // When the outlet is the last column there is no cell beyond it, and the board's edge
            // closes that side instead of a wall.
            if (beyond >= 0 && beyond < w) ok = ok && Free(layout, top, beyond);
            if (ok) spots.push_back({c, side});
        }
    }
    if (spots.empty()) return false;
    const Spot spot = spots[static_cast<size_t>(Draw(0, static_cast<int>(spots.size()) - 1))];
    const int c = spot.column, outlet = c + spot.side, beyond = c + 2 * spot.side;
    layout.At(top, c) = 'T';
    // The outlet becomes a flower even where the shape had a hole, and the walls may replace
    // flowers, so flowers can be counted only after the tubes are in. With a tube in column 2
    // feeding to the right, the outlet is column 3 and the walls stand below it and in column 4.
    layout.At(top, outlet) = 'o';
    layout.At(top - 1, outlet) = '#';
    if (beyond >= 0 && beyond < w) layout.At(top, beyond) = '#';
    layout.tubes[layout.Index(top, c)] = {spot.side > 0 ? Direction::Right : Direction::Left,
                                          hard ? Draw(3, 5) : Draw(2, 4)};
    // Reserving the whole pocket keeps later tubes, pins, surplus holes and locks from changing
    // it.
    layout.reserved.insert(layout.Index(top, outlet));
    layout.reserved.insert(layout.Index(top - 1, outlet));
    layout.reserved.insert(layout.Index(top, c));
    if (beyond >= 0 && beyond < w) layout.reserved.insert(layout.Index(top, beyond));
    return true;
}

// A pin on a flower cell, pointing at a flower `reach` cells away.
bool PlacePin(Layout& layout, bool wallPin) {
    struct Spot {
        int r, c;
        Direction direction;
    };
    std::vector<Spot> spots;
    for (int r = 0; r < layout.height; ++r) {
        for (int c = 0; c < layout.width; ++c) {
            const int index = layout.Index(r, c);
            if (layout.At(r, c) != 'o' || layout.reserved.count(index)) continue;
            for (Direction d : {Direction::Up, Direction::Right, Direction::Down, Direction::Left}) {
                // The guarded cell comes from the stage's own rule instead of being worked out
                // here, so the pin placed and the pin played agree on it.
                const Position guarded =
                    StageData::PinTarget({r, c}, wallPin ? CellType::PinWall : CellType::PinControl, d);
                if (!layout.Inside(guarded.row, guarded.column)) continue;
                const int g = layout.Index(guarded.row, guarded.column);
                // The target must be a plain flower that is not reserved, so no flower is guarded
                // by two pins and no pin points into a tube's pocket.
                if (layout.At(guarded.row, guarded.column) != 'o' || layout.reserved.count(g)) continue;
                // Mostly pins below the flower they point at, so that flower leaves upwards past nothing.
                if (d != Direction::Down && Draw(0, 2) != 0) continue;
                // Down enters the list whenever it fits; the other three directions get here only
                // on a draw of 0 out of 0 to 2, about one time in three.
                spots.push_back({r, c, d});
            }
        }
    }
    // The draws above may have thrown out the only candidates, so another attempt on the same
    // shape can still succeed.
    if (spots.empty()) return false;
    const Spot spot = spots[static_cast<size_t>(Draw(0, static_cast<int>(spots.size()) - 1))];
    layout.At(spot.r, spot.c) = wallPin ? 'Q' : 'P';
    layout.pins[layout.Index(spot.r, spot.c)] = spot.direction;
    const Position guarded =
        StageData::PinTarget({spot.r, spot.c}, wallPin ? CellType::PinWall : CellType::PinControl, spot.direction);
    // Both cells are reserved: the target must stay an open flower for the pin to guard, and the
    // pin must not be overwritten by a later piece.
    layout.reserved.insert(layout.Index(guarded.row, guarded.column));
    layout.reserved.insert(layout.Index(spot.r, spot.c));
    return true;
}

// A tube adds its capacity on top of the flower already at its outlet: 20 flower cells and a tube
// of 4 make 24. Pins count for nothing, so placing one takes a flower away.
int FlowerCount(const Layout& layout) {
    int flowers = 0;
    for (const auto& row : layout.rows)
        for (char cell : row) flowers += (cell == 'o' || cell == 'L') ? 1 : 0;
    for (const auto& [index, tube] : layout.tubes) flowers += tube.second;
    return flowers;
}

// Only open flowers count; a locked neighbour does not.
int FlowerNeighbours(const Layout& layout, int r, int c) {
    int count = 0;
    const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
    for (int k = 0; k < 4; ++k)
        if (layout.Inside(r + dr[k], c + dc[k]) && layout.At(r + dr[k], c + dc[k]) == 'o') ++count;
    return count;
}

// The cells that may still be turned into holes or locks. They come in a fixed order, so the same
// draw picks the same cell.
std::vector<std::pair<int, int>> PlainFlowers(const Layout& layout) {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < layout.height; ++r)
        for (int c = 0; c < layout.width; ++c)
            if (layout.At(r, c) == 'o' && !layout.reserved.count(layout.Index(r, c))) cells.push_back({r, c});
    return cells;
}

StageData ToStage(const Layout& layout, const char* tutorial) {
    StageData stage;
    stage.Width = layout.width;
    stage.Height = layout.height;
    stage.Tutorial = tutorial;
    for (int r = 0; r < layout.height; ++r) {
        for (int c = 0; c < layout.width; ++c) {
            StageData::CellData cell;
            const int index = layout.Index(r, c);
            switch (layout.At(r, c)) {
                case 'o':
                    cell.Type = CellType::Coil;
                    cell.Value = -2;
                    break;
                case 'L':
                    cell.Type = CellType::CoilLocked;
                    cell.Value = -2;
                    break;
                case '#': cell.Type = CellType::Wall; break;
                case 'T':
                    cell.Type = CellType::Tube;
                    // at() throws when the map has no entry, so whoever writes a 'T', 'P' or 'Q'
                    // into the rows must also record its direction under the same index.
                    cell.Direction = layout.tubes.at(index).first;
                    cell.Value = layout.tubes.at(index).second;
                    break;
                case 'P':
                    cell.Type = CellType::PinControl;
                    cell.Direction = layout.pins.at(index);
                    break;
                case 'Q':
                    cell.Type = CellType::PinWall;
                    cell.Direction = layout.pins.at(index);
                    break;
                default: cell.Type = CellType::Empty; break;
            }
            stage.Data.push_back(cell);
        }
    }
    return stage;
}

// Every flower reaches the top row past walls and tubes, whatever else stands in the way.
bool EveryFlowerCanReachTheTop(const StageData& stage) {
    const auto board = Main::Scripts::Gameplay::BoardModel::FromStage(stage);
    const auto wayOut = board.WayOutPastFlowers();
    for (size_t i = 0; i < wayOut.size(); ++i) {
        // The way-out flags and the stage's cells share one index. Tubes are not tested here;
        // PlaceTube gives each a top-row outlet.
        const auto type = stage.Data[i].Type;
        if ((type == CellType::Coil || type == CellType::CoilLocked) && !wayOut[i]) return false;
    }
    return true;
}

// Deals the colours of the stage's picture slice over a generated stage's value ids.
using ColourDealer = std::function<MatchingColorMap(const StageData&)>;

// Whether colourings of the stage can be cleared: always by the generator's promise and on a board
// with an unlimited tray, and nearly always by a plain player with a tray of 7. The first fault, or empty.
std::string CheckColourings(const StageData& stage, std::uint32_t seed, const ColourDealer& deal) {
    int trayFaults = 0;
    std::string trayFault;
    // Each round takes the next seed, so the same layout is tried with a run of different
    // colourings.
    for (int i = 0; i < LayoutCheckSeeds; ++i) {
        LevelRandom::SetSeed(seed + static_cast<std::uint32_t>(i));
        // The value ids are dealt on a copy, so the stage that is kept carries none of the ids
        // from these trials.
        StageData copy = stage;
        copy.RegenerateFlags();
        std::string fault;
        // This check and the next two must hold for every seed, so one fault rejects the layout at
        // once. Only the tray run further down may fail now and then.
        if (!ClearingCheck::ValuesInThrees(copy, fault)) return fault;
        auto inOrder = ClearingCheck::InValueOrder(copy);
        if (!inOrder.cleared) return "in value order: " + inOrder.fault;
        auto onBoard = ClearingCheck::OnBoard(
            copy, [](int value) { return value; }, 0);
        if (!onBoard.cleared) return "on the board: " + onBoard.fault;
        const auto colours = deal(copy);
        // The ids are played as picture colours here, so two ids of one colour can match each
        // other. The dealer must give every id a colour, as the result of Find is used directly.
        auto withTray = ClearingCheck::OnBoard(
            copy, [&](int value) { return colours.Find(value)->colorId; }, 7);
        if (!withTray.cleared) {
            ++trayFaults;
            trayFault = "with a tray of 7: " + withTray.fault;
        }
    }
    // Whole-number division sets the tolerance: with 48 seeds two tray faults would pass and a
    // third would reject, and with fewer than 24 not one is allowed. The text returned is that of
    // the last fault.
    return trayFaults > LayoutCheckSeeds / 24 ? trayFault : std::string{};
}

StageData BuildStage(const StagePlan& plan, bool hard, int minFlowers, std::uint32_t seed, const std::string& name,
                     const ColourDealer& deal) {
    std::string lastFault = "no attempt";
    for (int attempt = 0; attempt < 200; ++attempt) {
        // With 200 attempts and a factor of 7919, neighbouring stage seeds do not share an
        // attempt: seed 1 covers 7919 to 8118 and seed 2 starts at 15838. Reseeding is also needed
        // because CheckColourings leaves the generator at its own seed.
        LevelRandom::SetSeed(seed * 7919u + static_cast<std::uint32_t>(attempt));
        Layout layout = MakeShape(plan);
        bool placed = true;
        // Tubes go first because they need a free pocket in the top row, which pins placed earlier
        // could block. The first piece without room ends the attempt.
        for (int i = 0; i < plan.tubes && placed; ++i) placed = PlaceTube(layout, hard);
        for (int i = 0; i < plan.pins && placed; ++i) placed = PlacePin(layout, false);
        for (int i = 0; i < plan.wallPins && placed; ++i) placed = PlacePin(layout, true);
        if (!placed) {
            lastFault = "no room for the tubes and pins";
            continue;
        }
        // Whole threes of flowers: the surplus become holes.
        for (int surplus = FlowerCount(layout) % 3; surplus > 0; --surplus) {
            // The list is made anew for each hole, since the last one removed a cell from it. With
            // 20 flowers the surplus is 2, and two holes leave 18.
            auto cells = PlainFlowers(layout);
            if (cells.empty()) break;
            const auto [r, c] = cells[static_cast<size_t>(Draw(0, static_cast<int>(cells.size()) - 1))];
            layout.At(r, c) = '.';
        }
        // Locks come after the surplus is gone because they do not change the flower count. Each
        // lock lowers the neighbour count of the flowers around it, so the candidates are gathered
        // again each time; when none is left the stage simply gets fewer locks than planned.
        for (int i = 0; i < plan.locks; ++i) {
            std::vector<std::pair<int, int>> cells;
            for (const auto& cell : PlainFlowers(layout))
                if (FlowerNeighbours(layout, cell.first, cell.second) >= 2) cells.push_back(cell);
            if (cells.empty()) break;
            const auto [r, c] = cells[static_cast<size_t>(Draw(0, static_cast<int>(cells.size()) - 1))];
            layout.At(r, c) = 'L';
        }
        const int flowers = FlowerCount(layout);
        // The surplus loop can stop early when no plain flower is left, so the threes are tested
        // again here.
        if (flowers % 3 != 0 || flowers < minFlowers) {
            lastFault = fmt::format("{} flowers where at least {} are needed", flowers, minFlowers);
            continue;
        }
        StageData stage = ToStage(layout, plan.tutorial);
        // The quick test for walled-in flowers runs before the much longer simulated clearings.
        if (!EveryFlowerCanReachTheTop(stage)) {
            lastFault = "a flower is walled in";
            continue;
        }
        // The seed passed is the stage's own, not the attempt's, so each layout faces the same run
        // of seeds. An empty fault means the layout is kept.
        lastFault = CheckColourings(stage, seed, deal);
        if (lastFault.empty()) return stage;
    }
    // Only the reason of the last attempt is reported; earlier ones may have failed differently.
    throw std::runtime_error(name + ": no layout could be kept (" + lastFault + ")");
}

// ---- The difficulty table ----

ShuffleInformation MakeShuffleTable(int levels) {
    using Type = ShuffleInformation::ShuffleType;
    ShuffleInformation table;
    table.Default = {{Type::ALL_LEVEL, 30, 1.0f}, {Type::ALL_LEVEL, 40, 1.2f}, {Type::INTO_LAST_HALF, 50, 1.5f}};
    // The first levels play as generated; a level that brings something new is eased; hard levels mix more.
    for (int level = 0; level < 5; ++level) table.Data.push_back({level, {{Type::ALL_LEVEL, 0, 0.0f}}});
    // Levels count from 0 in this table, so 5 is level 6, the first with two stages, and 26 is
    // level 27, the first with long pins.
    for (int level : {5, 10, 15, 20, 25, 26})
        table.Data.push_back(
            {level,
             {{Type::INTO_LAST_HALF, 20, 0.5f}, {Type::INTO_LAST_HALF, 25, 0.8f}, {Type::INTO_LAST_HALF, 25, 0.8f}}});
    // Starts at level 10 and takes every fifth: 9, 14 and so on up to 39 for 44 levels. This must
    // follow the hard flags in the plan; none of these numbers appears in the lists above, so no
    // level gets two entries.
    for (int level = 9; level < levels; level += 5)
        table.Data.push_back({level,
                              {{Type::FIRST_HALF_WITH_LAST_HALF, 60, 1.8f},
                               {Type::FIRST_HALF_WITH_LAST_HALF, 70, 2.0f},
                               {Type::ALL_LEVEL, 60, 2.2f}}});
    // The entries were added in three groups, which leaves 9 after 26; sorting puts them in level
    // order.
    std::stable_sort(table.Data.begin(), table.Data.end(),
                     [](const auto& a, const auto& b) { return a.Level < b.Level; });
    return table;
}

// ---- Themes ----

Game::Definitions::ThemeAsset Theme(bool dark) {
    // The five paths differ between the themes only in this one word, as in Tiles/NightWallRule
    // and Tiles/GardenWallRule.
    Game::Definitions::ThemeAsset theme;
    const std::string look = dark ? "Night" : "Garden";
    theme.tileRule = "Tiles/" + look + "WallRule";
    theme.shadowRule = "Tiles/" + look + "ShadowRule";
    theme.sprTile = "Sprites/Board/" + look + "Tile";
    theme.sprSlot = "Sprites/Board/" + look + "Slot";
    theme.sprBackground = "Sprites/Backgrounds/" + look;
    return theme;
}

}  // namespace

// Nothing is written here: a stage that cannot be built throws before the caller has a list to
// save. Each stage has its own seed, so changing the plan of one does not shift the draws of the
// others.
std::vector<OutputFile> GenerateLevelSet(std::uint32_t seed, std::vector<std::string>* report) {
    std::vector<OutputFile> files;
    const auto& plan = Plan();
    const auto& pictures = Pictures();
    // Pictures are taken by level index below, so a shorter list would be read past its end.
    if (pictures.size() < plan.size()) throw std::logic_error("fewer pictures than levels");
    for (size_t i = 0; i < plan.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const LevelPlan& levelPlan = plan[i];
        auto picture = std::make_shared<PictureAsset>(MakePicture(pictures[i]));
        const std::string picturePath = std::string("Pictures/") + pictures[i].name;
        files.push_back({picturePath + ".json", LevelJson::Format(LevelJson::PictureToJson(*picture))});

        LevelAsset level;
        level.name = LevelResources::LevelPath(number, levelPlan.hard).substr(7);
        level.PictureAsset = picture;
        const auto slices = ChooseSlices(*picture, static_cast<int>(levelPlan.stages.size()));
        level.Slices = std::make_shared<const std::vector<int>>(slices);
        level.CoinsReward = CoinsFor(number, levelPlan.hard);
        level.IsHard = levelPlan.hard;
        std::string line =
            fmt::format("{:>3} {:<14}{} slices", number, pictures[i].name, levelPlan.hard ? " hard" : "");
        // Runs down from the top of the picture exactly as in ChooseSlices, so the colours counted
        // are those of the slice the stage was given.
        int bottom = 32;
        for (size_t s = 0; s < levelPlan.stages.size(); ++s) {
            bottom -= slices[s];
            const int colors = ColorsIn(*picture, bottom, slices[s]);
            const std::string name = fmt::format("level {} stage {}", number, s);
            // Two value ids per colour where the board has room, at least one.
            const StagePlan& stagePlan = levelPlan.stages[s];
            // Flowers go in threes and each colour needs at least one three: a slice with 5
            // colours asks for 15 flowers.
            const int minFlowers = 3 * colors;
            // Puts the trial stage into a throwaway level at its real index, with empty stages
            // before it, so the colours come from the right slice. It captures this turn's
            // variables by reference and must not be kept beyond it.
            const ColourDealer deal = [&](const StageData& stage) {
                LevelAsset probe;
                probe.PictureAsset = level.PictureAsset;
                probe.Slices = level.Slices;
                probe.Stages.resize(s + 1);
                probe.Stages[s] = stage;
                return StageColoring::CreateMatchingColorTuples(probe, static_cast<int>(s));
            };
            // The seed adds ten times the level number and the stage index, so no two stages share
            // one: with a seed of 100, level 12 stage 1 gets 221.
            level.Stages.push_back(BuildStage(stagePlan, levelPlan.hard, minFlowers,
                                              seed + static_cast<std::uint32_t>(number * 10 + static_cast<int>(s)),
                                              name, deal));
            // Counted from the finished stage by the same rule as FlowerCount, with a tube's
            // capacity held in its value.
            int flowers = 0;
            for (const auto& cell : level.Stages.back().Data) {
                if (cell.Type == CellType::Coil || cell.Type == CellType::CoilLocked) ++flowers;
                if (cell.Type == CellType::Tube) flowers += cell.Value;
            }
            line += fmt::format(" | {} rows, {} colours, {}x{}, {} flowers", slices[s], colors, stagePlan.width,
                                stagePlan.height, flowers);
        }
        // The check needs the picture, the slices and all stages in place, and it comes before the
        // level's text joins the list.
        LevelResources::CheckLevel(level, level.name);
        const std::string levelPath = LevelResources::LevelPath(number, levelPlan.hard);
        files.push_back({levelPath + ".json", LevelJson::Format(LevelJson::LevelToJson(level, picturePath))});
        // The report is optional: a null pointer skips it.
        if (report) report->push_back(line);
    }
    files.push_back({std::string(LevelResources::ShuffleInformationPath) + ".json",
                     LevelJson::Format(Game::Structures::HandleDifficult::ShuffleJson::ToJson(
                         MakeShuffleTable(static_cast<int>(plan.size()))))});
    files.push_back({"ThemeAssets/NormalTheme.json", LevelJson::Format(LevelJson::ThemeToJson(Theme(false)))});
    files.push_back({"ThemeAssets/DarkTheme.json", LevelJson::Format(LevelJson::ThemeToJson(Theme(true)))});
    return files;
}

// Writes in list order and throws at the first failure. Each file is replaced as a whole, but the
// set is not: files written before the failure stay on disk.
void WriteLevelSet(const std::filesystem::path& resourcesRoot, const std::vector<OutputFile>& files) {
    for (const auto& file : files) {
        const auto path = resourcesRoot / file.path;
        if (std::string error; !engine::WriteFileAtomically(path, file.text, &error)) throw std::runtime_error(error);
    }
}

}  // namespace LevelGen
