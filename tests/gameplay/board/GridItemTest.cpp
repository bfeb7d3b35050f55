/*
 * Plays small boards written as text and checks how a cell's state, its taps, tubes, pins, undo
 * and pooling act on each other. The first text line is the highest row, so a four-line stage runs
 * from row 3 down to row 0. A tap reaches the cell, which offers its flower to the fake
 * controller; a collection re-evaluates the board at once, so states are read straight after the
 * tap. Pending timers, labels and dissolves move only while Frames or FramesUntil steps the clock,
 * and exact moments are checked by stopping one frame short and stepping once more.
 */
#include "gameplay/board/GridItem.h"

#include <gtest/gtest.h>

#include "gameplay/board/ItemPin.h"
#include "gameplay/board/ItemStack.h"
#include "platform/core/Exceptions.h"
#include "support/BoardWorld.h"

using namespace testing_support;
using Main::Scripts::Definitions::GridItemState;
using board::GridItem;

namespace {

class GridItemTest : public BoardTest {
protected:
    GridItemState State(int r, int c) const { return Cell(r, c)->state(); }
    bool ColliderOn(int r, int c) const { return Cell(r, c)->Collider()->Enabled(); }
    // Null means the cell has no link to a tube. With a link, the handler is the tube itself,
    // whose Count and label the tests read.
    board::ItemStack* TubeOn(int r, int c) const {
        auto* tube = Cell(r, c)->itemStackListener();
        return tube ? tube->handler() : nullptr;
    }
};

}  // namespace

// Flower 3 at (1, 1) gets out through the free cells (2, 1) and (3, 1). Flower 1 at (2, 0) has
// flower 0 on top of it but steps sideways into (2, 1). Flower 4 at (0, 1) has a wall on each side
// and flower 3 above, so it is the blocked one.
TEST_F(GridItemTest, EveryCellTakesItsStateFromThePathsToTheTopRow) {
    Build(OneStage({
        "0 . 2",  // top row: always available
        "1 . #",  // a way round the flower above it
        "# 3 #",
        "# 4 #",  // shut in below 3
    }));
    EXPECT_EQ(State(3, 0), GridItemState::AVAILABLE);
    EXPECT_EQ(State(3, 2), GridItemState::AVAILABLE);
    EXPECT_EQ(State(2, 0), GridItemState::AVAILABLE);
    EXPECT_EQ(State(1, 1), GridItemState::AVAILABLE);
    EXPECT_EQ(State(0, 1), GridItemState::BLOCKED);
    // NONE is a free cell that a path may cross. OCCUPIED is a cell held by something other than a
    // flower, here a wall.
    EXPECT_EQ(State(3, 1), GridItemState::NONE);
    EXPECT_EQ(State(0, 0), GridItemState::OCCUPIED);
    // Evaluated cells take taps; walls and empty cells never do.
    EXPECT_TRUE(ColliderOn(0, 1));
    EXPECT_FALSE(ColliderOn(0, 0));
    EXPECT_FALSE(ColliderOn(3, 1));
    // Flowers show their state: open at once in the first pass, or closed.
    EXPECT_TRUE(FlowerOn(2, 0)->IsAvailable());
    EXPECT_FALSE(FlowerOn(0, 1)->IsAvailable());
    // An open flower stands at its resting yaw and a closed one 90 degrees back from it. Cell (0,
    // 1) rests at 120 degrees, so its closed pose is 30.
    EXPECT_NEAR(FlowerOn(2, 0)->petalContainer()->LocalEulerAngles().y, FlowerOn(2, 0)->restingYaw(), 1e-3f);
    EXPECT_NEAR(FlowerOn(0, 1)->petalContainer()->LocalEulerAngles().y, FlowerOn(0, 1)->restingYaw() - 90.0f, 1e-3f);
}

TEST_F(GridItemTest, ATapOnABlockedFlowerShakesItAndOnAnAvailableOneCollectsIt) {
    Build(OneStage({". . .", "# 3 #", "# 4 #"}));
    board::Item* low = FlowerOn(0, 1);
    board::Item* high = FlowerOn(1, 1);
    // Tap returns the object it hit, so this also shows that a blocked cell still receives the
    // tap. The refusal happens in the cell, before the controller is asked.
    EXPECT_EQ(Tap(0, 1), Cell(0, 1)->gameObject());
    EXPECT_EQ(controller->collectCalls, 0);
    EXPECT_TRUE(low->shakeTween().IsActive());

    Tap(1, 1);
    ASSERT_EQ(controller->collected.size(), 1u);
    EXPECT_EQ(controller->collected[0].cell, Cell(1, 1));
    EXPECT_EQ(controller->collected[0].entry.value, 3);
    // The cell lets the flower go and is free; the one below now has its way out.
    EXPECT_FALSE(high->gameObject()->ActiveSelf()) << "back in the pool";
    // A collection has to drop the flower, the state, the collider and the subscription together.
    // A cell left subscribed would still answer board changes with no flower to show them on.
    EXPECT_EQ(Cell(1, 1)->itemListener(), nullptr);
    EXPECT_EQ(State(1, 1), GridItemState::NONE);
    EXPECT_FALSE(ColliderOn(1, 1));
    EXPECT_FALSE(Cell(1, 1)->IsSubscribed());
    EXPECT_EQ(State(0, 1), GridItemState::AVAILABLE);
    EXPECT_TRUE(Cell(0, 1)->IsSubscribed());
    // A freed cell ignores taps.
    Tap(1, 1);
    EXPECT_EQ(controller->collectCalls, 1);
}

// A one-line stage is its own top row, so the flower is available and the tap gets as far as the
// controller. collectCalls counts the attempt even though the tray refuses it. The cell must keep
// its state and subscription, or the flower could not be taken later.
TEST_F(GridItemTest, AFullTrayRefusesTheFlowerWhichShakesAndStays) {
    Build(OneStage({"3 ."}));
    controller->trayFull = true;
    Tap(0, 0);
    EXPECT_EQ(controller->collectCalls, 1);
    EXPECT_TRUE(FlowerOn(0, 0)->shakeTween().IsActive());
    EXPECT_EQ(State(0, 0), GridItemState::AVAILABLE);
    EXPECT_TRUE(Cell(0, 0)->IsSubscribed());
}

// Row 1 holds locked 3, plain 4 and a free cell; row 0 holds locked 5 next to a wall. Collecting 4
// at (1, 1) unlocks its side neighbour (1, 0). Cell (0, 0) touches (1, 1) only at a corner, so it
// stays locked until (1, 0) is collected too.
TEST_F(GridItemTest, ALockedFlowerAnswersNothingUntilANeighbourIsCollected) {
    Build(OneStage({"L3 4 .", "L5 # ."}));
    board::Item* locked = FlowerOn(1, 0);
    EXPECT_TRUE(locked->IsLocked());
    EXPECT_FALSE(locked->IsBodyShown());
    // The lock and the state are separate. The path makes this cell AVAILABLE, yet the lock
    // swallows the tap: no collection and not even a shake.
    EXPECT_EQ(State(1, 0), GridItemState::AVAILABLE);
    Tap(1, 0);
    Tap(0, 0);  // blocked and locked
    EXPECT_EQ(controller->collectCalls, 0);
    EXPECT_FALSE(locked->shakeTween().IsActive());
    EXPECT_FALSE(FlowerOn(0, 0)->shakeTween().IsActive());

    Tap(1, 1);
    EXPECT_FALSE(locked->IsLocked());
    EXPECT_TRUE(locked->IsBodyShown());
    ASSERT_EQ(runtime->EffectsOf(board::FxNames::BlockedExplosion).size(), 1u);
    EXPECT_EQ(runtime->EffectsOf(board::FxNames::BlockedExplosion)[0].parent, controller->animation);
    EXPECT_TRUE(FlowerOn(0, 0)->IsLocked()) << "not next to the first flower collected";
    Tap(1, 0);
    EXPECT_EQ(controller->collected.size(), 2u);
    EXPECT_FALSE(FlowerOn(0, 0)->IsLocked()) << "next to the second";
}

// The tube at (1, 0) faces right and feeds (1, 1). Its entries leave from the end of the text: the
// last 4 comes out during Build, then 0, then the first 4. Three collections therefore use it up.
TEST_F(GridItemTest, ATubeFillsItsOutletInTheFirstPassAndAgainAfterEachCollection) {
    Build(OneStage({"T>4,0,4 .", "# #"}));
    board::ItemStack* tube = TubeOn(1, 0);
    EXPECT_EQ(State(1, 0), GridItemState::OCCUPIED);
    ASSERT_NE(FlowerOn(1, 1), nullptr);
    EXPECT_EQ(FlowerOn(1, 1)->value(), 4);
    EXPECT_EQ(Cell(1, 1)->cellType(), StageData::CellType::Coil);
    // Count drops as soon as an entry leaves, from 3 to 2, while the label goes on showing 3 until
    // its delay has passed.
    EXPECT_EQ(tube->Count(), 2);
    EXPECT_EQ(State(1, 1), GridItemState::PENDING);
    EXPECT_EQ(tube->quantityLabel()->GetText(), "3");

    // Taps wait for the pending timer; the label catches up after 0.5 s.
    const int labelFrames = FramesUntil([&] { return tube->quantityLabel()->GetText() == "2"; });
    EXPECT_EQ(labelFrames, FrameAt(board::ItemStack::LabelDelay));
    Tap(1, 1);
    EXPECT_EQ(controller->collectCalls, 0);
    const int more = FramesUntil([&] { return State(1, 1) == GridItemState::AVAILABLE; });
    // The second wait starts where the first one stopped, so their sum is the full time since
    // Build. The tap made in between must not shorten or restart the pending timer.
    EXPECT_EQ(labelFrames + more, FrameAt(GridItem::PendingDuration));

    // The outlet is filled again within the tap itself, so the next flower is there before a frame
    // passes. It is pending anew each time, and the loop has to wait before the next tap can
    // count.
    for (int expected : {0, 4}) {
        Tap(1, 1);
        ASSERT_NE(FlowerOn(1, 1), nullptr);
        EXPECT_EQ(FlowerOn(1, 1)->value(), expected);
        EXPECT_EQ(State(1, 1), GridItemState::PENDING);
        Frames(FrameAt(GridItem::PendingDuration));
        EXPECT_EQ(State(1, 1), GridItemState::AVAILABLE);
    }
    EXPECT_EQ(tube->quantityLabel()->GetText(), "0");
    // The tube is empty: the last collection frees the outlet.
    Tap(1, 1);
    EXPECT_EQ(controller->collected.size(), 3u);
    EXPECT_EQ(Cell(1, 1)->itemListener(), nullptr);
    EXPECT_EQ(State(1, 1), GridItemState::NONE);
}

// Outlet (0, 0) has a wall above the tube on its right and flower 0 above itself, so it can only
// leave through (1, 0). Collecting that flower in mid-wait must not end the wait early, but the
// result has to follow the board as it is when the timer ends.
TEST_F(GridItemTest, APendingFlowerFoundBlockedIsDecidedAfreshWhenItsTimerEnds) {
    // The outlet's only way out runs through flower 0; the timer restarts, meant to end blocked.
    Build(OneStage({". #", "0 #", ". T<1"}));
    EXPECT_EQ(State(0, 0), GridItemState::PENDING);
    EXPECT_EQ(State(1, 0), GridItemState::AVAILABLE);
    Frames(FrameAt(0.2f));
    Tap(1, 0);  // the way opens, and nothing else will move on the board
    EXPECT_EQ(State(0, 0), GridItemState::PENDING);
    // The timer runs from Build, not from the tap, so only the rest of it is left after the first
    // 0.2 s.
    const int left = FrameAt(GridItem::PendingDuration) - FrameAt(0.2f);
    Frames(left - 1);
    EXPECT_EQ(State(0, 0), GridItemState::PENDING);
    Frames(1);
    EXPECT_EQ(State(0, 0), GridItemState::AVAILABLE) << "the only move left is not frozen";
    EXPECT_TRUE(FlowerOn(0, 0)->IsAvailable());
    Tap(0, 0);
    EXPECT_EQ(controller->collected.size(), 2u);
}

// The same board with nobody clearing (1, 0). The flower stays PENDING up to the last frame and
// only then becomes BLOCKED; from there on a tap shakes it, as with other blocked flowers.
TEST_F(GridItemTest, APendingFlowerStillShutInEndsBlockedAfterTheWholeTimer) {
    Build(OneStage({". #", "0 #", ". T<1"}));
    Frames(FrameAt(GridItem::PendingDuration) - 1);
    EXPECT_EQ(State(0, 0), GridItemState::PENDING);
    Frames(1);
    EXPECT_EQ(State(0, 0), GridItemState::BLOCKED);
    EXPECT_FALSE(FlowerOn(0, 0)->IsAvailable());
    Tap(0, 0);
    EXPECT_EQ(controller->collectCalls, 0);
    EXPECT_TRUE(FlowerOn(0, 0)->shakeTween().IsActive());
}

// A control pin guards the cell on the side opposite to where it points. C< at (1, 0) points left
// and guards (1, 1) on its right; C^ at (2, 1) points up and guards the same cell below it.
TEST_F(GridItemTest, CollectingAGuardedFlowerReleasesEveryPinTiedToIt) {
    // Two control pins guard flower 0: one to its left, one above it.
    Build(OneStage({". C^ .", "C< 0 .", "# # #"}));
    auto* guarded = Cell(1, 1);
    ASSERT_TRUE(guarded->pinListeners().has_value());
    ASSERT_EQ(guarded->pinListeners()->size(), 2u);
    // The pins are fetched before the tap because collecting the flower clears the list they are
    // read from.
    auto* left = dynamic_cast<board::ItemPin*>(guarded->pinListeners()->at(0).Get());
    auto* above = dynamic_cast<board::ItemPin*>(guarded->pinListeners()->at(1).Get());
    EXPECT_EQ(left->gridItem(), Cell(1, 0)) << "tied in build order";
    EXPECT_EQ(above->gridItem(), Cell(2, 1));
    EXPECT_EQ(State(1, 0), GridItemState::OCCUPIED);
    EXPECT_EQ(State(1, 1), GridItemState::AVAILABLE) << "out by the right";

    Tap(1, 1);
    // The links go on both ends at once: the guarded cell forgets its pins, and each pin's own
    // cell becomes free. Only the pin objects outlive the tap, for as long as they dissolve.
    EXPECT_FALSE(guarded->pinListeners().has_value());
    for (auto [r, c] : {std::pair{1, 0}, std::pair{2, 1}}) {
        EXPECT_EQ(State(r, c), GridItemState::NONE);
        EXPECT_FALSE(Cell(r, c)->pinListeners().has_value());
        EXPECT_FALSE(Cell(r, c)->IsOccupied());
    }
    // The pins dissolve and are put away.
    Frames(FrameAt(board::ItemPin::DissolveDuration) - 1);
    EXPECT_TRUE(left->gameObject()->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(left->gameObject()->ActiveSelf());
    EXPECT_FALSE(above->gameObject()->ActiveSelf());
}

// Pool copies are used again, so the address of a pin can come to mean a different pin. The cell
// has to notice this through its handle, otherwise collecting the flower would dissolve a pin that
// belongs elsewhere.
TEST_F(GridItemTest, APinItsPoolTookBackIsNotReleasedWhenItsCopyServesAnotherPin) {
    Build(OneStage({". C^ .", "C< 0 .", "# # #"}));
    auto* guarded = Cell(1, 1);
    auto* left = dynamic_cast<board::ItemPin*>(guarded->pinListeners()->at(0).Get());
    ASSERT_NE(left, nullptr);
    const engine::Template* pinTemplate = nullptr;
    // Spawn needs the template, which the pin does not give here, so the search goes through the
    // pools for the one that holds this copy.
    for (const auto& [prefab, copies] : pool->Pools())
        for (const auto& copy : copies)
            if (copy.Get() == left->gameObject()) pinTemplate = prefab;
    ASSERT_NE(pinTemplate, nullptr);

    pool->Recycle(left->gameObject());
    ASSERT_EQ(pool->Spawn(pinTemplate), left->gameObject()) << "the copy serves a new pin";
    // The address is the same and the object is active again, yet the handle reads null: it is
    // bound to one use of the copy, not to the object.
    EXPECT_EQ(guarded->pinListeners()->at(0).Get(), nullptr) << "the cell's handle saw the recycle";

    Tap(1, 1);
    Frames(FrameAt(board::ItemPin::DissolveDuration));
    EXPECT_TRUE(left->gameObject()->ActiveSelf()) << "the new pin is not dissolved";
    EXPECT_EQ(State(2, 1), GridItemState::NONE) << "the pin still tied is released";
}

// Cell (1, 1) is both the outlet of the tube at (1, 0) and the place of the pin guarding flower 0
// at (1, 2). The pin keeps the tube's 5 inside. Collecting flower 0 releases the pin, and the same
// tap then brings the 5 out.
TEST_F(GridItemTest, APinsOwnCellThatATubeFeedsIsFilledOnlyWhenThePinGoes) {
    Build(OneStage({". . .", "T>5 C< 0", "# # #"}));
    EXPECT_EQ(Cell(1, 1)->itemListener(), nullptr) << "not filled in the first pass";
    EXPECT_EQ(TubeOn(1, 0)->Count(), 1);
    Tap(1, 2);
    ASSERT_NE(FlowerOn(1, 1), nullptr);
    EXPECT_EQ(FlowerOn(1, 1)->value(), 5);
    EXPECT_EQ(State(1, 1), GridItemState::PENDING);
    EXPECT_EQ(TubeOn(1, 0)->Count(), 0);
}

TEST_F(GridItemTest, UndoingACollectionPutsTheFlowerBackButNotThePins) {
    Build(OneStage({"T>7,6 . .", "C< 0 .", "# # #"}));
    Tap(1, 1);
    ASSERT_EQ(controller->collected.size(), 1u);
    // Copied by value, so the record stays usable whatever later happens to the controller's list.
    const auto record = controller->collected[0].record;
    EXPECT_EQ(record.state, GridItemState::AVAILABLE);
    EXPECT_TRUE(record.colliderEnabled);
    // The record carries the state and collider setting from before the collection, which is why
    // the cell is AVAILABLE at once with no pending wait.
    Cell(1, 1)->HandleRewound(record);
    ASSERT_NE(FlowerOn(1, 1), nullptr);
    EXPECT_EQ(FlowerOn(1, 1)->value(), 0);
    EXPECT_EQ(State(1, 1), GridItemState::AVAILABLE);
    EXPECT_TRUE(ColliderOn(1, 1));
    EXPECT_TRUE(Cell(1, 1)->IsSubscribed());
    EXPECT_EQ(State(1, 0), GridItemState::NONE) << "released pins stay released";

    // An undo also takes back a flower a tube brought out after the collection.
    Frames(FrameAt(GridItem::PendingDuration));
    // The tube at (2, 0) holds 7,6, so 6 stood at (2, 1) and this tap brings out 7. Rewinding must
    // replace that 7 by the collected 6 instead of leaving two flowers for one cell.
    Tap(2, 1);
    board::Item* refilled = FlowerOn(2, 1);
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(refilled->value(), 7);
    Cell(2, 1)->HandleRewound(controller->collected.back().record);
    EXPECT_EQ(FlowerOn(2, 1)->value(), 6);
    EXPECT_EQ(State(2, 1), controller->collected.back().record.state);
    EXPECT_FALSE(FlowerOn(2, 1)->appearSequence().IsActive()) << "put back standing, not coming out";
}

// Both flowers are shut in by walls and locked, so a tap would do nothing. ForceCollect passes
// over the path and the lock. With the tray full the flower stays, but its lock is already gone
// and its state is AVAILABLE, and no explosion effect is played.
TEST_F(GridItemTest, TheMagnetTakesALockedFlowerWithoutTheLockBreaking) {
    Build(OneStage({"# # #", "L3 # L4"}));
    Cell(0, 0)->ForceCollect();
    EXPECT_EQ(controller->collected.size(), 1u) << "taken whatever its path";
    controller->trayFull = true;
    Cell(0, 2)->ForceCollect();
    EXPECT_FALSE(FlowerOn(0, 2)->IsLocked());
    EXPECT_TRUE(FlowerOn(0, 2)->shakeTween().IsActive());
    EXPECT_EQ(State(0, 2), GridItemState::AVAILABLE);
    EXPECT_TRUE(runtime->EffectsOf(board::FxNames::BlockedExplosion).empty());
}

TEST_F(GridItemTest, AReusedCellIsFilledByItsTubeLikeAFreshOne) {
    // First level: cell (0, 0) holds a pin. After a reset its copy is the new level's outlet.
    Build(OneStage({". . .", "C< 0 ."}));
    GridItem* reused = Cell(0, 0);
    // The old board is taken down in this order: state listeners, then the grid, then the pool's
    // copies. Checking that the same cell comes back proves that the second level really runs on a
    // used copy.
    controller->ClearStateChanged();
    controller->grid->Reset();
    pool->RecycleAll();
    Build(OneStage({". . .", ". T<4 ."}));
    ASSERT_EQ(Cell(0, 0), reused);
    ASSERT_NE(FlowerOn(0, 0), nullptr);
    // A leftover trace of the old pin would make the cell look taken, and the tube would hold back
    // its 4.
    EXPECT_EQ(FlowerOn(0, 0)->value(), 4);
}

TEST_F(GridItemTest, ACellTypeOutsideTheTableIsRefused) {
    Build(OneStage({"0 ."}));
    EXPECT_THROW(Cell(0, 1)->SetType(static_cast<StageData::CellType>(10)), engine::ArgumentOutOfRangeException);
}

TEST_F(GridItemTest, ACellLetsGoOfAFlowerThePoolTookBack) {
    Build(OneStage({"0 . 2"}));
    board::Item* flower = FlowerOn(0, 0);
    ASSERT_NE(flower, nullptr);
    // Recycling puts the flower away without destroying it, so a plain pointer would still look
    // valid. The cell's link must read null all the same.
    board::BoardRuntime::Recycle(flower->gameObject());
    EXPECT_FALSE(flower->IsDestroyed());
    EXPECT_EQ(Cell(0, 0)->itemListener(), nullptr) << "the flower's next use is not this cell's";
    EXPECT_NE(Cell(0, 2)->itemListener(), nullptr);
}

// The outlet of a tube that starts empty, or whose pin goes when the tube has nothing left, is a
// plain empty cell: no raise decides it into a wall for the flower whose only way out it is.
TEST_F(GridItemTest, AnOutletItsTubeHasNothingForStaysFree) {
    struct Case {
        std::vector<std::string> stage;
        int tapRow = -1, tapColumn = -1;  // a tap first, when the outlet opens on one
        int outletRow, outletColumn, flowerRow, flowerColumn;
    };
    // In the first stage the tube is empty from the start, and flower 0 at (1, 2) leaves through
    // outlet (1, 1) and (2, 1). In the second, tapping (1, 2) removes the pin on outlet (1, 1);
    // flower 1 at (0, 1) then goes out by (1, 1), (1, 2) and (2, 2).
    for (const Case& c : {Case{{"# . #", "T> . 0", "# # #"}, -1, -1, 1, 1, 1, 2},
                          Case{{". # . .", "T> C< 0 .", "# 1 # #"}, 1, 2, 1, 1, 0, 1}}) {
        Build(OneStage(c.stage));
        if (c.tapRow >= 0) {
            Tap(c.tapRow, c.tapColumn);
            // Waiting one frame past the pending time gives a wrongly started timer the chance to
            // turn the outlet into a wall before the checks.
            Frames(FrameAt(board::GridItem::PendingDuration) + 1);
        }
        SCOPED_TRACE(c.stage[1]);
        EXPECT_EQ(State(c.outletRow, c.outletColumn), GridItemState::NONE);
        EXPECT_FALSE(Cell(c.outletRow, c.outletColumn)->IsOccupied());
        EXPECT_EQ(State(c.flowerRow, c.flowerColumn), GridItemState::AVAILABLE);
        // The next case builds a different board in the same fixture, so the cells and pool copies
        // of this one have to go back first.
        controller->grid->Reset();
        pool->RecycleAll();
    }
}
