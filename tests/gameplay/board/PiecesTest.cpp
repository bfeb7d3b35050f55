/*
 * Checks the pieces standing on the cells: how flowers turn, open, come out, shake and change
 * colour, how tubes and pins face, and how values get their colours. Most tests build a board and
 * act through taps, then read the flower's pose, meshes and spring bones at set moments. These
 * three go together: while a flower moves, its bones work and the skinned mesh shows; at rest the
 * bones are off and a static open or closed mesh takes over. Flowers come from a pool, so poses
 * must follow the present place and not the copy's last use.
 */
#include <gtest/gtest.h>

#include "gameplay/board/Item.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/board/ItemPin.h"
#include "gameplay/board/ItemStack.h"
#include "gameplay/levels/Const.h"
#include "platform/core/Exceptions.h"
#include "support/BoardWorld.h"

using namespace testing_support;
using Main::Scripts::Definitions::Const;
using Main::Scripts::Definitions::GridItemState;
using board::Item;
using board::ItemController;
using board::ItemStack;
using Direction = StageData::Direction;

namespace {

const int PetalOn = engine::Animator::StringToHash("PetalOn");
const int PetalOff = engine::Animator::StringToHash("PetalOff");

class PiecesTest : public BoardTest {
protected:
    // Compares by hash: the result equals PetalOn or PetalOff depending on the state the
    // animator's first layer is in.
    static int Pose(const Item* flower) {
        return flower->petalsAnimator()->GetCurrentAnimatorStateInfo(0).shortNameHash;
    }
    static bool SpringBonesOn(const Item* flower) { return flower->petals().front().springBones->Enabled(); }
    // Euler angles can come back as 0 to 360, so values above 180 are shifted down: 350 becomes
    // -10. Without this a closed flower resting near 0 could read as 359.99 and fail a comparison.
    static float Yaw(const Item* flower) {
        float y = flower->petalContainer()->LocalEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
};

}  // namespace

TEST_F(PiecesTest, FlowersRestTurnedAgainstTheirNeighboursAndWearTheirPaletteCell) {
    // The yaw depends on whether row plus column is even (90) or odd (120), so cells side by side
    // differ.
    EXPECT_EQ(Item::RestingYaw(0, 0), 90.0f);
    EXPECT_EQ(Item::RestingYaw(0, 1), 120.0f);
    EXPECT_EQ(Item::RestingYaw(1, 0), 120.0f);
    EXPECT_EQ(Item::RestingYaw(1, 1), 90.0f);

    Build(OneStage({"0 1"}));
    Item* flower = FlowerOn(0, 1);
    EXPECT_EQ(flower->restingYaw(), 120.0f);
    EXPECT_EQ(flower->value(), 1);
    EXPECT_EQ(flower->textValue()->GetText(), "1");
    EXPECT_FALSE(flower->textValue()->Enabled());
    ASSERT_EQ(flower->petals().size(), 6u) << "the last two children of the container are not petals";
    // The id is 4 while the colour comes from palette entry 12, so the two arguments are told
    // apart: colorID must return the id.
    flower->SetColor(4, Const::BASE_COLORS[12]);
    EXPECT_EQ(flower->colorID(), 4);
    const int st = engine::Shader::PropertyToID("_BaseMap_ST");
    for (const auto& petal : flower->petals())
        for (engine::Renderer* r : {static_cast<engine::Renderer*>(petal.skinnedRenderer.Get()),
                                    static_cast<engine::Renderer*>(petal.florelMeshRenderer.Get()),
                                    static_cast<engine::Renderer*>(petal.closeMeshRenderer.Get())}) {
            // In a texture's _ST vector z and w are the offset, which selects the palette cell.
            // All three renderers of a petal need the same one, or the colour would jump when the
            // meshes are swapped.
            const auto v = r->ResolvedVector(st);
            ASSERT_TRUE(v.has_value());
            EXPECT_NEAR(v->z, 0.4f, 1e-6f);
            EXPECT_NEAR(v->w, 0.4f, 1e-6f);
        }
}

// Collecting flower 3 frees the way for flower 4, which rests at 120 degrees and starts closed at
// 30. The turn takes 0.65 s, the bones work for 0.2 s more, and at 0.85 s the static open mesh
// replaces the skinned one.
TEST_F(PiecesTest, AFlowerThatOpensLaterTurnsAQuarterTurnWithItsSpringBonesOn) {
    Build(OneStage({". . .", "# 3 #", "# 4 #"}));
    Item* flower = FlowerOn(0, 1);
    EXPECT_EQ(Pose(flower), PetalOff);
    EXPECT_FALSE(SpringBonesOn(flower));
    // Static meshes at rest: the closed one.
    EXPECT_TRUE(flower->petals().front().closeMeshRenderer->Enabled());
    EXPECT_FALSE(flower->petals().front().florelMeshRenderer->Enabled());

    Tap(1, 1);
    EXPECT_EQ(Pose(flower), PetalOn);
    EXPECT_TRUE(SpringBonesOn(flower));
    EXPECT_TRUE(flower->petals().front().skinnedRenderer->Enabled()) << "the soft mesh while the bones work";
    const float yaw = flower->restingYaw();
    Frames(FrameAt(0.1f));
    EXPECT_LT(Yaw(flower), yaw - 10.0f) << "on its way from the closed pose";
    Frames(FrameAt(0.65f) - FrameAt(0.1f));
    EXPECT_NEAR(Yaw(flower), yaw, 1e-3f);
    Frames(FrameAt(0.85f) - FrameAt(0.65f) - 1);
    EXPECT_TRUE(SpringBonesOn(flower));
    Frames(1);
    EXPECT_FALSE(SpringBonesOn(flower));
    EXPECT_TRUE(flower->petals().front().florelMeshRenderer->Enabled());
    EXPECT_FALSE(flower->petals().front().skinnedRenderer->Enabled());
}

// Flower 2 at (0, 1) has a wall on its left and flower 1 above. The first tap takes flower 0,
// which changes nothing for either of the others; the second takes flower 1 and opens flower 2.
TEST_F(PiecesTest, ATapLeavesTheOtherOpenFlowersPosesWhereTheyAreAndStartsOnlyTheOneItOpens) {
    Build(OneStage({"0 1", "# 2"}));
    Item* open = FlowerOn(1, 1);
    Item* below = FlowerOn(0, 1);
    auto poseTime = [](const Item* flower) {
        return flower->petalsAnimator()->GetCurrentAnimatorStateInfo(0).normalizedTime;
    };
    Frames(FrameAt(0.1f));
    const float before = poseTime(open);
    ASSERT_GT(before, 0.0f);
    Tap(1, 0);
    EXPECT_EQ(Pose(open), PetalOn);
    // Compared exactly, since no frame passes between the two readings. A restart would put the
    // time back to 0 and make the petals twitch on each tap.
    EXPECT_EQ(poseTime(open), before) << "not started again by a change that leaves it open";
    EXPECT_EQ(Pose(below), PetalOff);
    Tap(1, 1);
    EXPECT_EQ(Pose(below), PetalOn);
    EXPECT_EQ(poseTime(below), 0.0f) << "the flower the tap opens starts its pose";
}

// The tube is on the left of the outlet, so the flower's body starts one unit to the left and
// closed. It opens at 0.5556 s, stands in place at AppearDuration, and its bones stop at 1.0333 s.
// Each wait begins where the one before ended, hence the sums.
TEST_F(PiecesTest, AFlowerComesOutOfItsTubeOnTheTimeline) {
    Build(OneStage({"T>4,0,4 .", "# #"}));
    Item* flower = FlowerOn(1, 1);
    EXPECT_EQ(flower->mainRenderer()->LocalPosition(), (engine::Vector3{-1.0f, 0.0f, 0.0f})) << "towards the tube";
    EXPECT_EQ(Pose(flower), PetalOff);
    EXPECT_TRUE(SpringBonesOn(flower));
    const int open = FramesUntil([&] { return Pose(flower) == PetalOn; });
    EXPECT_EQ(open, FrameAt(0.5555556f));
    const int inPlace = FramesUntil([&] { return flower->mainRenderer()->LocalPosition() == engine::Vector3{}; });
    EXPECT_EQ(open + inPlace, FrameAt(Item::AppearDuration));
    const int still = FramesUntil([&] { return !SpringBonesOn(flower); });
    EXPECT_EQ(open + inPlace + still, FrameAt(1.0333333f));
}

TEST_F(PiecesTest, AFlowerClosedWhileItComesOutNeverOpensAndOneTakenJumpsToItsEnd) {
    Build(OneStage({". #", "0 #", ". T<1"}));
    Item* shut = FlowerOn(0, 0);
    // Its slide keeps the closed timing (0.5556 s wait, 0.2778 s slide) while it turns closed at
    // once: a quarter turn with the bones on, 0.65 s and then 0.2 s.
    Frames(FrameAt(0.8333333f) - 1);
    EXPECT_NE(shut->mainRenderer()->LocalPosition(), engine::Vector3{});
    Frames(1);
    EXPECT_EQ(shut->mainRenderer()->LocalPosition(), engine::Vector3{});
    EXPECT_TRUE(SpringBonesOn(shut));
    Frames(FrameAt(0.85f) - FrameAt(0.8333333f));
    EXPECT_FALSE(SpringBonesOn(shut));
    EXPECT_EQ(Pose(shut), PetalOff) << "it never opened";
    EXPECT_NEAR(Yaw(shut), 0.0f, 1e-3f) << "turned a quarter back from its 90 degrees";

    Build(OneStage({"T>4,0,4 .", "# #"}));
    Item* coming = FlowerOn(1, 1);
    Frames(FrameAt(0.3f));
    // Reading the entry has a side effect: it finishes the appearance. At 0.3 s the flower would
    // still be closed and off its place, yet right after this call it stands open with its bones
    // off.
    EXPECT_EQ(coming->GetColor().value, 4);
    EXPECT_EQ(coming->mainRenderer()->LocalPosition(), engine::Vector3{});
    EXPECT_EQ(Pose(coming), PetalOn);
    EXPECT_FALSE(SpringBonesOn(coming));
}

TEST_F(PiecesTest, ALockedFlowerShowsItsLockUntilItBreaks) {
    Build(OneStage({"L3 ."}));
    Item* flower = FlowerOn(0, 0);
    EXPECT_TRUE(flower->lockObject()->ActiveSelf());
    // Availability can change behind the lock, but the body stays hidden and a shake is ignored
    // until BreakLock.
    flower->SetAvailable(false, true);
    EXPECT_FALSE(flower->IsBodyShown());
    EXPECT_FALSE(flower->IsAvailable());
    flower->PlayVibrateAnimation();
    EXPECT_FALSE(flower->shakeTween().IsActive());
    // The argument is the parent for the explosion, so the effect does not hang on the flower
    // itself.
    flower->BreakLock(controller->animation);
    EXPECT_TRUE(flower->IsBodyShown());
    EXPECT_FALSE(flower->lockObject()->ActiveSelf());
    const auto booms = runtime->EffectsOf(board::FxNames::BlockedExplosion);
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_EQ(booms[0].position, flower->transform()->Position());
    EXPECT_EQ(booms[0].parent, controller->animation);
    EXPECT_TRUE(booms[0].autoRecycle && booms[0].autoPlay);
    ASSERT_NE(booms[0].copy, nullptr) << "spawned through the effect service";
    // The next re-evaluation opens it.
    controller->InvokeStateChanged(false);
    EXPECT_TRUE(flower->IsAvailable());
}

TEST_F(PiecesTest, TheHintShakeRepeatsUntilTheFlowerGoes) {
    Build(OneStage({"3 ."}));
    Item* flower = FlowerOn(0, 0);
    flower->FocusByVirateAnimation();
    EXPECT_TRUE(SpringBonesOn(flower));
    // Ten seconds without an end show that the hint repeats. Only the flower's removal stops it,
    // and that must also switch the bones off before the copy is used again.
    Frames(FrameAt(10.0f));
    EXPECT_TRUE(flower->focusShakeTween().IsActive());
    Tap(0, 0);
    EXPECT_FALSE(flower->focusShakeTween().IsActive());
    EXPECT_FALSE(SpringBonesOn(flower));
}

// The colour is swapped at 0.3 s, when the scale is 0 and the change cannot be seen. The growth
// starts at 0.4 s and the bones stop at 1.05 s, 0.65 s later. A locked flower shows no body, so it
// takes the colour at once.
TEST_F(PiecesTest, AShuffledFlowerTakesItsNewColourOnceItHasShrunk) {
    Build(OneStage({"3 L4"}));
    Item* open = FlowerOn(0, 0);
    Item* locked = FlowerOn(0, 1);
    locked->OnShuffled(2, Const::BASE_COLORS[1], 0.1f, 0.1f);
    EXPECT_EQ(locked->colorID(), 2) << "a locked flower at once";
    open->OnShuffled(2, Const::BASE_COLORS[1], 0.1f, 0.1f);
    const int recoloured = FramesUntil([&] { return open->colorID() == 2; });
    EXPECT_EQ(recoloured, FrameAt(0.3f));
    EXPECT_NEAR(open->petalContainer()->LocalScale().x, 0.0f, 1e-4f);
    Frames(FrameAt(0.4f) - recoloured);
    EXPECT_TRUE(SpringBonesOn(open)) << "on from the start of the growth";
    Frames(FrameAt(1.05f) - FrameAt(0.4f) - 1);
    EXPECT_TRUE(SpringBonesOn(open));
    Frames(1);
    EXPECT_FALSE(SpringBonesOn(open));
    EXPECT_NEAR(open->petalContainer()->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(Yaw(open), 90.0f, 1e-3f);
}

// The text is pushed from left to right, so 4,0,4 has its last 4 on top. Build already sent that
// one out, which leaves 4 below and 0 as the next to go.
TEST_F(PiecesTest, ATubeQueuesItsTextSoTheLastEntryLeavesFirst) {
    Build(OneStage({"T>4,0,4 .", "# #"}));
    auto* tube = Cell(1, 0)->itemStackListener()->handler();
    EXPECT_EQ(tube->GetDirection(), Direction::Right);
    EXPECT_NEAR(tube->transform()->EulerAngles().y, 180.0f, 1e-3f);
    std::vector<int> bottomToTop;
    tube->QueryStack([&](const board::FlowerEntry& e) { bottomToTop.push_back(e.value); });
    EXPECT_EQ(bottomToTop, (std::vector<int>{4, 0})) << "the top 4 is already out";
    board::FlowerEntry next;
    ASSERT_TRUE(tube->TryPeek(next));
    EXPECT_EQ(next.value, 0);
    // Peeking leaves the entry in the tube; the count is still 2.
    EXPECT_EQ(tube->Count(), 2);

    // An undo inside the label's half second keeps the label right.
    Frames(FrameAt(0.7f));
    // The wait before this was long enough for the pending outlet to open, so the tap counts and
    // takes the 0 out.
    Tap(1, 1);
    EXPECT_EQ(tube->Count(), 1);
    tube->HandleRewound({board::FlowerEntry{0, next.colorId, next.color}});
    // The tap left a label change to 1 waiting. The undo writes 2 at once, and half a second later
    // the old change must not overwrite it.
    EXPECT_EQ(tube->quantityLabel()->GetText(), "2") << "at once";
    Frames(FrameAt(ItemStack::LabelDelay));
    EXPECT_EQ(tube->quantityLabel()->GetText(), "2");
    tube->Clear();
    EXPECT_FALSE(tube->TryGetItem(next));
}

TEST_F(PiecesTest, TubesAndPinsFaceOneOfFourWays) {
    struct Case {
        Direction direction;
        float tube, pin;
    };
    // For the same direction a tube's yaw is the pin's plus 90, wrapped at 360: Down gives 270 and
    // 180, Left gives 0 and 270.
    for (const Case& k : {Case{Direction::Up, 90, 0}, Case{Direction::Right, 180, 90}, Case{Direction::Down, 270, 180},
                          Case{Direction::Left, 0, 270}}) {
        EXPECT_EQ(ItemController::TubeYaw(k.direction), k.tube);
        EXPECT_EQ(ItemController::PinYaw(k.direction), k.pin);
    }
    EXPECT_THROW(ItemController::TubeYaw(static_cast<Direction>(4)), engine::ArgumentOutOfRangeException);
    // A tube facing down at (4, 1) feeds (3, 1); a wall pin up at (5, 2) guards (2, 2); a control
    // pin left at (3, 3) guards (3, 4).
    Build(OneStage({". . . . .", ". . W^ . .", ". Tv0 . . .", ". . . C< 0", ". . . . .", ". . 1 . .", ". . . . ."}));
    // The cell a tube feeds is linked to it as well, not just the one it stands on. The wall pin
    // reaches three rows back, from 5 to 2, while the control pin guards the cell right beside it.
    EXPECT_NE(Cell(3, 1)->itemStackListener(), nullptr);
    ASSERT_TRUE(Cell(2, 2)->pinListeners().has_value());
    EXPECT_EQ(Cell(2, 2)->pinListeners()->size(), 1u);
    ASSERT_TRUE(Cell(3, 4)->pinListeners().has_value());

    // Cell (0, 0) is empty on this board, so the flower used is the one at (3, 4).
    Item* flower = FlowerOn(0, 0) ? FlowerOn(0, 0) : FlowerOn(3, 4);
    EXPECT_THROW(flower->DelayAppear(static_cast<Direction>(7), 0.8f), engine::ArgumentOutOfRangeException);
    auto broken = OneStage({"T.1 ."});
    // The first entry of the stage is the tube. With a direction outside the four, Build itself
    // has to throw rather than place it turned at random.
    broken->Stages[0].Data[0].Direction = static_cast<Direction>(5);
    EXPECT_THROW(Build(broken), engine::ArgumentOutOfRangeException);
}

// Nine flowers with three per value make three tuples, and each tuple needs six sub-groups, one
// per petal: 3 x 6 = 18 in total. Only ids 3 and 7 are in the picture, so three values share two
// colours and at least one id counts 12 or more.
TEST_F(PiecesTest, EachColourCountsSixSubGroupsPerValueItTook) {
    // Nine palette colours; the picture shows only colour ids 3 and 7; the stage has three values.
    std::vector<engine::Color> palette(Const::BASE_COLORS.begin(), Const::BASE_COLORS.begin() + 9);
    auto level =
        MakeLevel({ParseStage({"0 0 0 1 1 1 2 2 2"})}, {32}, palette, [](int x, int) { return x < 16 ? 3 : 7; });
    Build(level);
    const auto& map = controller->items->arrayMatchingColors().at(0);
    ASSERT_EQ(map.Size(), 3u);
    const auto& counts = controller->items->GetColorCountPerStage(0);
    ASSERT_EQ(counts.Size(), 9u);
    int total = 0;
    for (const auto& [colorId, count] : counts) {
        EXPECT_EQ(count, 6 * controller->items->CountItemTupleByColor(0, colorId)) << colorId;
        if (colorId != 3 && colorId != 7) {
            EXPECT_EQ(count, 0) << colorId;
        }
        total += count;
    }
    EXPECT_EQ(total, 18);
    EXPECT_EQ(controller->items->GetColorByValue(0, 1).colorId, map.Find(1)->colorId);
    // Column 4 holds the second of the three flowers with value 1, so it must wear the colour
    // matched to that value.
    EXPECT_EQ(FlowerOn(0, 4)->colorID(), map.Find(1)->colorId);
}

// The second stage is the first one moved a column to the right. This flips row plus column for
// each flower, so a copy that kept its old yaw would be 30 degrees off.
TEST_F(PiecesTest, EveryBoardChangeGivesEachFlowerThePoseAndMeshesOfItsOwnPlace) {
    // The second stage puts the pool's copies back at places of the other parity.
    const auto level = MakeLevel({ParseStage({"0 1 2", "3 # 4"}), ParseStage({"# 0 1 2", "# 3 # 4"})}, {16, 16},
                                 {Const::BASE_COLORS[3]}, [](int, int) { return 0; });
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        Build(level, stage);
        const int left = stage;  // the stage's first column with flowers
        std::vector<Item*> flowers;
        for (int row = 0; row < 2; ++row)
            for (int column = left; column < left + 3; ++column)
                if (Item* flower = FlowerOn(row, column)) flowers.push_back(flower);
        ASSERT_EQ(flowers.size(), 5u);
        Frames(FrameAt(1.0f));
        // Turned by someone else, then a change elsewhere on the board asks each for its pose.
        for (Item* flower : flowers) {
            // Angles that fit no pose are forced on, so the later checks pass only if the board
            // change writes the pose again.
            flower->petalContainer()->SetLocalEulerAngles({0.0f, 7.0f, 0.0f});
            flower->outline()->transform()->SetLocalEulerAngles({1.0f, 2.0f, 3.0f});
        }
        // Taking flower 1 leaves the others' availability as it was: 0 and 2 are on the top row, 3
        // and 4 stay shut in below them. No frame runs before the checks, so the pose must be set
        // within the tap.
        Tap(1, left + 1);
        for (Item* flower : flowers) {
            if (!flower->gameObject()->ActiveSelf()) continue;  // the one taken
            const float yaw = flower->restingYaw();
            EXPECT_EQ(flower->orientation(), engine::Quaternion::Euler(0.0f, yaw, 0.0f));
            if (flower->IsAvailable()) {
                EXPECT_EQ(flower->petalContainer()->LocalRotation(), engine::Quaternion::Euler(0.0f, yaw, 0.0f));
                EXPECT_EQ(flower->outline()->transform()->LocalRotation(),
                          engine::Quaternion::Euler(75.0f, 0.0f, yaw + 30.0f));
            } else {
                EXPECT_EQ(flower->petalContainer()->LocalRotation(),
                          engine::Quaternion::Euler(0.0f, yaw - 90.0f, 0.0f));
            }
        }
        // Settled, a copy the pool handed out again shows the meshes of its new place.
        Frames(FrameAt(1.0f));
        // After a second nothing is moving any more, so the skinned mesh must be off and exactly
        // one static mesh on, chosen by whether the flower is open.
        for (Item* flower : flowers) {
            if (!flower->gameObject()->ActiveSelf()) continue;
            for (const auto& petal : flower->petals()) {
                EXPECT_FALSE(petal.skinnedRenderer->Enabled());
                EXPECT_EQ(petal.florelMeshRenderer->Enabled(), flower->IsAvailable());
                EXPECT_EQ(petal.closeMeshRenderer->Enabled(), !flower->IsAvailable());
            }
        }
    }
}
