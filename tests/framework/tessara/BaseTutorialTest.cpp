// The guide overlay on its own canvas over a screen with one button, touched through the pointer path.
#include "framework/tessara/tutorial/BaseTutorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/PointerEvents.h"
#include "support/EngineWorld.h"

using Tessara::Tutorial::BaseTutorial;
using engine::Vector2;
using engine::Vector3;

namespace {

// A world object that reports its position and tells of clicks on it.
class Flower : public Tessara::Tutorial::IGuideHandler<Flower> {
public:
    // Adding and removing work on the same signal, so an empty signal after a step shows that the
    // overlay took its handler back.
    void AddOnGuidingClick(OnClickEvent handler) override { clicked.Add(handler); }
    void RemoveOnGuidingClick(const OnClickEvent& handler) override { clicked.Remove(handler); }
    Vector3 GetWorldPosition() const override { return {300.0f, 700.0f, 0.0f}; }
    engine::Signal<Flower*> clicked;
};

class BaseTutorialTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        // The pointer state is shared by all tests, so it is reset before each one and again in
        // TearDown.
        engine::PointerEvents::Reset();
        overlay = BaseTutorial::Instantiate();
        // Counts closed steps across the whole test; a test with several cases sets it back
        // itself.
        overlay->SetOnStepClosed([this] { ++closed; });
        screen = engine::GameObject::Create("Screen");
        screen->AddComponent<engine::Canvas>();
        button = MakeButton("Shop", {300.0f, 400.0f});
    }
    void TearDown() override {
        engine::PointerEvents::Reset();
        testing_support::EngineTest::TearDown();
    }
    // A 200 x 80 button centred at the screen point, its image the target graphic.
    engine::Button* MakeButton(const char* name, Vector2 centre) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* rt = go->AddComponent<engine::RectTransform>();
        go->SetParent(screen);
        // With both anchors in the parent's lower left corner the anchored position is measured
        // from there, and the size delta is the button's full size.
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({0.0f, 0.0f});
        rt->SetAnchoredPosition(centre);
        rt->SetSizeDelta({200.0f, 80.0f});
        auto* image = go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        b->SetTargetGraphic(image);
        // All buttons made here share one counter.
        b->onClick().AddListener([this] { ++clicks; });
        return b;
    }
    // Corners 0 and 2 lie opposite each other, so their mean is the centre wherever the pivot is.
    static Vector2 Centre(const engine::Component* c) {
        Vector3 corners[4];
        dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    }
    // Returns the object that took the tap, which tells the tests which layer of the overlay was
    // on top.
    static engine::GameObject* Tap(Vector2 at) { return engine::PointerEvents::Tap(at); }
    // Runs frames until the hint line shows (the text is typed out); the frames it took.
    int TypeOut() {
        // The limit turns a step that never finishes typing into a failure instead of an endless
        // loop.
        for (int frames = 1; frames <= 500; ++frames) {
            StepFrame();
            if (overlay->m_TextSkip->gameObject()->ActiveInHierarchy()) return frames;
        }
        ADD_FAILURE() << "the text was never typed out";
        return -1;
    }
    // The guide label at the end of each frame while it types, without repeats.
    std::vector<std::string> TypedFrames() {
        std::vector<std::string> seen;
        for (int frames = 0; frames < 500 && !overlay->m_TextSkip->gameObject()->ActiveInHierarchy(); ++frames) {
            StepFrame();
            const std::string text = overlay->m_TextGuide->GetText();
            // Several frames pass for each character, so only changes are kept, and the empty
            // label before typing is left out.
            if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
        }
        return seen;
    }
    Vector2 SizeOf(const engine::Component* c) const {
        return dynamic_cast<const engine::RectTransform*>(c->transform())->SizeDelta();
    }
    bool Shown(const engine::Component* c) const { return c->gameObject()->ActiveInHierarchy(); }

    BaseTutorial* overlay = nullptr;
    engine::GameObject* screen = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
    int closed = 0;
};

}  // namespace

// The hole takes the button's own size and sprite, and the area round it is 300 larger each way:
// 200 x 80 gives 500 x 380. Taps are held back until the text is typed out; after that only a tap
// through the hole reaches the button and closes the step.
TEST_F(BaseTutorialTest, AButtonStepCutsItsHoleTypesAndClosesOnlyOnTheTapOnTheButton) {
    auto sprite = std::make_shared<engine::Sprite>();
    dynamic_cast<engine::Image*>(button->TargetGraphic())->SetSprite(sprite);
    overlay->ActiveGuide(button, "Buy here");
    EXPECT_TRUE(overlay->m_Canvas->Enabled());
    EXPECT_EQ(SizeOf(overlay->m_Unmask), (Vector2{200.0f, 80.0f}));
    EXPECT_EQ(SizeOf(overlay->m_UnmaskArea), (Vector2{500.0f, 380.0f}));
    EXPECT_EQ(Centre(overlay->m_Unmask), Centre(button));
    EXPECT_EQ(overlay->m_UnmaskImage->GetSprite(), sprite);

    // During the intro the hole holds the touch: the tap lands on the skip area and speeds the step up.
    EXPECT_EQ(Tap(Centre(button)), overlay->m_SkipArea->gameObject());
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(overlay->TimeScale(), 5.0f);
    TypeOut();
    EXPECT_EQ(overlay->m_TextGuide->GetText(), "Buy here");
    EXPECT_EQ(overlay->m_TextSkip->GetText(), BaseTutorial::TryItOut);
    EXPECT_FALSE(Shown(overlay->m_SkipArea));
    EXPECT_FALSE(overlay->m_AudioTyping->IsPlaying());

    // Off the hole the dimming takes the tap; on it the button does, and the step closes.
    EXPECT_EQ(Tap({900.0f, 1500.0f}), overlay->m_BlockRaycast->gameObject());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(Tap(Centre(button)), button->gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay->m_Canvas->Enabled());
    EXPECT_FALSE(Shown(overlay->m_GuidingPopup));
    EXPECT_FALSE(Shown(overlay->m_Finger));
    // The button still works after the step, but its click must no longer count as closing one.
    Tap(Centre(button));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(closed, 1) << "the closed step left the button";
}

// A tag takes no wait of its own and appears together with the next visible character: "<b>" comes
// with c and "</b>" with d. The underscore trails the text until the last character is out. After
// a skip the typing pauses only at every fifth character, so eleven letters show as 5, 10 and 11.
TEST_F(BaseTutorialTest, TypingWaitsPerVisibleCharacterTagsRideAlongAndASkipWaitsEveryFifth) {
    overlay->ActiveGuide(button, "a<b>c</b>d");
    EXPECT_EQ(TypedFrames(), (std::vector<std::string>{"a_", "a<b>c_", "a<b>c</b>d"}));

    // Started while the step before is typed out but not closed.
    overlay->ActiveGuide(button, "abcdefghijk");
    EXPECT_FLOAT_EQ(overlay->TimeScale(), 1.0f) << "a new step starts at the plain speed";
    // This tap comes during the intro, so it lands on the skip area and speeds up the step instead
    // of clicking the button.
    Tap(Centre(button));
    EXPECT_EQ(TypedFrames(), (std::vector<std::string>{"abcde_", "abcdefghij_", "abcdefghijk"}));
}

// The skip area stays up after typing and covers the button as well, so the tap closes the step
// without a click on its target. Only the next tap reaches the button.
TEST_F(BaseTutorialTest, AnExplanationClosesOnATapAnywhereAndLeavesItsTarget) {
    overlay->ActiveGuide(button, "Boosters help", std::nullopt, std::nullopt, 320.0f, 0.5f, /*justExplain=*/true);
    TypeOut();
    EXPECT_EQ(overlay->m_TextSkip->GetText(), BaseTutorial::TapToSkip);
    EXPECT_FALSE(Shown(overlay->m_Finger));
    EXPECT_EQ(Tap(Centre(button)), overlay->m_SkipArea->gameObject());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay->m_Canvas->Enabled());
    EXPECT_FALSE(Shown(overlay->m_SkipArea));
    Tap(Centre(button));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closed, 1);
}

// Without a size the hole is 256 x 256; a given size is used as it is. In both cases the
// surrounding area is 300 larger each way, so 100 x 50 gives 400 x 350.
TEST_F(BaseTutorialTest, WorldStepsMakeTheirHoleAtThePointAndCloseOnItsTap) {
    struct Case {
        std::optional<BaseTutorial::WrapperVector> size;
        Vector2 hole, area;
    };
    const Case cases[] = {{std::nullopt, {256.0f, 256.0f}, {556.0f, 556.0f}},
                          {Vector3{100.0f, 50.0f, 0.0f}, {100.0f, 50.0f}, {400.0f, 350.0f}}};
    for (const Case& c : cases) {
        closed = 0;
        overlay->ActiveGuide(Vector3{540.0f, 1200.0f, 0.0f}, "Here", c.size);
        EXPECT_EQ(SizeOf(overlay->m_Unmask), c.hole);
        EXPECT_EQ(SizeOf(overlay->m_UnmaskArea), c.area);
        EXPECT_EQ(Centre(overlay->m_Unmask), (Vector2{540.0f, 1200.0f}));
        TypeOut();
        EXPECT_TRUE(Shown(overlay->m_Finger));
        // There is no button under the point, so the hole itself takes the tap, whereas in a
        // button step the tap goes through it.
        EXPECT_EQ(Tap({540.0f, 1200.0f}), overlay->m_Unmask->gameObject());
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(overlay->m_Canvas->Enabled());
    }

    // A guided object closes the step with its own click.
    Flower flower;
    overlay->ActiveGuide(&flower, "Tap the flower");
    EXPECT_EQ(Centre(overlay->m_Unmask), (Vector2{300.0f, 700.0f}));
    TypeOut();
    // Fires the object's signal directly; no pointer event is involved in this step.
    flower.clicked(&flower);
    // One from the last case above, where the count was set back, and one from the flower.
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(flower.clicked.Empty());
}

// The text box brings up the full-screen layer, which then takes over the darkness of the layer
// round the hole. Two layers a and b darken by 1 - (1 - a)(1 - b): for 0.5, a block of 0.2 needs a
// surround of 0.375. For 1.0 the product must be zero, so the surround has to stay at 1 until the
// block is fully opaque.
TEST_F(BaseTutorialTest, TheSurroundHandsItsDarknessToTheWholeScreenEvenAtFullDimming) {
    for (const float alpha : {0.5f, 1.0f}) {
        overlay->ActiveGuide(button, "x", std::nullopt, std::nullopt, 320.0f, alpha, false, true,
                             /*enableAreaSurrounded=*/true);
        EXPECT_FALSE(Shown(overlay->m_BlockRaycast));
        for (int frame = 0; frame < 40 && !Shown(overlay->m_BlockRaycast); ++frame) StepFrame();
        ASSERT_TRUE(Shown(overlay->m_BlockRaycast)) << "the text box pops";
        // A few frames into the handover, when the block is visible but the text is not yet typed
        // out.
        StepFrames(5);
        // Halfway through, the two layers still make the screen alpha round the hole.
        const float block = overlay->m_BlockRaycast->GetColor().a;
        const float surround = overlay->m_UnmaskAreaSurrounded->Alpha();
        EXPECT_GT(block, 0.0f);
        EXPECT_NEAR(1.0f - (1.0f - block) * (1.0f - surround), alpha, 1e-5) << alpha;
        TypeOut();
        EXPECT_FLOAT_EQ(overlay->m_BlockRaycast->GetColor().a, alpha);
        EXPECT_EQ(overlay->m_UnmaskAreaSurrounded->Alpha(), 0.0f) << alpha;
        // Closes the step, so the next alpha starts with a new one.
        Tap(Centre(button));
    }
}

// A box that pops starts small and grows, so its smallest scale tells whether the step opened it
// anew: below 0.5 for a pop, exactly 1 for a box that was already up.
TEST_F(BaseTutorialTest, AStepClosedWithoutHidingLeavesTheBoxUpForTheNextOne) {
    // The text box's smallest scale over a step.
    auto smallestBoxScale = [this] {
        float smallest = 1.0f;
        for (int frame = 0; frame < 500 && !Shown(overlay->m_TextSkip); ++frame) {
            StepFrame();
            // The scale only counts while the box is visible.
            if (Shown(overlay->m_ContentGuide)) smallest = std::min(smallest, overlay->m_ContentGuide->LocalScale().x);
        }
        return smallest;
    };
    overlay->ActiveGuide(button, "one", std::nullopt, std::nullopt, 320.0f, 0.5f, false, /*hideOnDone=*/false);
    EXPECT_LT(smallestBoxScale(), 0.5f);
    Tap(Centre(button));
    EXPECT_EQ(closed, 1);
    // The step counts as closed although the canvas and the box stay on screen.
    EXPECT_TRUE(overlay->m_Canvas->Enabled());
    EXPECT_TRUE(Shown(overlay->m_ContentGuide));

    engine::Button* other = MakeButton("Wheel", {700.0f, 900.0f});
    // Uses the default, which hides on closing, so the box is gone after this step and the third
    // one has to pop it again.
    overlay->ActiveGuide(other, "two");
    EXPECT_EQ(smallestBoxScale(), 1.0f) << "typed straight into the open box";
    EXPECT_EQ(overlay->m_TextGuide->GetText(), "two");
    Tap(Centre(other));
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(Shown(overlay->m_GuidingPopup));

    // Closed with hiding: the next step pops its box again.
    overlay->ActiveGuide(button, "three");
    EXPECT_LT(smallestBoxScale(), 0.5f);
    EXPECT_TRUE(Shown(overlay->m_TextGuide));
}

TEST_F(BaseTutorialTest, TheOverlayIsFoundUntilItIsDestroyed) {
    EXPECT_EQ(BaseTutorial::instanceSafe(), overlay);
    EXPECT_EQ(overlay->gameObject()->Name(), BaseTutorial::ObjectName);
    // Takes effect at once, so the lookup can be checked without stepping a frame; it then gives
    // null and does not make a new overlay.
    engine::Object::DestroyImmediate(overlay->gameObject());
    EXPECT_EQ(BaseTutorial::instanceSafe(), nullptr);
}
