/*
 * Follows one pot from the tap that spawns it, through the flight of its six petals, to its
 * completion and the later fill of the picture. The fixture stands in for the game: its collect
 * callback spawns the pot, starts the flight and notes the frame, and later times are measured
 * from that frame. The petals share one timeline, in which petal k starts k/12 s after the first
 * and flies for half a second. Re-aiming replaces that timeline with a new one, and returning the
 * pot to the pool must end it without a completion.
 */
#include "gameplay/board/ItemCollected.h"

#include <gtest/gtest.h>

#include "support/BoardWorld.h"

using namespace testing_support;
using board::ItemCollected;
using engine::Vector3;

namespace {

// The gap between two petals. Petal 5 starts at 5/12 = 0.4167 s and lands half a second later,
// which is where 0.9166667 in the tests comes from.
constexpr float Twelfth = 1.0f / 12.0f;

class ItemCollectedTest : public BoardTest {
protected:
    // The callback is set after Build and runs inside the tap, while the cell still has its
    // flower. Each tap overwrites pot and the captured values, so a test that needs the earlier
    // pot must keep its own pointer.
    void SetUp() override {
        BoardTest::SetUp();
        Build(OneStage({"0 0 0"}));
        slot = {2.0f, 0.0f, -9.0f};
        controller->onCollect = [this](board::GridItem* cell) {
            board::Item* flower = cell->itemListener()->handler();
            // Positions are copied now because PlayCollecting takes the flower over, and the tests
            // compare against where it stood.
            flowerPetals = flower->petalContainer()->Position();
            flowerBody = flower->mainRenderer()->Position();
            orientation = flower->orientation();
            pot = board::BoardRuntime::Spawn<ItemCollected>(
                engine::Resources::LoadTemplate(board::BoardContent::ItemCollectedPath), controller->animation, slot);
            pot->SetHost(*controller)->SetColor(flower->colorID(), flower->color());
            // The pose is recorded between Spawn and PlayCollecting. Later the petals are already
            // moving, and leftovers from an earlier use of the copy could no longer be told apart.
            spawnedPose.clear();
            for (const auto& petal : pot->petals())
                spawnedPose.push_back({petal.transform->Parent() == pot->petalContainer(),
                                       petal.transform->LocalEulerAngles().y, petal.transform->LocalScale().x,
                                       petal.transform->LocalPosition()});
            spawnedContainer = pot->petalContainer()->LocalPosition();
            spawnedOriginal = pot->original()->LocalPosition();
            pot->PlayCollecting<FakeGameController>(
                flower, controller, engine::Delegate<void(FakeGameController*)>([this](FakeGameController* target) {
                    completions.push_back(Now());
                    completedWith = target;
                }));
            // Frame zero for Since. It is taken after PlayCollecting, still in the same frame as
            // the tap.
            started = Now();
        };
    }
    Vector3 PetalAt(int k) const { return pot->petals()[static_cast<size_t>(k)].transform->Position(); }
    static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
    int Since() const { return Now() - started; }

    struct Pose {
        bool underContainer;
        float yaw, scale;
        Vector3 local;
    };
    std::vector<Pose> spawnedPose;
    Vector3 spawnedContainer, spawnedOriginal;
    Vector3 slot;
    Vector3 flowerPetals, flowerBody;
    engine::Quaternion orientation;
    ItemCollected* pot = nullptr;
    int started = 0;
    std::vector<int> completions;
    FakeGameController* completedWith = nullptr;
};

}  // namespace

// Traces the whole flight: departures, landings, the completion 0.2 s after the last landing, and
// the sounds on the way.
TEST_F(ItemCollectedTest, ACollectedFlowersPetalsFlyIntoThePotOneAfterAnother) {
    Tap(0, 1);
    ASSERT_NE(pot, nullptr);
    const Vector3 inner = pot->original()->Position();
    // The petals aim at the inner pot, which sits 0.6 above the slot the pot was spawned at.
    ExpectNear(inner, slot + Vector3{0.0f, 0.6f, 0.0f});
    // The petals leave from where the flower's petals stood; a dummy pot stands at the flower.
    ExpectNear(pot->petalContainer()->Position(), flowerPetals);
    // During the flight the container hangs under the controller's animation node instead of the
    // pot; it returns to the pot at completion.
    EXPECT_EQ(pot->petalContainer()->Parent(), controller->animation);
    ASSERT_EQ(controller->dummyPots.size(), 1u);
    ExpectNear(controller->dummyPots[0].first, flowerBody);
    EXPECT_EQ(controller->dummyPots[0].second, orientation);
    EXPECT_TRUE(pot->petals()[0].springBones->Enabled());

    // Petal k leaves at k/12 s and lands half a second later.
    for (int k = 1; k < ItemCollected::PetalCount; ++k) {
        // Since() is subtracted because the loop keeps one running clock. Each round stops a frame
        // before departure, finds the petal still in place, then steps once and sees it move.
        // Petal 0 is left out, as it starts at once.
        Frames(FrameAt(k * Twelfth) - 1 - Since());
        ExpectNear(PetalAt(k), flowerPetals);
        Frames(1);
        EXPECT_GT((PetalAt(k) - flowerPetals).magnitude(), 1e-3f) << k;
    }
    for (int k = 0; k < ItemCollected::PetalCount; ++k) {
        // The last departure was at 0.4167 s and the first landing is at 0.5 s, so the wait is
        // positive from the first round on.
        Frames(FrameAt(0.5f + k * Twelfth) - Since());
        ExpectNear(PetalAt(k), inner);
        EXPECT_NEAR(pot->petals()[static_cast<size_t>(k)].transform->LocalScale().x, 1.2f, 1e-4f) << k;
    }
    const int done = FramesUntil([&] { return !completions.empty(); });
    // The last petal lands at 0.9167 s and 0.2 s follow before the callback, about 1.1167 s in
    // total.
    EXPECT_EQ(Since(), FrameAt(0.9166667f + 0.2f));
    EXPECT_GT(done, 0);
    EXPECT_EQ(completedWith, controller);
    for (const auto& petal : pot->petals()) {
        // Once landed, the petals belong to the inner pot, so they move with it, and their spring
        // bones are off.
        EXPECT_EQ(petal.transform->Parent(), pot->original());
        EXPECT_FALSE(petal.springBones->Enabled());
    }
    EXPECT_EQ(pot->petalContainer()->Parent(), pot->transform());
    // Swishes as each petal leaves, the disappear preset at 0.5 s; the completion runs once.
    std::vector<int> swishes;
    for (int f : runtime->swishes) swishes.push_back(f - started);
    // The first swish comes on frame 1, not 0: the timeline takes its first step in the frame
    // after the tap.
    EXPECT_EQ(swishes, (std::vector<int>{1, FrameAt(Twelfth), FrameAt(2 * Twelfth), FrameAt(3 * Twelfth),
                                         FrameAt(4 * Twelfth), FrameAt(5 * Twelfth)}));
    ASSERT_EQ(runtime->potDisappears.size(), 1u);
    EXPECT_EQ(runtime->potDisappears[0] - started, FrameAt(0.5f));
    Frames(FrameAt(2.0f));
    // A long wait past the end shows that the callback does not run a second time.
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FALSE(pot->UpdatePosition({0, 0, 0})) << "landed and complete: nothing to re-aim";
}

// At 0.3 s petals 0 to 3 are in the air, 4 and 5 have not left and none has landed. All six must
// still end at the new place.
TEST_F(ItemCollectedTest, APotReAimedInFlightSendsEveryPetalToTheNewPlace) {
    Tap(0, 1);
    Frames(FrameAt(0.3f));
    // This is the landing point itself: the petals end exactly here, with no further 0.6 added.
    const Vector3 moved{-3.0f, 0.6f, -9.0f};
    const int reaimed = Now();
    ASSERT_TRUE(pot->UpdatePosition(moved));
    for (int k = 0; k < ItemCollected::PetalCount; ++k) {
        // After a re-aim petal k arrives (k + 1)/12 s later, so petal 0 needs 0.0833 s and petal 5
        // half a second. The completion comes 0.2 s after that.
        Frames(FrameAt((k + 1) * Twelfth) - (Now() - reaimed));
        ExpectNear(PetalAt(k), moved);
    }
    FramesUntil([&] { return !completions.empty(); });
    EXPECT_EQ(Now() - reaimed, FrameAt(0.5f + 0.2f));
}

// At 1.0 s all petals are down, since the last landed at 0.9167 s, but the callback is not due
// until 1.1167 s. A re-aim in this gap must still be accepted. It starts a new run of 0.5 + 0.2 s,
// so the completion moves to 1.7 s after the tap.
TEST_F(ItemCollectedTest, BetweenTheLastLandingAndTheCompletionTheFlightStillCounts) {
    Tap(0, 1);
    Frames(FrameAt(1.0f));
    ASSERT_TRUE(completions.empty());
    const Vector3 moved{4.0f, 0.6f, -9.0f};
    const int reaimed = Now();
    ASSERT_TRUE(pot->UpdatePosition(moved));
    FramesUntil([&] { return !completions.empty(); });
    EXPECT_EQ(Now() - reaimed, FrameAt(0.7f));
    for (int k = 0; k < ItemCollected::PetalCount; ++k) ExpectNear(PetalAt(k), moved);
}

TEST_F(ItemCollectedTest, AnUndonePotNeverCompletesAndComesBackFromThePoolReset) {
    Tap(0, 1);
    Frames(FrameAt(0.4f));
    // The petal container hangs under another node in mid-flight. It has to come back to the pot
    // before the recycle, or the pot would go into the pool without its petals.
    pot->ResetChildren();
    EXPECT_EQ(pot->petalContainer()->Parent(), pot->transform());
    ItemCollected* first = pot;
    board::BoardRuntime::Recycle(pot->gameObject());
    // Well past the normal end: a timeline that survived the recycle would have reported a
    // completion by now.
    Frames(FrameAt(2.0f));
    EXPECT_TRUE(completions.empty());

    Tap(0, 0);
    EXPECT_EQ(pot, first) << "the pool hands the same copy out again";
    // Before the new collection: petals 60 degrees apart at scale 1 in the container, and the
    // container and the inner pot at rest.
    ExpectNear(spawnedContainer, ItemCollected::RestPosition);
    ExpectNear(spawnedOriginal, ItemCollected::RestPosition);
    ASSERT_EQ(spawnedPose.size(), 6u);
    for (int k = 0; k < ItemCollected::PetalCount; ++k) {
        const Pose& p = spawnedPose[static_cast<size_t>(k)];
        EXPECT_TRUE(p.underContainer) << k;
        // Six petals share a full circle, so petal 0 stands at 0 degrees, petal 1 at 60 and petal
        // 5 at 300.
        EXPECT_NEAR(p.yaw, static_cast<float>(60 * k), 1e-3f) << k;
        EXPECT_NEAR(p.scale, 1.0f, 1e-5f) << k;
        ExpectNear(p.local, {});
    }
}

// The fill can start only from a completed pot. Each petal reserves its own sub-group of colour 0,
// flies to that group's first point and reports to the controller on landing.
TEST_F(ItemCollectedTest, AMergedPotSendsItsPetalsToTheirSubGroupsOneTwelfthApart) {
    Tap(0, 1);
    FramesUntil([&] { return !completions.empty(); });
    controller->paintPetals = false;
    const int fill = Now();
    pot->PlayFillToPicture();
    for (int k = 0; k < ItemCollected::PetalCount; ++k) {
        // The reservations and targets are set by the call itself, before a frame has passed, so
        // six petals get six different groups.
        EXPECT_EQ(pot->petals()[static_cast<size_t>(k)].reservedPaintId, k);
        ExpectNear(pot->petals()[static_cast<size_t>(k)].targetPosition,
                   controller->painter->PixelPointToWorldPosition(
                       controller->painter->subGroupsByColor().Find(0)->at(static_cast<size_t>(k)).points.front()));
    }
    FramesUntil([&] { return !pot->gameObject()->ActiveSelf(); });
    // Here the pot goes away with the last landing at 0.9167 s; the 0.2 s pause of the collecting
    // flight does not apply.
    EXPECT_EQ(Now() - fill, FrameAt(0.9166667f)) << "back in the pool after the last petal";
    ASSERT_EQ(controller->petals.size(), 6u);
    const auto smokes = runtime->EffectsOf(board::FxNames::SmokeFillColor);
    ASSERT_EQ(smokes.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(controller->petals[static_cast<size_t>(k)].colorIndex, 0);
        EXPECT_EQ(controller->petals[static_cast<size_t>(k)].reservedId, k);
        EXPECT_EQ(controller->petals[static_cast<size_t>(k)].frame - fill, FrameAt(0.5f + k * Twelfth)) << k;
        EXPECT_EQ(smokes[static_cast<size_t>(k)].frame - fill, FrameAt(0.5f + k * Twelfth));
        EXPECT_EQ(smokes[static_cast<size_t>(k)].parent, controller->fxParent);
        // The pot is already inactive, but a recycled copy still exists and keeps its targets, so
        // they can be compared here.
        ExpectNear(smokes[static_cast<size_t>(k)].position, pot->petals()[static_cast<size_t>(k)].targetPosition);
    }
}
