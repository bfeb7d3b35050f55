#include "gameplay/board/GridController.h"

#include <gtest/gtest.h>

#include "support/BoardWorld.h"

using namespace testing_support;
using Main::Scripts::Definitions::GridItemState;
using engine::Vector3;
using engine::Vector3Int;

namespace {

class GridControllerTest : public BoardTest {
protected:
    // A stage of the size with walls where asked and flowers elsewhere.
    static StageData Stage(int width, int height) {
        std::vector<std::string> rows;
        for (int r = 0; r < height; ++r) {
            std::string row;
            for (int c = 0; c < width; ++c) row += "0 ";
            rows.push_back(row);
        }
        return ParseStage(rows);
    }
    std::shared_ptr<LevelMap> Level(std::vector<StageData> stages, std::vector<int> slices) {
        return MakeLevel(std::move(stages), std::move(slices), {Main::Scripts::Definitions::Const::BASE_COLORS[0]},
                         [](int, int) { return 0; });
    }
    static void ExpectNear(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
};

}  // namespace

TEST_F(GridControllerTest, AFirstStageIsCentredWithItsBandOfMarginTiles) {
    // The view is 2 x 10 x 0.5625 = 11.25, so 11 cells wide; 7 columns leave d = 4 and a margin of 6.
    auto level = Level({ParseStage({"0 0 0 0 0 0 0", "0 # 0 0 0 0 0", "0 0 0 0 0 # 0"})}, {32});
    Build(level);
    auto* grid = controller->grid;
    const float lowestZ = 10.0f * -3.5f / 6.5f;
    EXPECT_NEAR(grid->LowestZ(), -5.3846f, 1e-4f);
    EXPECT_EQ(controller->totalOffset, 7 + 3);
    EXPECT_EQ(grid->TotalWidth(), 7 + 6);
    // Three rows sit three rows up; column 0 at -(7 - 1) / 2.
    ExpectNear(Cell(0, 0)->GetPosition(), {-3.0f, 0.0f, lowestZ + 3.0f});
    ExpectNear(Cell(2, 6)->GetPosition(), {3.0f, 0.0f, lowestZ + 5.0f});
    ExpectNear(*grid->OriginalPosition(), {-3.0f, 0.0f, lowestZ});
    ExpectNear(grid->Tilemap()->transform()->Position(), {-3.0f, 0.0f, lowestZ});
    EXPECT_EQ(grid->Shadowmap()->transform()->Position().x, grid->Tilemap()->transform()->Position().x);

    // A wall's tile lies under its cell, on both maps; flowers get none; the exit row stays open.
    for (auto [r, c] : {std::pair{1, 1}, std::pair{0, 5}}) {
        const Vector3Int tile{c, r + 3, 0};
        ASSERT_TRUE(grid->Tilemap()->HasTile(tile));
        EXPECT_TRUE(grid->Shadowmap()->HasTile(tile));
        const Vector3 centre = grid->Tilemap()->GetCellCenterWorld(tile);
        EXPECT_NEAR(centre.x, Cell(r, c)->GetPosition().x, 1e-4f);
        EXPECT_NEAR(centre.z, Cell(r, c)->GetPosition().z, 1e-4f);
        EXPECT_EQ(Cell(r, c)->state(), GridItemState::OCCUPIED);
    }
    EXPECT_FALSE(grid->Tilemap()->HasTile({0, 3, 0}));
    EXPECT_EQ(grid->Tilemap()->GetTile({1, 4, 0})->name, "Wall");
    EXPECT_EQ(grid->Shadowmap()->GetTile({1, 4, 0})->name, "Shadow");
    // The margin starts 5 + 3 rows below row 0 and runs 3 columns out on each side up to the top row.
    EXPECT_TRUE(grid->Tilemap()->HasTile({-3, -5, 0}));
    EXPECT_FALSE(grid->Tilemap()->HasTile({-3, -6, 0}));
    EXPECT_TRUE(grid->Tilemap()->HasTile({9, 5, 0}));
    EXPECT_FALSE(grid->Tilemap()->HasTile({10, 5, 0}));
    EXPECT_FALSE(grid->Tilemap()->HasTile({-3, 6, 0}));
    EXPECT_EQ(grid->Tilemap()->TileCount(), 8 * 13 + 3 * 6 + 2);
}

TEST_F(GridControllerTest, TheMarginKeepsTheBandAsWideAsTheViewRoundedUpEvenly) {
    struct Case {
        int width, margin;
    };
    for (const Case& k : {Case{7, 6}, Case{8, 6}, Case{11, 2}, Case{14, 0}, Case{1, 12}}) {
        auto level = Level({Stage(k.width, 2), Stage(k.width, 2)}, {16, 16});
        Build(level, 0);
        EXPECT_EQ(controller->grid->TotalWidth(), k.width + k.margin) << k.width;
        EXPECT_EQ(controller->totalOffset, k.width + k.margin / 2) << k.width;
        const int first = controller->totalOffset;
        Build(level, 1);
        EXPECT_EQ(controller->totalOffset - first, k.width + k.margin) << "a later stage: " << k.width;
        controller->ClearStateChanged();
        controller->grid->Reset();
        pool->RecycleAll();
    }
}

TEST_F(GridControllerTest, ALaterStageLiesInTheNextBandAndShortGridsRiseTowardsTheExit) {
    auto level = Level({Stage(7, 3), Stage(8, 9), Stage(5, 5)}, {8, 12, 12});
    Build(level, 0);
    const float lowestZ = controller->grid->LowestZ();
    const int firstWidth = controller->grid->TotalWidth();
    Build(level, 1);
    // Column shift 10 + 3; the bands' centres are (13 + 14) / 2 apart.
    ExpectNear(Cell(0, 0)->GetPosition(), {-3.0f + 13.0f, 0.0f, lowestZ});
    const float firstCentre = 0.0f, secondCentre = 10.0f + 3.5f;
    EXPECT_NEAR(secondCentre - firstCentre, (firstWidth + (8 + 6)) / 2.0f, 1e-4f);
    EXPECT_TRUE(controller->grid->Tilemap()->HasTile({10, -5, 0})) << "the second band starts where the first ends";
    EXPECT_TRUE(controller->grid->Tilemap()->HasTile({9, -5, 0}));
    Build(level, 2);
    // Height 5 rises two rows; column shift 10 + 14 + 4.
    ExpectNear(Cell(0, 0)->GetPosition(), {-3.0f + 28.0f, 0.0f, lowestZ + 2.0f});
    EXPECT_EQ(controller->totalOffset, 10 + 14 + 13);
    // Reset forgets the anchor and the tiles.
    controller->grid->Reset();
    EXPECT_FALSE(controller->grid->OriginalPosition().has_value());
    EXPECT_EQ(controller->grid->Tilemap()->TileCount(), 0);
    EXPECT_EQ(controller->grid->Shadowmap()->TileCount(), 0);
}

TEST_F(GridControllerTest, LockedNeighboursAreListedInPathOrderWhileStillLocked) {
    auto level = Level({ParseStage({"L1 L2 .", "L3 0 L4", "# L5 ."})}, {32});
    Build(level);
    auto coordinates = [&] {
        std::vector<std::pair<int, int>> out;
        for (auto* cell : controller->grid->GetLockedNeighbors(1, 1))
            out.emplace_back(cell->GetCoordinate().row, cell->GetCoordinate().column);
        return out;
    };
    EXPECT_EQ(coordinates(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {1, 0}, {1, 2}}));
    FlowerOn(2, 1)->SetLock(false);
    EXPECT_EQ(coordinates(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 2}}));
    EXPECT_TRUE(controller->grid->GetLockedNeighbors(0, 0).size() == 2u) << "the corner has two neighbours";
    EXPECT_THROW(controller->grid->GetItem(3, 0), std::out_of_range);
}

namespace {

// Stages whose cells the board model must read as the cells themselves decide.
class BoardModelReadTest : public BoardTest, public ::testing::WithParamInterface<std::vector<std::string>> {
protected:
    void Settle() { Frames(FrameAt(board::GridItem::PendingDuration) + 1); }
    // Every flower as the cells hold it: its value, its lock and whether its cell let it out.
    void ExpectModelAgrees(const Main::Scripts::Gameplay::BoardModel& model, const char* when) {
        const auto& grid = controller->grid->gridMap();
        const auto wayOut = model.WayOut();
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Columns(); ++c) {
                const int at = model.Index(r, c);
                board::Item* flower = FlowerOn(r, c);
                ASSERT_EQ(model.HasFlower(at), flower != nullptr) << when << " at " << r << "," << c;
                if (flower == nullptr) continue;
                EXPECT_EQ(model.ValueAt(at), flower->value()) << when << " at " << r << "," << c;
                EXPECT_EQ(model.IsLocked(at), flower->IsLocked()) << when << " at " << r << "," << c;
                EXPECT_EQ(wayOut[static_cast<size_t>(at)] != 0, Cell(r, c)->state() == GridItemState::AVAILABLE)
                    << when << " at " << r << "," << c;
            }
    }
};

}  // namespace

TEST_P(BoardModelReadTest, AgreesWithTheCellsAndForeseesEachTap) {
    Build(OneStage(GetParam()));
    Settle();
    for (int taps = 0; taps < 20; ++taps) {
        const auto model = controller->grid->ReadModel();
        ExpectModelAgrees(model, "as read");
        int leaving = -1;
        for (int i = 0; i < model.Size() && leaving < 0; ++i)
            if (model.CanLeave(i)) leaving = i;
        if (leaving < 0) break;
        auto foreseen = model;
        foreseen.Take(leaving);
        Tap(leaving / model.Columns(), leaving % model.Columns());
        Settle();
        ExpectModelAgrees(foreseen, "as foreseen");
        EXPECT_EQ(controller->grid->ReadModel().QueuedCount(), foreseen.QueuedCount());
    }
    EXPECT_EQ(controller->grid->ReadModel().FlowerCount(), 0) << "every stage here can be cleared";
}

// The board the stage starts as, and each tap taken on it, as the model answers: the cells play
// the same, whatever pins, tubes and locks meet on a cell.
TEST_P(BoardModelReadTest, PlaysEachTapAsTheModelOfTheStageAnswers) {
    Build(OneStage(GetParam()));
    Settle();
    auto model = Main::Scripts::Gameplay::BoardModel::FromStage(ParseStage(GetParam()));
    auto expectFreeAlike = [&](const char* when) {
        const auto read = controller->grid->ReadModel();
        for (int i = 0; i < model.Size(); ++i)
            EXPECT_EQ(read.IsFree(i), model.IsFree(i))
                << when << " at " << i / model.Columns() << "," << i % model.Columns();
    };
    for (int taps = 0; taps < 20; ++taps) {
        ExpectModelAgrees(model, "as foreseen");
        expectFreeAlike("as foreseen");
        int leaving = -1;
        for (int i = 0; i < model.Size() && leaving < 0; ++i)
            if (model.CanLeave(i)) leaving = i;
        if (leaving < 0) break;
        model.Take(leaving);
        Tap(leaving / model.Columns(), leaving % model.Columns());
        Settle();
    }
    EXPECT_EQ(model.FlowerCount(), 0) << "every stage here can be cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BoardModelReadTest,
    ::testing::Values(std::vector<std::string>{"0 . 2", "1 . #", "# 3 #", "# 4 #"},
                      std::vector<std::string>{"L3 4 .", "L5 # ."},
                      std::vector<std::string>{". C^ .", "C< 0 .", "# # #"},
                      std::vector<std::string>{"T>4,0,4 .", "# #"},
                      std::vector<std::string>{". . .", "T>5 C< 0", "# # #"},
                      std::vector<std::string>{"# 1 #", "# . #", "# . #", "# Wv #", "# 2 #"},
                      // A tube that starts empty: its outlet is a plain empty cell, the only way out beside it.
                      std::vector<std::string>{"# . #", "T> . 0", "# # #"},
                      // A pin on an empty tube's outlet: once released, the outlet is free.
                      std::vector<std::string>{". . . .", "T> C< 0 .", "# # # #"},
                      // A pin on a tube's outlet, the outlet also guarded by a second pin: the first
                      // release leaves the second in place, and the outlet's last flower releases it.
                      std::vector<std::string>{". C^ . .", "T>5 C< 0 .", "# # # #"},
                      // A guarded cell refilled from its own tube before its pin goes.
                      std::vector<std::string>{"0 . 1", "Cv . .", "T^4 . ."}));
