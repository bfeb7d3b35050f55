// A scroll view through the pointer path: its viewport's mask keeps hidden content from taking
// touches, a drag moves the content and clicks nothing, a let-go drag glides on or springs back,
// and the wheel moves it within its ends.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {

// On an overlay canvas: a header button over a viewport whose content (2000 high, its top at the
// viewport's top) holds a card button 100 below its top.
//   header  y 900..1000         viewport y 0..900         card y 600..800 at rest
class ScrollTouchTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        PointerEvents::Reset();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        header = Clickable(Place("Header", canvasObject->transform(), {0, 1000}, {400, 100}), headerClicks);
        RectTransform* view = Place("View", canvasObject->transform(), {0, 900}, {400, 900});
        view->gameObject()->AddComponent<RectMask2D>();
        content = Place("Content", view, {0, 0}, {400, 2000}, {0, 1});
        content->gameObject()->AddComponent<Image>();  // its backdrop takes the touches between cards
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Clickable(Place("Card", content, {0, -100}, {400, 200}, {0, 1}), cardClicks);
    }
    // A rectangle whose top-left corner sits at the point (anchored to the parent's lower-left,
    // or to the anchor given).
    RectTransform* Place(const std::string& name, Transform* parent, Vector2 topLeft, Vector2 size,
                         Vector2 anchor = {0, 0}) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetParent(parent, false);
        rt->SetAnchorMin(anchor);
        rt->SetAnchorMax(anchor);
        rt->SetPivot({0, 1});
        rt->SetAnchoredPosition(topLeft);
        rt->SetSizeDelta(size);
        return rt;
    }
    GameObject* Clickable(RectTransform* rt, int& clicks) {
        rt->gameObject()->AddComponent<Image>();
        rt->gameObject()->AddComponent<Button>()->onClick().AddListener([&clicks] { ++clicks; });
        return rt->gameObject();
    }
    float ContentY() const { return content->AnchoredPosition().y; }
    // A finger dragged up by dy in steps of a frame each, then let go.
    void DragUp(Vector2 from, float dy, int steps) {
        PointerEvents::PointerDown(from);
        for (int k = 1; k <= steps; ++k) {
            PointerEvents::PointerMove(from + Vector2{0, dy * static_cast<float>(k) / static_cast<float>(steps)});
            StepFrame();
        }
        PointerEvents::PointerUp(from + Vector2{0, dy});
    }

    GameObject* header = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int headerClicks = 0, cardClicks = 0;
};

}  // namespace

TEST_F(ScrollTouchTest, ContentScrolledUnderTheHeaderLeavesTheHeaderItsTouches) {
    content->SetAnchoredPosition({0, 250});  // the card now reaches y 850..1050, over the header
    EXPECT_EQ(PointerEvents::Tap({200, 950}), header);
    EXPECT_EQ(headerClicks, 1);
    EXPECT_EQ(cardClicks, 0);
    PointerEvents::Tap({200, 870});  // the part still inside the viewport
    EXPECT_EQ(cardClicks, 1);
}

TEST_F(ScrollTouchTest, ADragMovesTheContentAndClicksNothingWhileATremorStillClicks) {
    PointerEvents::PointerDown({200, 700});
    PointerEvents::PointerMove({200, 700 + PointerEvents::DragThreshold - 1});
    EXPECT_FLOAT_EQ(ContentY(), 0.0f);
    PointerEvents::PointerUp({200, 700 + PointerEvents::DragThreshold - 1});
    EXPECT_EQ(cardClicks, 1) << "a small shake is still a tap";

    PointerEvents::PointerDown({200, 700});
    PointerEvents::PointerMove({200, 760});
    PointerEvents::PointerMove({200, 800});
    EXPECT_FLOAT_EQ(ContentY(), 100.0f) << "the content follows the finger from where it went down";
    EXPECT_TRUE(scroll->IsDraggingContent());
    PointerEvents::PointerUp({200, 800});
    EXPECT_FALSE(scroll->IsDraggingContent());
    EXPECT_EQ(cardClicks, 1) << "a drag is no tap";
}

TEST_F(ScrollTouchTest, ALetGoDragGlidesOnAndSlowsToAStop) {
    DragUp({200, 300}, 300, 10);  // 30 units a frame
    const float released = ContentY();
    EXPECT_NEAR(released, 300.0f, 1e-3f);
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    StepFrames(5);
    const float gliding = ContentY();
    EXPECT_GT(gliding, released);
    StepFrames(600);
    EXPECT_EQ(scroll->Velocity(), Vector2{});
    const float stopped = ContentY();
    EXPECT_GT(stopped, gliding);
    EXPECT_LE(stopped, 1100.0f) << "never past the content's bottom";
    StepFrames(10);
    EXPECT_FLOAT_EQ(ContentY(), stopped);
}

TEST_F(ScrollTouchTest, ContentDraggedPastAnEndSpringsBackToIt) {
    DragUp({200, 500}, -200, 4);  // pulls the top of the content down into the viewport
    EXPECT_LT(ContentY(), -100.0f);
    StepFrames(120);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);

    content->SetAnchoredPosition({0, 1100});  // the bottom end
    DragUp({200, 500}, 200, 4);
    StepFrames(120);
    EXPECT_NEAR(ContentY(), 1100.0f, 1e-3f);
}

TEST_F(ScrollTouchTest, TheWheelMovesTheContentByStepsAndStopsAtTheEnds) {
    struct Case {
        Vector2 turn;
        float expected;
    };
    const Case cases[] = {
        {{0, -1}, ScrollRect::WheelStep},      // turned towards the player: further down the list
        {{0, -2}, 3 * ScrollRect::WheelStep},  // notches add up
        {{0, 10}, 0.0f},                       // back past the top stops at it
        {{0, -50}, 1100.0f},                   // and past the bottom at the bottom
    };
    for (const Case& c : cases) {
        PointerEvents::Scroll({200, 500}, c.turn);
        EXPECT_NEAR(ContentY(), c.expected, 1e-3f) << c.turn.y;
    }
    PointerEvents::Scroll({200, 950}, {0, 1});  // over the header: no scroll view there
    EXPECT_NEAR(ContentY(), 1100.0f, 1e-3f);
}

TEST_F(ScrollTouchTest, OnlyAMaskThatIsThereAndOnCutsTheHiddenContentsTouchesAway) {
    content->SetAnchoredPosition({0, 250});  // the card reaches over the header
    GameObject* view = content->Parent()->gameObject();
    GameObject* card = content->GetChild(0)->gameObject();
    const struct Step {
        const char* what;
        std::function<void()> change;
        GameObject* takes;
    } steps[] = {
        {"the viewport's mask", [] {}, header},
        {"the mask switched off", [&] { view->GetComponent<RectMask2D>()->SetEnabled(false); }, card},
        {"switched on again", [&] { view->GetComponent<RectMask2D>()->SetEnabled(true); }, header},
        {"the mask destroyed", [&] { Object::DestroyImmediate(view->GetComponent<RectMask2D>()); }, card},
        {"another one added", [&] { view->AddComponent<RectMask2D>(); }, header},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(PointerEvents::Tap({200, 950}), step.takes);
    }
}
