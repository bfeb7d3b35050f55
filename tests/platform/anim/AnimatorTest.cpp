/*
 * Plays clips through an Animator and checks the time, length and state it reports. Play selects a
 * state by name at a fraction of its clip, and Update moves that time forwards or backwards in
 * seconds. An override controller can swap the clip behind a state while the state name stays.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include "support/World.h"

using namespace engine;

namespace {
class AnimatorTest : public testing_support::WorldTest {
protected:
    std::shared_ptr<AnimationClip> open = std::make_shared<AnimationClip>(AnimationClip{"PetalOn", 2.0f, false});
    std::shared_ptr<AnimationClip> spin = std::make_shared<AnimationClip>(AnimationClip{"Spin", 1.0f, true});
    // Members are initialised in the order they are declared, so open and spin must stay above
    // this one, or the lambda would add states from pointers not yet set.
    std::shared_ptr<AnimatorController> controller = [this] {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("PetalOn", open);
        c->AddState("Spin", spin);
        return c;
    }();
    Animator* MakeAnimator() {
        auto* a = GameObject::Create("flower")->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }
};
}  // namespace

TEST(AnimatorHashTest, NamesHashToTheirCrc32) {
    EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<int>(0xCBF43926u));
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_NE(Animator::StringToHash("PetalOn"), Animator::StringToHash("PetalOff"));
}

TEST_F(AnimatorTest, PlayAtANormalisedTimeThenStepEitherWay) {
    Animator* a = MakeAnimator();
    a->Play("PetalOn", 0, 1.0f);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("PetalOn"));
    EXPECT_TRUE(info.IsName("Base Layer.PetalOn"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f);
    // 1.0 of a 2 s clip is 2.0 s; half a second back leaves 1.5 s, and 1.5 / 2 = 0.75.
    a->Update(-0.5f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    a->Update(-5.0f);
    EXPECT_FLOAT_EQ(a->PoseTime(), 0.0f);  // a clip that does not loop holds its first frame
    a->Play("Spin", 0, 0.0f);
    a->Update(1.25f);
    EXPECT_FLOAT_EQ(a->PoseTime(), 0.25f);  // a looping clip wraps
    // The normalised time keeps the completed loops, while PoseTime is wrapped into the clip.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
}

TEST_F(AnimatorTest, UnknownStatesWarnAndChangeNothing) {
    Animator* a = MakeAnimator();
    a->Play("Spin", 0, 0.5f);
    a->Play("Missing", 0, 0.0f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("Spin"));
    EXPECT_EQ(console->Count(ConsoleEntryType::Warning), 1u);
}

TEST_F(AnimatorTest, OverridesReplaceClipsAndTheirLengths) {
    auto longOpen = std::make_shared<AnimationClip>(AnimationClip{"PetalOnSlow", 3.0f, false});
    auto over = std::make_shared<AnimatorOverrideController>(controller);
    over->SetOverride(open, longOpen);
    auto pairs = over->GetOverrides();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, open);
    EXPECT_EQ(pairs[0].second, longOpen);
    // A clip without an override is still listed, paired with null, and its state goes on playing
    // the base clip, as the length of 1.0 shows below.
    EXPECT_EQ(pairs[1].second, nullptr);
    Animator* a = MakeAnimator();
    a->SetController(over);
    a->Play("PetalOn", 0, 0.0f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 3.0f);
    a->Play("Spin", 0, 0.0f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f);
}
