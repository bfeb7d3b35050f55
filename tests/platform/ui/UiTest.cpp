/*
 * Checks layout, projection, input and curve arithmetic by setting a few values on engine objects
 * and comparing the results with numbers worked out by hand. The rectangle tests build small
 * parent chains through the fixture's helper and read sizes, offsets and corners back. The canvas
 * and camera tests depend on the static screen size, so they set it before creating their objects.
 * The button and scroll tests call the pointer handlers directly, with no event system in between.
 * The spline test needs no engine world and uses no fixture.
 */
#include <gtest/gtest.h>

#include "platform/spline/Spline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollRect.h"
#include "support/TweenWorld.h"

using namespace engine;

namespace {
class UiTest : public testing_support::TweenTest {
protected:
    // The parent is a plain Transform, so a rectangle can also be hung under an object that has no
    // rectangle of its own. A null parent leaves it at the root.
    RectTransform* Ui(const std::string& name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        if (parent) rt->SetParent(parent, false);
        return rt;
    }
    void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
    }
};
}  // namespace

TEST_F(UiTest, AnchorsPlaceAndSizeARectangleInItsParent) {
    RectTransform* parent = Ui("parent");
    parent->SetSizeDelta({400, 200});
    RectTransform* child = Ui("child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    // The centred pivot splits the size delta evenly between the two sides: 400 - 20 = 380 wide,
    // so 10 is lost left and right.
    child->SetSizeDelta({-20, -10});  // 10 and 5 in from each side
    EXPECT_EQ(child->LocalRect().size(), (Vector2{380, 190}));
    // The lower offset is measured from the lower-left anchor and the upper one from the
    // upper-right anchor, so an inset is positive in the first and negative in the second.
    ExpectNear(child->OffsetMin(), {10, 5});
    ExpectNear(child->OffsetMax(), {-10, -5});
    // Zero offsets put the edges on the anchors, which cancels the earlier size delta and gives
    // the parent's full 400 by 200.
    child->SetOffsetMin({0, 0});
    child->SetOffsetMax({0, 0});
    EXPECT_EQ(child->LocalRect().size(), (Vector2{400, 200}));

    // A point anchor at the parent's upper-right corner.
    RectTransform* corner = Ui("corner", parent);
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    corner->SetAnchoredPosition({-5, -5});
    // Local positions count from the parent's pivot in its middle. The upper-right corner is at
    // (200, 100) there, and (-5, -5) from it gives (195, 95).
    ExpectNear(corner->LocalPosition(), {195, 95});
    // Writing the local position must work the anchored one out backwards: the middle lies (-200,
    // -100) from the corner anchor.
    corner->SetLocalPosition({0, 0, 0});
    ExpectNear(corner->AnchoredPosition(), {-200, -100});
}

TEST_F(UiTest, WorldCornersAreTheRectanglesCornersCarriedThroughEveryParent) {
    // Rectangles under rectangles and under a plain turned transform, each stretched, moved,
    // turned and scaled: the corners equal the local rectangle's corners taken up point by point.
    RectTransform* root = Ui("root");
    root->SetSizeDelta({1080, 1920});
    // Unequal scales above turned children mean that the order in which the levels are applied
    // shows in the result.
    root->SetLocalScale({0.37f, 0.41f, 1.0f});
    root->SetLocalEulerAngles({0, 0, 7.5f});
    RectTransform* panel = Ui("panel", root);
    panel->SetAnchorMin({0.1f, 0.2f});
    panel->SetAnchorMax({0.9f, 0.7f});
    panel->SetPivot({0.3f, 0.8f});
    panel->SetAnchoredPosition({13.7f, -41.3f});
    GameObject* plain = GameObject::Create("plain");
    // A plain transform interrupts the chain of rectangles, so the corners have to pass through a
    // level that has no rectangle, including its z offset of 2.
    plain->transform()->SetParent(panel, false);
    plain->transform()->SetLocalPosition({-3.3f, 9.1f, 2.0f});
    plain->transform()->SetLocalEulerAngles({0, 0, -33.0f});
    plain->transform()->SetLocalScale({1.3f, 0.7f, 1.0f});
    RectTransform* under = Ui("under", plain->transform());
    under->SetSizeDelta({211.3f, 97.9f});
    RectTransform* leaf = Ui("leaf", under);
    // Stretched over the full width and half the height of its parent: 211.3 - 12.5 = 198.8 wide
    // and 97.9 / 2 + 3.25 = 52.2 high. With the pivot at (1, 0) the rectangle lies to the left of
    // and above its origin.
    leaf->SetAnchorMin({0, 0});
    leaf->SetAnchorMax({1, 0.5f});
    leaf->SetSizeDelta({-12.5f, 3.25f});
    leaf->SetPivot({1, 0});
    leaf->SetAnchoredPosition({-2.5f, 4.75f});
    leaf->SetLocalEulerAngles({0, 0, 90.0f});
    // Scaled only, and a plain child under it: neither level may be taken for an unturned, unscaled one.
    RectTransform* stretched = Ui("stretched", under);
    stretched->SetLocalScale({1.7f, 0.45f, 1.0f});
    stretched->SetAnchoredPosition({5.5f, -7.25f});
    RectTransform* inside = Ui("inside", stretched);
    inside->SetSizeDelta({31.1f, 17.3f});
    inside->SetAnchoredPosition({-1.5f, 2.5f});
    for (RectTransform* rt : {root, panel, under, leaf, stretched, inside}) {
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        const Rect r = rt->LocalRect();
        // The corner order is part of the check: lower left, upper left, upper right, lower right.
        const Vector3 expected[4] = {
            rt->TransformPoint({r.xMin(), r.yMin(), 0}), rt->TransformPoint({r.xMin(), r.yMax(), 0}),
            rt->TransformPoint({r.xMax(), r.yMax(), 0}), rt->TransformPoint({r.xMax(), r.yMin(), 0})};
        for (int k = 0; k < 4; ++k) {
            // The comparison is exact, not within a tolerance, so a faster way of computing
            // corners must also round exactly as TransformPoint does.
            EXPECT_EQ(corners[k].x, expected[k].x) << rt->gameObject()->Name() << " corner " << k;
            EXPECT_EQ(corners[k].y, expected[k].y) << rt->gameObject()->Name() << " corner " << k;
            EXPECT_EQ(corners[k].z, expected[k].z) << rt->gameObject()->Name() << " corner " << k;
        }
    }
    // With zero width the left and right corners would coincide and the loop above would prove
    // little about this rectangle.
    EXPECT_NE(leaf->LocalRect().size().x, 0.0f) << "the leaf takes its size from the rectangles above";
}

TEST_F(UiTest, AnOverlayCanvasCoversTheScreenInPixels) {
    Screen::SetSize(1080, 1920);
    GameObject* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    // The cast relies on the added RectTransform having become the object's transform.
    auto* rt = static_cast<RectTransform*>(go->transform());
    EXPECT_EQ(canvas->PixelRect(), (Rect{0, 0, 1080, 1920}));
    // The canvas has its origin at the middle of the screen, so an item anchored at (100, 50)
    // lands on pixel (640, 1010).
    ExpectNear(rt->Position(), {540, 960});
    RectTransform* item = Ui("item", rt);
    item->SetAnchoredPosition({100, 50});
    ExpectNear(item->Position(), {640, 1010});
    Vector2 local;
    // No camera is passed, as the overlay's world units are already pixels. This is the way back
    // from the position checked above.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {640, 1010}, nullptr, local));
    ExpectNear(local, {100, 50});

    auto* scaler = go->AddComponent<CanvasScaler>();
    // Both axes give the same ratio, 1080 / 540 = 1920 / 960 = 2, so the result does not depend on
    // how width and height are weighted.
    scaler->SetReferenceResolution({540, 960});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_EQ(rt->LocalRect().size(), (Vector2{540, 960}));
    Screen::SetSize(1080, 2400);  // canvases refit
    // A match of 1 follows the height alone: 2400 / 960 = 2.5, where the width would still give 2.
    scaler->SetMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.5f);
}

TEST_F(UiTest, AnOrthographicCameraMapsItsViewOntoTheScreen) {
    Screen::SetSize(1000, 2000);
    GameObject* go = GameObject::Create("Main Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->SetMainCamera(true);
    cam->SetOrthographicSize(10);
    go->transform()->SetPosition({0, 0, -10});
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
    // The orthographic size is half the view's height, so the view is 20 high and, at aspect 0.5,
    // 10 wide. (5, 10) is therefore its upper-right corner, and z is the distance from the camera
    // at -10.
    Vector3 s = cam->WorldToScreenPoint({5, 10, 0});
    EXPECT_NEAR(s.x, 1000, 1e-3f);
    EXPECT_NEAR(s.y, 2000, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-3f);
    Vector3 w = cam->ScreenToWorldPoint({500, 1000, 10});
    EXPECT_NEAR(w.x, 0, 1e-3f);
    EXPECT_NEAR(w.z, 0, 1e-3f);
    // Looking down at the board.
    go->transform()->SetPosition({0, 10, 0});
    // Pitched by 90 degrees, the camera's up direction is world +z, so a point at z = 10 lies on
    // the upper edge of the view.
    go->transform()->SetEulerAngles({90, 0, 0});
    Vector3 top = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(top.y, 2000, 1e-2f);
}

TEST_F(UiTest, ButtonsClickOnlyForThePrimaryButtonWhenInteractable) {
    GameObject* go = GameObject::Create("button");
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    PointerEventData left, right;
    right.button = PointerEventData::InputButton::Right;
    button->OnPointerClick(left);
    button->OnPointerClick(right);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    button->OnPointerClick(left);
    // The button's own flag is restored first, so that the next refused click can be due to the
    // group alone.
    button->SetInteractable(true);
    GameObject* holder = GameObject::Create("group");
    auto* group = holder->AddComponent<CanvasGroup>();
    go->SetParent(holder);
    group->SetInteractable(false);
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    // Adding 100 instead of 1 shows which listener ran: 1 + 100 = 101, while a surviving run-time
    // listener would make it 102.
    button->onClick().AddPersistentListener([&] { clicks += 100; });
    button->onClick().RemoveAllListeners();  // run-time listeners only
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 101);
}

TEST_F(UiTest, ScrollPositionsMoveTheContentInsideTheView) {
    RectTransform* view = Ui("view");
    view->SetSizeDelta({100, 100});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Ui("content", view);
    content->SetSizeDelta({100, 500});
    scroll->SetContent(content);
    // The content is 400 taller than the view, so its middle travels 200 either way. At 0 the
    // bottoms meet: -50 + 250 = 200; at 1 the tops meet: 50 - 250 = -200.
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_NEAR(content->AnchoredPosition().y, 200.0f, 1e-3f);  // bottom edges meet
    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->AnchoredPosition().y, -200.0f, 1e-3f);
    // Half way puts the content's middle on the view's middle, which gives the drag below a start
    // at zero.
    scroll->SetNormalizedPosition({0.5f, 0.5f});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);

    PointerEventData drag;
    drag.position = {0, 0};
    scroll->OnBeginDrag(drag);
    // The content follows the pointer's movement since the drag began. It moves 30 sideways
    // although it is no wider than the view, so a running drag is not held to the bounds.
    drag.position = {30, 40};
    scroll->OnDrag(drag);
    EXPECT_NEAR(content->AnchoredPosition().y, 40.0f, 1e-3f);
    EXPECT_NEAR(content->AnchoredPosition().x, 30.0f, 1e-3f);
    scroll->OnEndDrag(drag);
    EXPECT_FALSE(scroll->IsDraggingContent());
}

TEST(SplineTest, ASplinePassesThroughItsKnots) {
    Spline s({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    EXPECT_EQ(s.EvaluatePosition(0.0f), (Vector3{0, 0, 0}));
    // The parameter runs over the whole curve, so with three knots the middle one is at 0.5.
    EXPECT_EQ(s.EvaluatePosition(0.5f), (Vector3{1, 1, 0}));
    EXPECT_EQ(s.EvaluatePosition(1.0f), (Vector3{2, 0, 0}));
    // Parameters past 1 stay on the last knot; the curve is not extended.
    EXPECT_EQ(s.EvaluatePosition(7.0f), (Vector3{2, 0, 0}));
}
