/*
 * Checks the transform and scroll view helpers by building small hierarchies and comparing their
 * layout numbers. Searches are tested for which of several equal names wins, margins for the
 * anchors and offsets they produce, and focusing for the scroll position that centres an item. The
 * error log matters as much as the return value: a failed search or a null argument must leave
 * exactly one message and a neutral answer. The scroll glide is stepped by hand with a controlled
 * clock, so its end can be counted in frames.
 */
#include "framework/extensions/TransformExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/extensions/ScrollViewExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "support/TweenWorld.h"

using namespace Kestro::Extensions;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {
class TransformExtensionsTest : public testing_support::TweenTest {
protected:
    Transform* Child(Transform* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->SetParent(parent->gameObject());
        return go->transform();
    }
    // Passing false keeps the local layout values when the parent is set. A new rect is 100 by 100
    // with centred anchors, and the margin numbers build on that.
    RectTransform* Ui(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        if (parent) rt->SetParent(parent, false);
        return rt;
    }
};
}  // namespace

TEST_F(TransformExtensionsTest, FindDeepSearchesInLevelOrder) {
    // The tree is Root with children A and B; A holds an X, and B holds first Panel, with an X of
    // its own, and then another X.
    Transform* root = Child(nullptr, "Root");
    Transform* a = Child(root, "A");
    Transform* b = Child(root, "B");
    Transform* deepX = Child(a, "X");  // grandchild named X, found through A
    Transform* bx = Child(b, "Panel");
    Transform* bxX = Child(bx, "X");
    Transform* shallowX = Child(b, "X");  // child of B, sibling order after Panel
    (void)bxX;
    EXPECT_EQ(TransformExtensions::FindDeep(root, "X"), deepX);  // all of Root's grandchildren before deeper ones
    // Below B, the direct child wins although Panel, with its own X, comes earlier among the
    // siblings: nearer levels are searched first.
    EXPECT_EQ(TransformExtensions::FindDeep(b, "X"), shallowX);
    // A name may be a path: Panel/X is tried below each object in turn and fits at B.
    EXPECT_EQ(TransformExtensions::FindDeep(root, "Panel/X"), bxX);
    // Each name in a list is searched below the result of the one before, so going through B first
    // avoids A's X. An empty list has no step to take and gives back the start.
    EXPECT_EQ(TransformExtensions::FindDeep(root, std::vector<std::string>{"B", "X"}), shallowX);
    EXPECT_EQ(TransformExtensions::FindDeep(root, std::vector<std::string>{}), root);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 0u);

    EXPECT_EQ(TransformExtensions::FindDeep(root, "Root"), nullptr);  // source itself is never compared
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error).back(),
              "Error! Not found object with name \"Root\" - is child of object \"Root\"");
    // The first name fails and ends the search, so X is not looked for and adds no message of its
    // own.
    EXPECT_EQ(TransformExtensions::FindDeep(root, std::vector<std::string>{"Nope", "X"}), nullptr);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 2u);  // one line for the failed step only
}

TEST_F(TransformExtensionsTest, TypedFindsCastToNeighbours) {
    Transform* root = Child(nullptr, "Root");
    Transform* label = Child(root, "Label");
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    EXPECT_EQ(TransformExtensions::FindDeep<engine::Text>(root, "Label"), text);
    EXPECT_EQ(TransformExtensions::FindDeep<GameObject>(root, "Label"), label->gameObject());
    // The search may start from any component. With an empty list it ends at that component's own
    // object, here read back as its transform.
    EXPECT_EQ(TransformExtensions::FindDeep<Transform>(text, std::vector<std::string>{}), label);
    // An object that is found but lacks the wanted component gives null, just like one that is not
    // found.
    EXPECT_EQ(TransformExtensions::FindDeep<engine::Image>(root, "Label"), nullptr);
    EXPECT_EQ(TransformExtensions::CastObject<engine::Text>(nullptr), nullptr);
}

TEST_F(TransformExtensionsTest, MarginLaysOutFromTheConfig) {
    using MC = TransformExtensions::MarginConfig;
    RectTransform* parent = Ui("parent");
    parent->SetSizeDelta({1000, 500});
    struct Case {
        // The first number is a set of edges, 1 left, 2 right, 4 bottom and 8 top, followed by the
        // optional margins in that order. The edges 2 + 8 = 10 therefore mean the upper-right
        // corner, and 15 means all four.
        MC config;
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax, anchored;
    } cases[] = {
        // LEFT: pinned to the left edge at x 10.
        {{1, 10.0f, {}, {}, {}}, {0, 0.5f}, {0, 0.5f}, {-40, -50}, {60, 50}, {10, 0}},
        // LEFT+RIGHT: stretched across 30 narrower; the anchored position written last centres it.
        {{3, 10.0f, 20.0f, {}, {}}, {0, 0.5f}, {1, 0.5f}, {15, -50}, {-15, 50}, {0, 0}},
        // ALL: stretched both ways and centred.
        {{15, 10.0f, 20.0f, 30.0f, 40.0f}, {0, 0}, {1, 1}, {15, 35}, {-15, -35}, {0, 0}},
        // BOTTOM+TOP: stretched up and down.
        {{12, {}, {}, 30.0f, 40.0f}, {0.5f, 0}, {0.5f, 1}, {-50, 35}, {50, -35}, {0, 0}},
        // RIGHT+TOP: pinned to the upper-right corner.
        {{10, {}, 5.0f, {}, 6.0f}, {1, 1}, {1, 1}, {-55, -56}, {45, 44}, {-5, -6}},
        // LEFT without a value: the copied values go back unchanged.
        {{1, {}, {}, {}, {}}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50}, {0, 0}},
    };
    // Each case gets a new rect, since a margin reads the values already there and an earlier case
    // would show through. Pinning places the pivot, not the edge: at x 10 a rect 100 wide runs
    // from -40 to 60.
    for (const auto& c : cases) {
        RectTransform* rt = Ui("r", parent);
        TransformExtensions::Margin(rt, c.config);
        EXPECT_EQ(rt->AnchorMin(), c.anchorMin) << c.config.anchorConfig;
        EXPECT_EQ(rt->AnchorMax(), c.anchorMax) << c.config.anchorConfig;
        EXPECT_EQ(rt->OffsetMin(), c.offsetMin) << c.config.anchorConfig;
        EXPECT_EQ(rt->OffsetMax(), c.offsetMax) << c.config.anchorConfig;
        EXPECT_EQ(rt->AnchoredPosition(), c.anchored) << c.config.anchorConfig;
    }
    RectTransform* rt = Ui("bad", parent);
    // These are the nearest values outside 1 to 15. The size check after the loop shows that the
    // config is refused before the rect is changed.
    for (int bad : {0, 16}) {
        try {
            TransformExtensions::Margin(rt, {bad, 1.0f, 1.0f, 1.0f, 1.0f});
            ADD_FAILURE() << "no error for " << bad;
        } catch (const engine::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "config");
            EXPECT_STREQ(e.what(), "'Margin Config' is wrong format! (Parameter 'config')");
        }
    }
    EXPECT_EQ(rt->SizeDelta(), (Vector2{100, 100}));
}

TEST_F(TransformExtensionsTest, WorldPointsLandOnTheOverlayCanvas) {
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvasRect = canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
    // Overlay canvases live in screen pixels: the screen's centre is the canvas's (0, 0).
    Vector2 p = TransformExtensions::ConvertWorldToAnchored({640, 1060, 0}, nullptr, canvasRect);
    EXPECT_NEAR(p.x, 100, 1e-3f);
    EXPECT_NEAR(p.y, 100, 1e-3f);
    EXPECT_EQ(TransformExtensions::ConvertWorldToAnchored({1, 1, 1}, nullptr, nullptr), Vector2::zero());
}

TEST_F(TransformExtensionsTest, FocusingPutsAnItemInTheMiddleOfTheViewport) {
    RectTransform* view = Ui("view");
    view->SetSizeDelta({100, 100});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    RectTransform* content = Ui("content", view);
    // Content 1000 tall in a view of 100 leaves 900 to scroll. Those 900 are the range that the
    // normalized position, 0 at the bottom and 1 at the top, is spread over.
    content->SetSizeDelta({100, 1000});
    content->SetPivot({0.5f, 1.0f});
    scroll->SetContent(content);
    scroll->SetVerticalNormalizedPosition(1.0f);
    RectTransform* item = Ui("item", content);
    item->SetAnchorMin({0.5f, 1.0f});
    item->SetAnchorMax({0.5f, 1.0f});
    item->SetSizeDelta({100, 100});
    item->SetAnchoredPosition({0, -550});  // centre 550 below the top: 450 above the bottom

    Vector2 at = ScrollViewExtensions::CalculateFocusedScrollPosition(scroll, item);
    // To centre the item, the view's lower edge must sit half a view below the item's centre: 450
    // - 50 = 400 of the 900, or about 0.444.
    EXPECT_NEAR(at.y, (450.0f - 50.0f) / 900.0f, 1e-4f);
    EXPECT_FLOAT_EQ(at.x, scroll->HorizontalNormalizedPosition());  // cannot scroll: kept
    ScrollViewExtensions::FocusOnItem(scroll, item);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), at.y, 1e-4f);
    // Measured in the view's own space, the item's centre must lie at 0, the middle. This checks
    // the real layout and not just the formula again.
    engine::Vector3 centre = item->TransformPoint(item->LocalRect().center());
    EXPECT_NEAR(view->InverseTransformPoint(centre).y, 0.0f, 1e-2f);

    // With nothing hidden, the range to divide by would be 80 - 100 = -20, so the current position
    // is returned instead.
    content->SetSizeDelta({100, 80});  // no larger than the viewport
    EXPECT_EQ(ScrollViewExtensions::CalculateFocusedScrollPosition(scroll, item), scroll->NormalizedPosition());
}

// Nothing to work on is a caller's mistake: each helper says so once and gives its neutral answer.
TEST_F(TransformExtensionsTest, SearchingOrFocusingOnNothingIsLogged) {
    RectTransform* view = Ui("view");
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetContent(Ui("content", view));
    const Vector2 before = scroll->NormalizedPosition();
    struct Case {
        const char* error;
        // Some cases need the scroll view and its starting position, and lambdas that capture do
        // not fit a plain function pointer.
        std::function<bool()> answersNeutrally;
    };
    const Case cases[] = {
        {"TransformExtensions.FindDeep: no object to search below for \"Label\"",
         [] { return TransformExtensions::FindDeep(nullptr, "Label") == nullptr; }},
        {"TransformExtensions.FindDeep: no object to search below for \"A\"",
         [] {
             // Only the first name appears in the message, because the search stops at the step
             // that has nothing to search below.
             return TransformExtensions::FindDeep(nullptr, std::vector<std::string>{"A", "B"}) == nullptr;
         }},
        {"ScrollViewExtensions.CalculateFocusedScrollPosition: no item given; the scroll position stays",
         [&] {
             return ScrollViewExtensions::CalculateFocusedScrollPosition(scroll, nullptr) ==
                    scroll->NormalizedPosition();
         }},
        {"ScrollViewExtensions.CalculateFocusedScrollPosition: no item given; the scroll position stays",
         [&] {
             // Focusing asks for the position through the calculation above, so it yields that one
             // message and adds none of its own.
             ScrollViewExtensions::FocusOnItem(scroll, nullptr);
             return scroll->NormalizedPosition() == before;
         }},
    };
    for (const auto& c : cases) {
        console->Clear();
        EXPECT_TRUE(c.answersNeutrally()) << c.error;
        EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error), std::vector<std::string>{c.error});
    }
}

TEST_F(TransformExtensionsTest, AGlideEndsOnTheFirstFrameHalfASecondOn) {
    RectTransform* view = Ui("view");
    view->SetSizeDelta({100, 100});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    RectTransform* content = Ui("content", view);
    content->SetSizeDelta({100, 1000});
    scroll->SetContent(content);
    scroll->SetVerticalNormalizedPosition(0.0f);
    ScrollGlide glide = ScrollViewExtensions::FocusAtNormalizedPositionCoroutine(scroll, {0.0f, 1.0f});
    // The first step gets the glide going before any time has passed; the loop below does the
    // moving.
    EXPECT_TRUE(glide.MoveNext());
    int frames = 0;
    float last = 0.0f;
    bool running = true;
    while (running) {
        engine::FrameStamp::Advance(0.0f, 0.2f);  // paused game time; the glide runs on real time
        // The loop ends when the glide reports that it is done, so the frame count includes the
        // step that reaches the target.
        running = glide.MoveNext();
        ++frames;
        float now = scroll->VerticalNormalizedPosition();
        // The position may not run backwards on its way from 0 to 1; the small allowance covers
        // float rounding.
        EXPECT_GE(now, last - 1e-5f);
        last = now;
    }
    // After 0.4 s the half second is not over. The step to 0.6 s passes it, and the position is
    // held at the target instead of overshooting.
    EXPECT_EQ(frames, 3);  // 0.2, 0.4, 0.6 s
    EXPECT_NEAR(last, 1.0f, 1e-4f);
    // A finished glide stays finished when stepped again, and it cannot be rewound; another glide
    // needs a new call.
    EXPECT_FALSE(glide.MoveNext());
    EXPECT_THROW(glide.Reset(), engine::NotSupportedException);
}
