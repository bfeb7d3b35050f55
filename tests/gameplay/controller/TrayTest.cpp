// The tray: where a collected flower's pot stands, merges of three, and the undo of a collection.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/board/Item.h"
#include "gameplay/levels/Const.h"
#include "support/ControllerWorld.h"

using namespace testing_support;
using Main::Scripts::Definitions::Const;
using Main::Scripts::Definitions::GridItemState;

namespace {

// SlotAt and PotAt take the same index: a pot has arrived when PotAt(i) equals SlotAt(i), since
// pot i of the tray belongs on slot i.
class TrayTest : public ControllerTest {
protected:
    // Rows are written as value ids while TrayColours gives colour ids, so expectations are
    // translated through the controller's own mapping.
    int ColourOfValue(int value) const { return controller->itemController()->GetColorByValue(0, value).colorId; }
    engine::Vector3 SlotAt(size_t i) const { return controller->CollectSlots()[i]->Position(); }
    engine::Vector3 PotAt(size_t i) const { return controller->ItemsCollected()[i]->transform()->Position(); }
};

}  // namespace

TEST_F(TrayTest, ANewPotStandsAfterTheLastOfItsColourAndTheRestMoveOn) {
    LoadRow({0, 1, 1, 0, 0, 1}, 2);
    Tap(0, 0);
    Frames(1);
    Tap(0, 1);
    Frames(1);
    Tap(0, 2);
    Frames(1);
    ASSERT_EQ(TrayColours(), (std::vector<int>{ColourOfValue(0), ColourOfValue(1), ColourOfValue(1)}));
    // The new 0 goes in at index 1, behind the first 0, so the two pots of value 1 shift from
    // indexes 1 and 2 to 2 and 3. No frame runs before the checks below, so they see the tray as
    // the tap itself left it.
    Tap(0, 3);
    ASSERT_EQ(TrayColours(),
              (std::vector<int>{ColourOfValue(0), ColourOfValue(0), ColourOfValue(1), ColourOfValue(1)}));
    EXPECT_EQ(PotAt(1), SlotAt(1)) << "set at once onto its slot";
    EXPECT_NEAR(PotAt(2).x, SlotAt(1).x, 1e-4f) << "the others move over half a second";
    Frames(FrameAt(0.5f));
    EXPECT_NEAR(PotAt(2).x, SlotAt(2).x, 1e-4f);
    EXPECT_NEAR(PotAt(3).x, SlotAt(3).x, 1e-4f);
}

TEST_F(TrayTest, TheThirdOfAColourLeavesTheHistoryAndMergesWhenItsCollectionCompletes) {
    LoadRow({0, 0, 0, 1, 1, 1}, 2);
    Tap(0, 0);
    Frames(1);
    Tap(0, 1);
    Frames(1);
    EXPECT_EQ(controller->undoService().Count(), 4u) << "a pot and a cell record per collection";
    Tap(0, 2);
    // The third pot removes the four records of the first two and leaves none of its own, so the
    // undo below finds nothing.
    EXPECT_EQ(controller->undoService().Count(), 0u);
    ASSERT_EQ(controller->QueueCollectible().size(), 1u);
    // A copy, because the queue drops the triple when the merge starts. The raw pointers taken
    // from it are needed as well: the handles turn false once their pots return to the pool, while
    // the objects can still be asked whether they are active.
    const auto queued = controller->QueueCollectible().front();
    std::vector<Main::Scripts::Gameplay::ItemCollected*> triple;
    for (const auto& pot : queued) triple.push_back(pot.Get());
    EXPECT_FALSE(controller->BoosterUndo()) << "nothing of the three to undo";

    // The merge starts 1.1166667 s after the third collection began.
    Frames(FrameAt(1.1166667f) - 2);
    // Two frames short of the merge the triple still waits in the queue; the next two frames carry
    // the clock past the start.
    EXPECT_EQ(controller->QueueCollectible().size(), 1u);
    Frames(2);
    EXPECT_TRUE(controller->QueueCollectible().empty());
    EXPECT_TRUE(controller->ItemsCollected().empty());
    // Counted after the merge has begun, so that before + 1 below can only be met by an effect
    // started during the next 0.4 s.
    const size_t before = runtime->EffectsOf(Kestro::FxKeys::Game::FlorelCollected).size();
    // 0.4 s in: the outer pots go back to the pool and the middle one fills the picture.
    Frames(FrameAt(0.4f));
    EXPECT_FALSE(triple[0]->gameObject()->ActiveSelf());
    EXPECT_FALSE(triple[2]->gameObject()->ActiveSelf());
    EXPECT_TRUE(triple[1]->gameObject()->ActiveSelf());
    EXPECT_FALSE(queued[0] || queued[2]) << "the queue's handles to pots back in the pool are false";
    EXPECT_TRUE(queued[1]);
    ASSERT_EQ(runtime->EffectsOf(Kestro::FxKeys::Game::FlorelCollected).size(), before + 1);
    const auto merge = runtime->EffectsOf(Kestro::FxKeys::Game::FlorelCollected).back();
    ASSERT_NE(merge.copy, nullptr);
    EXPECT_NEAR(merge.copy->transform()->LocalScale().x, 1.2f, 1e-5f);
    // The petals reach the picture and the middle pot goes back too.
    Frames(FrameAt(1.0f));
    EXPECT_FALSE(triple[1]->gameObject()->ActiveSelf());
}

TEST_F(TrayTest, APotBesideATripleWaitingToMergeIsRecordedAndClosesUpAfterTheMerge) {
    LoadRow({0, 0, 0, 0, 1, 1}, 2);
    Tap(0, 0);
    Frames(1);
    Tap(0, 1);
    Frames(1);
    Tap(0, 2);
    Frames(1);
    Tap(0, 3);
    ASSERT_EQ(controller->ItemsCollected().size(), 4u);
    // The fourth 0 stands behind the three that wait, at index 3, and must not be drawn into their
    // merge although its colour is the same.
    EXPECT_FALSE(controller->IsInQueue(controller->ItemsCollected()[3]));
    // The triple's records are gone, so these two are the pot and cell record of the fourth
    // collection.
    EXPECT_EQ(controller->undoService().Count(), 2u);
    // When the triple leaves, the pot at index 3 becomes index 0 and has to travel from slot 3 to
    // slot 0, which the half second below allows for.
    EXPECT_GE(FramesUntil([&] { return controller->ItemsCollected().size() == 1; }), 0);
    Frames(FrameAt(0.5f));
    EXPECT_NEAR(PotAt(0).x, SlotAt(0).x, 1e-4f);
}

TEST_F(TrayTest, ACollectionBreaksTheLocksNextToItAndUndoLeavesThemBroken) {
    levels[1] = BandedLevel({"0 L0 0 0 0 0"}, 2);
    Load();
    board::Item* locked = FlowerOn(0, 1);
    ASSERT_TRUE(locked->IsLocked());
    Tap(0, 1);
    EXPECT_EQ(controller->GetTotalFlowers(), 0) << "a locked flower takes no tap";
    Tap(0, 0);
    EXPECT_FALSE(locked->IsLocked());
    ASSERT_EQ(runtime->EffectsOf(Kestro::FxKeys::Game::BlockedExplosion).size(), 1u);
    Frames(1);
    EXPECT_TRUE(controller->BoosterUndo());
    // The undo restores the collected flower only: breaking the lock beside it is a side effect
    // that is not taken back.
    EXPECT_FALSE(FlowerOn(0, 1)->IsLocked());
    EXPECT_NE(FlowerOn(0, 0), nullptr);
}

TEST_F(TrayTest, UndoPutsATubesNextFlowerBackAndTheCollectedOneOnItsCell) {
    levels[1] = BandedLevel({"T>2,2,1 0 0 0 0 0 0"}, 3);
    Load();
    board::ItemStack* tube = Cell(0, 0)->itemStackListener()->handler();
    // Sets a known order in which the end of the list is the top, so the 1 is the next flower out
    // and the two 2s follow.
    Arrange(tube, {2, 2, 1});
    Arrange(Cell(0, 1), 0);
    Frames(FrameAt(0.7f));
    Tap(0, 1);
    // The tube refills the cell within the tap: 2, 2, 1 becomes 2, 2 and the 1 stands where the 0
    // was. The undo therefore has to reverse two moves, the 0 into the tray and the 1 out of the
    // tube.
    EXPECT_EQ(TubeValues(tube), (std::vector<int>{2, 2}));
    ASSERT_NE(FlowerOn(0, 1), nullptr);
    EXPECT_EQ(FlowerOn(0, 1)->value(), 1) << "the tube's top flower came out";
    Frames(1);
    ASSERT_TRUE(controller->BoosterUndo());
    EXPECT_EQ(TubeValues(tube), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(FlowerOn(0, 1)->value(), 0);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    EXPECT_EQ(controller->GetTotalFlowers(), 0);
    EXPECT_EQ(Cell(0, 1)->state(), GridItemState::AVAILABLE);
}

// The tube takes back the flower its cell gives up, not the one it gave: here the flower it gave
// has since been merged, and the cell holds the tube's next one.
TEST_F(TrayTest, UndoAfterTheTubesFlowerWasMergedNeitherLosesNorDuplicatesAFlower) {
    levels[1] = BandedLevel({"T>2,2,1 0 0 0 0 0 0"}, 3);
    Load();
    board::ItemStack* tube = Cell(0, 0)->itemStackListener()->handler();
    Arrange(tube, {2, 2, 1});
    const std::vector<int> others = {0, 1, 1, 0, 0, 2};
    Arrange(Cell(0, 1), 0);
    // Column c takes others[c - 1], so columns 2 to 6 hold 1, 1, 0, 0, 2. With the 0 on column 1
    // and the tube's 2, 2, 1, each value occurs three times.
    for (int c = 2; c <= 6; ++c) Arrange(Cell(0, c), others[static_cast<size_t>(c - 1)]);
    Frames(FrameAt(0.7f));
    Tap(0, 2);  // 1
    Frames(1);
    Tap(0, 3);  // 1
    Frames(1);
    Tap(0, 1);  // 0; the tube brings out its 1
    Frames(FrameAt(0.7f));
    ASSERT_EQ(FlowerOn(0, 1)->value(), 1);
    Tap(0, 1);  // the third 1: its triple merges; the tube brings out a 2
    ASSERT_EQ(controller->QueueCollectible().size(), 1u);
    ASSERT_EQ(FlowerOn(0, 1)->value(), 2);
    Frames(1);

    // Merging removed only the records of the three 1s. The 0 was collected between them, and its
    // records survive with the cell now holding a 2.
    ASSERT_TRUE(controller->BoosterUndo()) << "the collection of the 0 is still in the history";
    EXPECT_EQ(FlowerOn(0, 1)->value(), 0);
    // The tube was down to one 2 and takes the other back from the cell. Returning the 1 it gave
    // at that collection would bring back a flower already merged.
    EXPECT_EQ(TubeValues(tube), (std::vector<int>{2, 2})) << "the 2 went back, no 1 came back";
    EXPECT_FALSE(controller->BoosterUndo());
}

TEST_F(TrayTest, UndoAfterAShuffleKeepsEveryColour) {
    levels[1] = BandedLevel({"T>2,2,1 0 0 0 0 0 0"}, 3);
    Load();
    board::ItemStack* tube = Cell(0, 0)->itemStackListener()->handler();
    Frames(FrameAt(0.7f));
    Tap(0, 1);
    Frames(FrameAt(0.7f));
    ASSERT_TRUE(controller->BoosterShuffle());
    Frames(FrameAt(2.0f));
    // Gathers the colours on the cells and inside the tube but not in the tray, so the pots are
    // added to before by hand. After the undo the pot should be on the board again, and a flower
    // lost or doubled would make the lists differ.
    auto colours = [&] {
        std::vector<int> all;
        for (int c = 1; c <= 6; ++c)
            if (FlowerOn(0, c)) all.push_back(FlowerOn(0, c)->colorID());
        tube->QueryStack([&all](const board::FlowerEntry& e) { all.push_back(e.colorId); });
        return all;
    };
    std::vector<int> before = colours();
    for (int pot : TrayColours()) before.push_back(pot);
    ASSERT_TRUE(controller->BoosterUndo());
    std::vector<int> after = colours();
    // The shuffle and the undo may leave colours in other places, so only how often each one
    // occurs is compared.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}
