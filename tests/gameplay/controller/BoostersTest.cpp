// The four boosters and the air blower.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/board/Item.h"
#include "gameplay/controller/AirBlowerController.h"
#include "gameplay/levels/Const.h"
#include "support/ControllerWorld.h"

using namespace testing_support;
using Main::Scripts::Definitions::Const;
using Main::Scripts::Definitions::GridItemState;

namespace {

// Fixture for the booster tests. They lay out a small board, call a Booster method on the
// controller and then step frames to see the delayed effects. A booster answers true when it was
// used and false when it refused, so the tests check that answer together with what the tray, the
// pool and the panel show afterwards.
class BoostersTest : public ControllerTest {
protected:
    // A top row of flowers painted in the colours given.
    void LoadColours(const std::vector<int>& colourIds, int colours) {
        LoadOpenRow(colourIds.size(), colours);
        for (size_t i = 0; i < colourIds.size(); ++i) ArrangeColour(Cell(0, static_cast<int>(i)), colourIds[i]);
    }
    // Takes the last row of the grid map as the top one. It returns cells, not flowers, so the
    // list still serves after a shuffle has changed the flowers' values.
    std::vector<board::GridItem*> TopRow() const {
        std::vector<board::GridItem*> row;
        const auto& grid = controller->gridController()->gridMap();
        for (int c = 0; c < grid.Columns(); ++c) row.push_back(grid(grid.Rows() - 1, c));
        return row;
    }
    // Counts the active copies made from the air blower template. A returned copy stays known to
    // the pool but is switched off, so without the filter the count would not drop when a blower
    // leaves.
    size_t Blowers() const {
        size_t n = 0;
        for (auto* copy :
             pool->Copies(engine::Resources::LoadTemplate(Main::Scripts::Gameplay::GameScene::AirBlowerPath)))
            if (copy->ActiveSelf()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(BoostersTest, UndoTakesBackTheNewestCollectionFirstAndSaysWhenThereIsNone) {
    LoadRow({0, 1, 2, 0, 1, 2, 0, 1, 2}, 3);
    EXPECT_FALSE(controller->BoosterUndo());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"No movement yet."});
    Tap(0, 0);
    Frames(1);
    Tap(0, 1);
    Frames(1);
    ASSERT_TRUE(controller->BoosterUndo());
    // The second tap, at column 1, comes back first while column 0 stays empty, so the total falls
    // from 2 to 1.
    EXPECT_NE(FlowerOn(0, 1), nullptr);
    EXPECT_EQ(FlowerOn(0, 0), nullptr);
    EXPECT_EQ(controller->GetTotalFlowers(), 1);
    ASSERT_TRUE(controller->BoosterUndo());
    EXPECT_NE(FlowerOn(0, 0), nullptr);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    EXPECT_FALSE(controller->BoosterUndo());
}

TEST_F(BoostersTest, MoreSlotsFillsASecondRowAndStopsAtFourteen) {
    LoadRow({0, 0, 0}, 1);
    const auto base = controller->CollectSlots();
    struct Case {
        int slotsBefore;
        size_t under;
    };
    // The column a new slot stands under is the count before it less seven: 7 gives base[0], 8
    // gives base[1] and 13 gives base[6]. The cases must rise, because the slots pile up on one
    // controller and the loop takes none away.
    for (const Case c : {Case{7, 0}, Case{8, 1}, Case{13, 6}}) {
        while (controller->SlotCount() < c.slotsBefore) ASSERT_TRUE(controller->BoosterMoreSlots());
        ASSERT_TRUE(controller->BoosterMoreSlots());
        engine::Transform* added = controller->CollectSlots().back();
        const engine::Vector3 expected = base[c.under]->LocalPosition() + engine::Vector3{0.0f, 0.0f, 1.2f};
        EXPECT_EQ(added->Parent(), base[0]->Parent());
        EXPECT_NEAR(added->LocalPosition().x, expected.x, 1e-5f) << c.slotsBefore;
        EXPECT_NEAR(added->LocalPosition().z, expected.z, 1e-5f) << c.slotsBefore;
        EXPECT_NEAR(added->LocalEulerAngles().x, 90.0f, 1e-3f);
        // Read before a frame has run: the slot is in the list and in its place at once, and just
        // its scale still has to grow.
        EXPECT_NEAR(added->LocalScale().x, 0.0f, 1e-6f) << "it grows in";
        Frames(FrameAt(0.6f));
        EXPECT_NEAR(added->LocalScale().x, 1.0f, 1e-4f);
    }
    EXPECT_EQ(controller->SlotCount(), 14);
    EXPECT_FALSE(controller->BoosterMoreSlots());
    EXPECT_EQ(Toasts().back(), "The collection slots are filled.");
    EXPECT_EQ(controller->SlotCount(), 14);
}

TEST_F(BoostersTest, AResetReturnsTheExtraSlotsAtOnce) {
    LoadRow({0, 0, 0}, 1);
    while (controller->SlotCount() < 14) ASSERT_TRUE(controller->BoosterMoreSlots());
    // Index 13 is the fourteenth slot, the last one added. The pointer is kept because the list is
    // back to seven after the reset and can no longer reach it.
    const auto extra = controller->CollectSlots()[13];
    Reset();
    EXPECT_EQ(controller->SlotCount(), 7);
    EXPECT_FALSE(extra->gameObject()->ActiveSelf());
}

TEST_F(BoostersTest, ShuffleDealsTheValuesAnewWithStaggeredDelaysAndTheLockedFlowerAtOnce) {
    levels[1] = BandedLevel({"0 0 0 0 L0 0"}, 2);
    Load();
    const auto row = TopRow();
    std::vector<int> before;
    for (auto* cell : row) before.push_back(cell->itemListener()->handler()->value());
    ASSERT_TRUE(controller->BoosterShuffle());
    // The unlocked flowers shrink one after another, 0.03 s apart; the locked one does not move.
    std::vector<float> started(row.size(), -1.0f);
    // Stepping one frame at a time gives a flower's start to within a frame. The window of 0.3 s
    // is twice the last expected start, 5 times 0.03 s.
    for (int frame = 1; frame <= FrameAt(0.3f); ++frame) {
        Frames(1);
        for (size_t i = 0; i < row.size(); ++i) {
            auto* flower = row[i]->itemListener()->handler();
            // A start is recorded once, at the first frame where the petals' scale has left 1. A
            // flower that stays still keeps its -1, which is how the locked one is recognised.
            if (started[i] < 0 && std::fabs(flower->petalContainer()->LocalScale().x - 1.0f) > 1e-6f)
                started[i] = static_cast<float>(frame) * BoardFrame;
        }
    }
    EXPECT_LT(started[4], 0.0f) << "the locked flower";
    std::vector<float> unlocked;
    for (size_t i = 0; i < row.size(); ++i)
        if (i != 4) unlocked.push_back(started[i]);
    // Sorting drops which cell started when, so the check holds for whatever order the shuffle
    // picks: the starts must lie near 0.03, 0.06, 0.09, 0.12 and 0.15 s.
    std::sort(unlocked.begin(), unlocked.end());
    ASSERT_EQ(unlocked.size(), 5u);
    for (size_t k = 0; k < unlocked.size(); ++k)
        EXPECT_NEAR(unlocked[k], 0.03f * static_cast<float>(k + 1), BoardFrame + 1e-4f) << k;
    std::vector<int> after;
    for (auto* cell : row) after.push_back(cell->itemListener()->handler()->value());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    // Equal sorted lists mean that the shuffle moved values between cells without creating or
    // losing one, so the number of flowers of each value is kept.
    EXPECT_EQ(after, before);
    // Every flower ends with the colour of its new value.
    Frames(FrameAt(2.0f));
    for (auto* cell : row) {
        auto* flower = cell->itemListener()->handler();
        EXPECT_EQ(flower->colorID(), controller->itemController()->GetColorByValue(0, flower->value()).colorId);
    }
}

TEST_F(BoostersTest, TheMagnetCompletesATrayColourFromTheBoard) {
    LoadRow({0, 1, 1, 0, 0, 1}, 2);
    Tap(0, 0);
    Frames(1);
    const int red = controller->ItemsCollected()[0]->colorID();
    // The tray holds one pot of this colour, so the magnet has to pull the two flowers left at
    // columns 3 and 4.
    ASSERT_TRUE(controller->BoosterMagnet());
    EXPECT_EQ(Blowers(), 1u);
    EXPECT_EQ(ui->panel->fadeOuts, 1);
    // Stops one frame short of 1.25 s, so that the next single frame pins the first pull: the
    // total is 1 before it and 2 after.
    Frames(FrameAt(1.25f) - 1);
    EXPECT_EQ(controller->GetTotalFlowers(), 1);
    Frames(1);
    EXPECT_EQ(controller->GetTotalFlowers(), 2);
    Frames(FrameAt(0.1f));
    EXPECT_EQ(controller->GetTotalFlowers(), 3);
    EXPECT_EQ(TrayColours(), (std::vector<int>{red, red, red}));
    EXPECT_EQ(controller->QueueCollectible().size(), 1u);
    // The blower leaves once its show is over, and the panel is back.
    Frames(FrameAt(1.0f));
    EXPECT_EQ(Blowers(), 0u);
    EXPECT_EQ(ui->panel->fadeIns, 1);
}

TEST_F(BoostersTest, TheMagnetTakesThreeOfAPlentifulColourFromAnEmptyTray) {
    LoadRow({0, 0, 0, 1, 1, 1}, 1);
    ASSERT_TRUE(controller->BoosterMagnet());
    Frames(FrameAt(1.25f));
    EXPECT_EQ(controller->GetTotalFlowers(), 1);
    Frames(FrameAt(0.2f));
    EXPECT_EQ(controller->GetTotalFlowers(), 3);
    // Three flowers are still on the board, so a total that stays at 3 shows that the magnet stops
    // after one triple.
    Frames(FrameAt(0.5f));
    EXPECT_EQ(controller->GetTotalFlowers(), 3);
}

TEST_F(BoostersTest, TheMagnetRefusesWhenNoColourQualifies) {
    LoadColours({0, 1, 2, 0, 1, 2}, 3);
    // Two of each colour on the board and nothing in the tray.
    EXPECT_FALSE(controller->BoosterMagnet());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough flowers of the same color to collect."});
    EXPECT_EQ(Blowers(), 0u);
    EXPECT_EQ(ui->panel->fadeOuts, 0);
}

TEST_F(BoostersTest, TheMagnetWithAFullTrayIsNotUsed) {
    // Seven different colours fill the tray without a triple, while three more flowers of colour 0
    // wait on the board. The magnet therefore has a colour that would qualify, and the refusal
    // comes from the lack of room.
    LoadColours({0, 1, 2, 3, 4, 5, 6, 0, 0, 0}, 7);
    for (int c = 0; c < 7; ++c) {
        Tap(0, c);
        Frames(1);
    }
    ASSERT_EQ(controller->ItemsCollected().size(), 7u);
    EXPECT_FALSE(controller->BoosterMagnet());
    EXPECT_EQ(Toasts().back(), "The collection slots are filled.");
    EXPECT_EQ(Blowers(), 0u);
    EXPECT_EQ(ui->panel->fadeOuts, 0);
}

TEST_F(BoostersTest, TheMagnetPassesOverACellThatLostItsFlowerMeanwhile) {
    LoadRow({0, 0, 0, 1, 1, 1}, 2);
    Tap(0, 0);
    Frames(1);
    ASSERT_TRUE(controller->BoosterMagnet());
    // The player takes one of the magnet's two flowers before it blows.
    Frames(FrameAt(0.5f));
    // The first pull is due at 1.25 s, so this tap at 0.5 s empties a cell that the magnet has
    // already chosen.
    Tap(0, 1);
    Frames(1);
    EXPECT_EQ(Cell(0, 1)->state(), GridItemState::NONE);
    Frames(FrameAt(1.0f));
    EXPECT_EQ(Cell(0, 1)->state(), GridItemState::NONE) << "an empty cell is left alone";
    EXPECT_EQ(controller->GetTotalFlowers(), 3) << "the other flower was pulled";
    EXPECT_EQ(Cell(0, 2)->itemListener(), nullptr);
}

namespace {

// The grid keeps its board model across taps; whatever the player does, it must answer as a fresh
// read of the board would.
class KeptModelTest : public BoostersTest {
protected:
    using BoardModel = Main::Scripts::Gameplay::BoardModel;

    // Waits out the cells' pending time and one frame more, so that neither a comparison nor the
    // next pick falls inside it.
    void Settle() { Frames(FrameAt(board::GridItem::PendingDuration) + 1); }
    // Compares the grid's kept model with one read from the board now, cell by cell, including
    // what a take would do. Its ASSERTs return from this helper alone, so a caller that must stop
    // has to check HasFatalFailure itself.
    void ExpectKeptAsRead(const std::string& when) {
        auto* grid = controller->gridController();
        const BoardModel read = grid->ReadModel();
        const BoardModel kept = grid->KeptModel();
        // The loop below uses the fresh model's indices on the kept one, so a difference in size
        // has to end the comparison here.
        ASSERT_EQ(kept.Size(), read.Size()) << when;
        EXPECT_EQ(kept.QueuedCount(), read.QueuedCount()) << when;
        for (int i = 0; i < read.Size(); ++i) {
            const std::string at = when + " at cell " + std::to_string(i);
            ASSERT_EQ(kept.HasFlower(i), read.HasFlower(i)) << at;
            EXPECT_EQ(kept.IsFree(i), read.IsFree(i)) << at;
            EXPECT_EQ(kept.HasWayOut(i), read.HasWayOut(i)) << at;
            if (!read.HasFlower(i)) continue;
            EXPECT_EQ(kept.ValueAt(i), read.ValueAt(i)) << at;
            EXPECT_EQ(kept.IsLocked(i), read.IsLocked(i)) << at;
            // What the next tap there would play.
            BoardModel fromKept = kept, fromRead = read;
            // Take changes the model it is called on, so each cell is tried on new copies and one
            // trial cannot affect the next.
            const auto a = fromKept.Take(i), b = fromRead.Take(i);
            EXPECT_EQ(a.refilled, b.refilled) << at;
            EXPECT_EQ(a.unlocked, b.unlocked) << at;
            EXPECT_EQ(a.releasedPins, b.releasedPins) << at;
            EXPECT_EQ(a.refilledPins, b.refilledPins) << at;
        }
    }
    // A flower that can leave, of the colour the tray holds most of, so the tray keeps merging.
    board::GridItem* NextTake() {
        // The pick relies on a fresh read, so an error in the kept model cannot steer the taps
        // that are meant to expose it.
        const BoardModel read = controller->gridController()->ReadModel();
        const auto tray = TrayColours();
        board::GridItem* best = nullptr;
        long bestCount = -1;
        for (int i = 0; i < read.Size(); ++i) {
            // Model indices run row by row: on a board of 7 columns, index 9 is row 1, column 2.
            board::GridItem* cell = Cell(i / read.Columns(), i % read.Columns());
            if (!read.CanLeave(i) || cell->state() != GridItemState::AVAILABLE) continue;
            const long count = std::count(tray.begin(), tray.end(), ColourOn(i / read.Columns(), i % read.Columns()));
            // The comparison is strict, so the first cell wins a tie, and the start at -1 lets a
            // colour with no pot in the tray qualify. With no candidate the result stays null.
            if (count > bestCount) {
                best = cell;
                bestCount = count;
            }
        }
        return best;
    }
};

}  // namespace

TEST_F(KeptModelTest, AnswersAsAFreshReadAfterTakesUndoAndEveryBooster) {
    // Tubes feeding open cells and pinned outlets, two pins on one cell, locks, walls.
    levels[1] = BandedLevel({"0 1 2 0 1 C^ 2", "T>1,2,0,1 C< 0 L1 2 . 0", "L2 0 # 1 T^2,0 0 1", "1 2 0 L0 . 1 2"}, 3);
    Load();
    Settle();
    ExpectKeptAsRead("as loaded");
    int tapped = 0;
    // Five of the 24 steps are boosters, which leaves at most 19 taps. Steps 0 to 2 are taps, so
    // the undos at steps 3 and 4 have something to take back.
    for (int step = 0; step < 24; ++step) {
        std::string when = "step " + std::to_string(step);
        if (step == 3 || step == 4) {
            when += " (undo)";
            EXPECT_TRUE(controller->BoosterUndo()) << when;
            Settle();
        } else if (step == 6) {
            when += " (shuffle)";
            ASSERT_TRUE(controller->BoosterShuffle());
            Frames(FrameAt(2.0f));
        } else if (step == 8) {
            when += " (magnet)";
            ASSERT_TRUE(controller->BoosterMagnet()) << when;
            Frames(FrameAt(3.0f));
        } else if (step == 10) {
            when += " (more slots)";
            EXPECT_TRUE(controller->BoosterMoreSlots());
            Settle();
        } else {
            board::GridItem* cell = NextTake();
            // Running out of flowers ends the loop without a failure, so the tap count after it
            // guards against a board that got stuck early.
            if (cell == nullptr) break;
            ASSERT_NE(TapCell(cell), nullptr) << when;
            ++tapped;
            Settle();
        }
        ExpectKeptAsRead(when);
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(tapped, 8) << "the board is played, not stuck";
}

TEST_F(KeptModelTest, IsReadAfreshForTheNextStage) {
    // Two stages of one size, so only the new stage, not a new size, can tell the kept model is old.
    levels[1] = BandedLevel({ParseStage({"0 0 0", ". # .", ". . ."}), ParseStage({". . .", "T>0,0 C< 0", "# # #"})},
                            {16, 16}, 1);
    Load();
    Settle();
    while (board::GridItem* cell = NextTake()) {
        ASSERT_NE(TapCell(cell), nullptr);
        Settle();
        ExpectKeptAsRead("the first stage");
    }
    ASSERT_GE(FramesUntil([&] { return controller->StageIndex() == 1; }), 0);
    Settle();
    ExpectKeptAsRead("the second stage as it starts");
    // Asserting each pick makes a stuck second stage fail, where a while loop like the one above
    // would simply end.
    for (int taps = 0; taps < 3; ++taps) {
        board::GridItem* cell = NextTake();
        ASSERT_NE(cell, nullptr) << "the second stage is played through";
        ASSERT_NE(TapCell(cell), nullptr);
        Settle();
        ExpectKeptAsRead("the second stage, tap " + std::to_string(taps));
    }
}

// The pot's petals fly as steps of its sequences; an undo at any moment of the flight stops them
// for good, and the copy the pool hands out next flies from rest.
TEST_F(BoostersTest, AnUndoInMidFlightStopsThePetalsAndTheNextPotFliesFromRest) {
    // Each round uses two columns, the first undone and the second kept, so four rounds use
    // columns 0 to 7. The kept flowers have values 1, 0, 2, 1 and the undone ones 0, 2, 1, 0, so
    // the tray never holds three of one value and no triple disturbs the counts.
    LoadRow({0, 1, 2, 0, 1, 2, 0, 1, 2}, 3);
    // The tray keeps a colour's pots together: the newest is the one that was not there before.
    auto tapForPot = [&](int column) -> board::ItemCollected* {
        std::vector<board::ItemCollected*> before;
        for (const auto& pot : controller->ItemsCollected()) before.push_back(pot.Get());
        Tap(0, column);
        for (const auto& pot : controller->ItemsCollected())
            if (std::find(before.begin(), before.end(), pot.Get()) == before.end()) return pot.Get();
        return nullptr;
    };
    int column = 0;
    for (const float undoAt : {0.0f, 0.3f, 1.0f, 1.5f}) {
        SCOPED_TRACE(undoAt);
        const size_t before = controller->ItemsCollected().size();
        board::ItemCollected* pot = tapForPot(column++);
        ASSERT_NE(pot, nullptr);
        Seconds(undoAt);
        ASSERT_TRUE(controller->BoosterUndo());
        EXPECT_FALSE(pot->gameObject()->ActiveSelf()) << "back in the pool";
        EXPECT_EQ(controller->ItemsCollected().size(), before);
        // Positions are recorded after the undo and compared exactly later: a step left running
        // would still move the petals of a pot that is back in the pool.
        std::vector<engine::Vector3> still;
        for (const auto& petal : pot->petals()) still.push_back(petal.transform->LocalPosition());
        Seconds(1.5f);
        for (size_t k = 0; k < still.size(); ++k)
            EXPECT_EQ(pot->petals()[k].transform->LocalPosition(), still[k]) << "petal " << k << " moved after";

        // This tap may receive the copy that was just returned, so a parent, position or scale
        // left over from the broken flight would show once the petals land.
        board::ItemCollected* next = tapForPot(column++);
        ASSERT_NE(next, nullptr);
        Seconds(2.0f);
        const engine::Vector3 inner = next->original()->Position();
        for (const auto& petal : next->petals()) {
            EXPECT_EQ(petal.transform->Parent(), next->original()) << "landed";
            EXPECT_NEAR((petal.transform->Position() - inner).magnitude(), 0.0f, 1e-3f);
            EXPECT_NEAR(petal.transform->LocalScale().x, 1.2f, 1e-4f);
        }
    }
}
