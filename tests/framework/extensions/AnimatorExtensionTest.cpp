/*
 * Checks the helpers that play animator states by hand, move transforms along curves and start
 * tweens from component fields. The animator does not advance by itself here: a helper poses it on
 * a state, and its tween then steps it as the test feeds frames of fixed length. Progress is read
 * back as normalized time, and because the clip in use lasts one second, that number is also the
 * seconds played. The later tests leave the animator for Bezier paths and for a component that
 * starts its tween on waking or on being enabled.
 */
#include "framework/extensions/AnimatorExtension.h"

#include <gtest/gtest.h>

#include "framework/tessara/tweenextra/AnimatorExtension.h"
#include "framework/tessara/tweenextra/TweenAutomatic.h"
#include "platform/ui/RectTransform.h"
#include "support/TweenWorld.h"

using namespace engine;
using Kestro::Extensions::AnimatorExtension;

namespace {
// This step shows up in most expected positions, because posing a state also moves it on by one
// frame: a clip posed at its start reads 0.1, not 0.
constexpr float Dt = 0.1f;

class AnimatorExtensionTest : public testing_support::TweenTest {
protected:
    // At one second long, this clip has equal seconds and normalized time; the closing clip is
    // half as long, so the two lengths cannot be confused.
    std::shared_ptr<AnimationClip> open = std::make_shared<AnimationClip>(AnimationClip{"PetalOn", 1.0f, false});
    std::shared_ptr<AnimationClip> close = std::make_shared<AnimationClip>(AnimationClip{"PetalOff", 0.5f, false});
    std::shared_ptr<AnimatorController> controller = [this] {
        auto c = std::make_shared<AnimatorController>();
        c->AddState("PetalOn", open);
        c->AddState("PetalOff", close);
        return c;
    }();
    int on = Animator::StringToHash("PetalOn");
    Animator* animator = nullptr;

    void SetUp() override {
        TweenTest::SetUp();
        animator = GameObject::Create("flower")->AddComponent<Animator>();
        animator->SetController(controller);
        // With automatic advance on, frames would move the clip as well as the tween and the sums
        // below would not hold.
        animator->SetAutoAdvance(false);
        // The frame clock needs a step of Dt before the first pose, since the pose takes its extra
        // frame from it.
        FrameStamp::Advance(Dt);
    }
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
};
}  // namespace

TEST_F(AnimatorExtensionTest, SetStatePosesAtOnce) {
    AnimatorExtension::SetState(animator, on);
    EXPECT_NEAR(Normalized(), Dt, 1e-5f);  // time 0 plus one frame
    // Reversed, the pose starts at the end and the one frame runs backwards: 1.0 - 0.1 = 0.9.
    AnimatorExtension::SetState(animator, on, true);
    EXPECT_NEAR(Normalized(), 1.0f - Dt, 1e-5f);
}

TEST_F(AnimatorExtensionTest, ManualPlayStretchesTheClipOverTheDuration) {
    // The posed frame comes on top of what the tween plays. For a duration of 2, ten frames make
    // one second, which is half the clip, so 0.1 + 0.5 = 0.6.
    struct Case {
        float duration;
        int frames;
        float expected;
    } cases[] = {
        {-1.0f, 5, Dt + 0.5f},  // its own length: half-way after half a second
        {0.0f, 10, Dt + 1.0f},  // the whole clip, then it holds (the step goes on to the end)
        {2.0f, 10, Dt + 0.5f},  // twice the length: half speed
    };
    for (const auto& c : cases) {
        Tween t = AnimatorExtension::PlayManual(animator, on, c.duration);
        Frames(c.frames, Dt);
        EXPECT_NEAR(Normalized(), c.expected, 1e-4f) << c.duration;
        t.Kill();
    }
}

TEST_F(AnimatorExtensionTest, RepeatedPlaysRePoseAtTheirEnd) {
    Tween once = AnimatorExtension::PlayManual(animator, on, 1.0f, 0.0f, 1);
    // Ten frames would cover the one second; the two spare ones show that the tween has ended and
    // the clip no longer moves.
    Frames(12, Dt);
    EXPECT_FALSE(once.IsActive());
    EXPECT_NEAR(Normalized(), Dt + 1.0f, 1e-4f);  // left where the last step put it

    Tween thrice = AnimatorExtension::PlayManual(animator, on, 1.0f, 0.0f, 3);
    // Three plays of one second take thirty frames, and one more lets the tween finish.
    Frames(31, Dt);
    EXPECT_FALSE(thrice.IsActive());
    EXPECT_NEAR(Normalized(), Dt, 1e-4f);  // posed at the first frame again

    // A reversed play is posed at the end of the clip, so being posed again after its second run
    // leaves it at 0.9.
    Tween back = AnimatorExtension::PlayReverse(animator, on, 1.0f, 0.0f, 2);
    Frames(21, Dt);
    EXPECT_FALSE(back.IsActive());
    EXPECT_NEAR(Normalized(), 1.0f - Dt, 1e-4f);  // posed at the last frame
}

TEST_F(AnimatorExtensionTest, ManualPlayStopsTheOlderOneButNestedPlayDoesNot) {
    Tween first = AnimatorExtension::PlayManual(animator, on);
    Tween second = AnimatorExtension::PlayManual(animator, on);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    // A nested play leaves the running manual one alive, so both drive the same animator until the
    // caller ends one of them.
    Sequence nested = AnimatorExtension::PlayNested(animator, on);
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(nested.IsActive());
}

TEST_F(AnimatorExtensionTest, ManualPlayWakesAnInactiveObject) {
    animator->gameObject()->SetActive(false);
    AnimatorExtension::PlayManual(animator, on);
    EXPECT_TRUE(animator->gameObject()->ActiveSelf());
}

TEST_F(AnimatorExtensionTest, NestedPlayPosesWhenTheSequenceStartsAndStepsAfterItsDelay) {
    // Starting from the other state makes the moment of the switch visible: building the sequence
    // must not pose yet.
    animator->Play("PetalOff", 0, 0.0f);
    Sequence seq = AnimatorExtension::PlayNested(animator, on, -1.0f, false, 0.5f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("PetalOff"));
    Frame(Dt);  // the sequence starts: posed at once, no stepping yet
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, on);
    EXPECT_NEAR(Normalized(), Dt, 1e-4f);
    Frames(3, Dt);  // still inside the delay
    EXPECT_NEAR(Normalized(), Dt, 1e-4f);
    // Eight frames have now passed, 0.8 s in all, of which 0.5 s is delay. The check asks just for
    // clear movement, not for an exact position.
    Frames(4, Dt);
    EXPECT_GT(Normalized(), Dt + 0.1f);
    // The delay counts towards the length: 0.5 s plus the clip's own 1.0 s.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);

    // With this flag set, the state is posed during the call itself, so no frame is needed before
    // the position reads 0.1 again.
    Sequence first = AnimatorExtension::PlayNested(animator, on, -1.0f, true);
    EXPECT_NEAR(Normalized(), Dt, 1e-4f);
    first.Kill();
}

TEST_F(AnimatorExtensionTest, ClipLengthsComeFromTheControllerOrItsOverrides) {
    EXPECT_FLOAT_EQ(AnimatorExtension::GetClipLength(animator, on), 1.0f);
    auto over = std::make_shared<AnimatorOverrideController>(controller);
    // Just the opening clip is replaced. The closing one still reports its original 0.5 s, and a
    // state the controller does not know gives 0.
    over->SetOverride(open, std::make_shared<AnimationClip>(AnimationClip{"Other", 4.0f, false}));
    animator->SetController(over);
    EXPECT_FLOAT_EQ(AnimatorExtension::GetClipLength(animator, on), 4.0f);
    EXPECT_FLOAT_EQ(AnimatorExtension::GetClipLength(animator, Animator::StringToHash("PetalOff")), 0.5f);
    EXPECT_FLOAT_EQ(AnimatorExtension::GetClipLength(animator, Animator::StringToHash("Nope")), 0.0f);
}

TEST_F(AnimatorExtensionTest, BezierPointsAndMoves) {
    using Tessara::TweenExtra::AnimatorExtension;
    Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 0}, p3{4, 0, 0};
    EXPECT_EQ(AnimatorExtension::GetQuadraticBezierPoint(0, p0, p1, p2), p0);
    EXPECT_EQ(AnimatorExtension::GetQuadraticBezierPoint(1, p0, p1, p2), p2);
    Vector3 mid = AnimatorExtension::GetCubicBezierPoint(0.5f, p0, p1, p2, p3);
    // At the half-way point the four weights are 1/8, 3/8, 3/8 and 1/8, so x is (0 + 3 + 9 + 4) /
    // 8 = 2 and y is (0 + 6 + 6 + 0) / 8 = 1.5.
    Vector3 expected = (p0 + p1 * 3.0f + p2 * 3.0f + p3) / 8.0f;
    EXPECT_NEAR(mid.x, expected.x, 1e-5f);
    EXPECT_NEAR(mid.y, expected.y, 1e-5f);

    Transform* t = GameObject::Create("petal")->transform();
    // Left inactive on purpose: the check after the loop shows that the move wakes its object
    // before it looks at the path length, and that a refused path leaves no tween behind.
    t->gameObject()->SetActive(false);
    for (size_t n : {size_t{2}, size_t{5}}) {
        std::vector<Vector3> path(n);
        try {
            AnimatorExtension::BezierMove(t, path, 1.0f);
            ADD_FAILURE();
        } catch (const ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Path length must is 3 or 4.");
        }
    }
    EXPECT_TRUE(t->gameObject()->ActiveSelf());
    EXPECT_EQ(TweenRunner::ActiveCount(), 0);
    // Linear easing makes half the time equal to half the curve parameter, so the midpoint worked
    // out above can be reused.
    AnimatorExtension::BezierMove(t, {p0, p1, p2, p3}, 1.0f, Ease::Linear);
    Frame(0.5f);
    EXPECT_NEAR(t->Position().x, expected.x, 1e-4f);
    Frame(0.5f);
    EXPECT_EQ(t->Position(), p3);
}

TEST_F(AnimatorExtensionTest, AutomaticTweensStartOnWakeOrOnEveryEnable) {
    using Tessara::TweenExtra::TweenAutomatic;
    GameObject* go = GameObject::Create("badge");
    // The component must not wake before its fields are filled in, since waking or enabling is
    // what starts the tween.
    go->SetActive(false);
    auto* rt = go->AddComponent<RectTransform>();
    auto* automatic = go->AddComponent<TweenAutomatic>();
    automatic->m_PlayType = TweenAutomatic::PlayType::OnEnable;
    automatic->m_Type = TweenAutomatic::TweenType::UIAnchoredY;
    automatic->m_StartFloat = 0.0f;
    automatic->m_EndFloat = 100.0f;
    automatic->m_Ease = Ease::Linear;
    go->SetActive(true);
    // The duration is left at its default. Reaching 50 of 100 after half a second, and 25 after a
    // quarter, shows that it is one second.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 50.0f);
    go->SetActive(false);  // stops it where it is
    EXPECT_FALSE(TweenRunner::IsTweening(rt));
    go->SetActive(true);  // from the start values again
    Frame(0.25f);
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 25.0f);

    GameObject* other = GameObject::Create("once");
    other->SetActive(false);
    auto* ort = other->AddComponent<RectTransform>();
    auto* once = other->AddComponent<TweenAutomatic>();
    // The play type is left alone here, and the default starts the tween on waking. Disabling
    // stops it, and enabling again does not wake the object a second time, so nothing restarts.
    once->m_Type = TweenAutomatic::TweenType::Scale;
    once->m_StartFloat = 0.0f;
    once->m_EndFloat = 2.0f;
    other->SetActive(true);  // wakes: OnAwake plays
    EXPECT_TRUE(TweenRunner::IsTweening(ort));
    other->SetActive(false);
    other->SetActive(true);
    EXPECT_FALSE(TweenRunner::IsTweening(ort));
}
