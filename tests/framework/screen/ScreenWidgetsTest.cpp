/*
 * Drives the screen widgets by hand: canvas scaling and safe area, the background that fills the
 * camera view, an element that follows a spline, pooled toasts, and bounded random integers. Tests
 * set the static screen size before a widget wakes or starts, because that is when its layout is
 * worked out. Time moves in explicit steps, so the expected positions and fades follow from the
 * seconds passed.
 */
#include <gtest/gtest.h>

#include "framework/screen/BlockIndicator.h"
#include "framework/screen/CanvasResize.h"
#include "framework/screen/KSRandom.h"
#include "framework/screen/UISplineMover.h"
#include "platform/render/Sprite.h"
#include "platform/spline/Spline.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/TweenWorld.h"

using namespace engine;
using Main::Scripts::Common::BlockIndicator;

namespace {
class ScreenWidgetsTest : public testing_support::TweenTest {
protected:
    // A canvas with a scaler and a "SafeArea" child; CanvasResize wakes with the object.
    CanvasResize* MakeCanvas(bool withSafeArea = true) {
        GameObject* go = GameObject::Create("Canvas");
        // Kept inactive while it is put together, so that the resize component wakes with the
        // scaler and the safe area child already in place.
        go->SetActive(false);
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>();
        go->AddComponent<CanvasScaler>();
        if (withSafeArea) {
            GameObject* safe = GameObject::Create("SafeArea");
            safe->AddComponent<RectTransform>();
            safe->SetParent(go);
        }
        auto* resize = go->AddComponent<CanvasResize>();
        go->SetActive(true);
        return resize;
    }
};
}  // namespace

TEST_F(ScreenWidgetsTest, TheScreenShapePicksTheMatchWeight) {
    // Width over height decides: 1080/1920 = 0.5625 and 1080/2400 = 0.45 give weight 0, while
    // 1000/1500 = 0.667 and 1536/2048 = 0.75 give 1.
    struct Case {
        int w, h;
        float match;
    } cases[] = {{1080, 1920, 0}, {1080, 2400, 0}, {1536, 2048, 1}, {1000, 1500, 1}};
    for (auto c : cases) {
        Screen::SetSize(c.w, c.h);
        CanvasResize* r = MakeCanvas(false);
        EXPECT_FLOAT_EQ(r->m_scaler->MatchWidthOrHeight(), c.match) << c.w << "x" << c.h;
        // A canvas without the child still gets its match weight; the reference just stays null.
        EXPECT_EQ(r->m_safeAreaTransform, nullptr);
    }
}

TEST_F(ScreenWidgetsTest, TheSafeAreaMovesUpOnDevicesWithABottomStrip) {
    Screen::SetSize(1000, 2000);
    // The area starts at the bottom edge, so nothing is shifted: the anchors run from 0 to
    // 1900/2000 = 0.95.
    Screen::SetSafeArea({0, 0, 1000, 1900});
    CanvasResize* flat = MakeCanvas();
    EXPECT_EQ(flat->m_safeAreaTransform->AnchorMin(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(flat->m_safeAreaTransform->AnchorMax().y, 1900.0f / 2000.0f);

    // With a strip of 48 pixels below, both vertical anchors rise by 25 pixels: the bottom goes to
    // 48 + 25 = 73 and the top to 48 + 1800 + 25 = 1873, so the height stays 1800. The horizontal
    // anchors are not shifted: 10 and 10 + 980 = 990.
    Screen::SetSafeArea({10, 48, 980, 1800});
    CanvasResize* strip = MakeCanvas();
    EXPECT_FLOAT_EQ(strip->m_safeAreaTransform->AnchorMin().x, 10.0f / 1000.0f);
    EXPECT_FLOAT_EQ(strip->m_safeAreaTransform->AnchorMin().y, 73.0f / 2000.0f);
    EXPECT_FLOAT_EQ(strip->m_safeAreaTransform->AnchorMax().x, 990.0f / 1000.0f);
    EXPECT_FLOAT_EQ(strip->m_safeAreaTransform->AnchorMax().y, (48.0f + 1800.0f + 25.0f) / 2000.0f);
}

TEST_F(ScreenWidgetsTest, ABackgroundCoversTheView) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetMainCamera(true);
    cam->SetOrthographicSize(5);
    cam->SetAspect(0.5f);
    GameObject* bg = GameObject::Create("Background");
    auto* sr = bg->AddComponent<SpriteRenderer>();
    sr->SetSprite(std::make_shared<Sprite>(Sprite{"bg", {0, 0, 1024, 2048}, 100.0f}));
    auto* stretch = bg->AddComponent<StretchSpriteRenderer>();
    stretch->RunStartIfNeeded();
    // The view is 2 * 5 = 10 units high and 10 * 0.5 = 5 wide; the sprite is 1024 / 100 = 10.24
    // wide. That ratio is about 0.488, and the 5% margin makes it 0.513. The sprite has the same
    // 1:2 shape as the view, so the heights give the same ratio.
    float expected = 5.0f / 10.24f * 1.05f;
    EXPECT_NEAR(bg->transform()->LocalScale().x, expected, 1e-5f);
    EXPECT_NEAR(bg->transform()->LocalScale().z, expected, 1e-5f);
    // Nothing assigned the camera; start picked up the main one.
    EXPECT_EQ(stretch->_camera.Get(), cam);
}

TEST_F(ScreenWidgetsTest, TheSplineMoverGoesOutAndBack) {
    Screen::SetSize(1000, 1000);
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetMainCamera(true);
    cam->SetOrthographicSize(5);
    camGo->transform()->SetPosition({0, 0, -10});
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    auto* element = GameObject::Create("plane")->AddComponent<RectTransform>();
    // The mover looks for a canvas among the element's parents, so this has to be done before its
    // start runs.
    element->SetParent(canvasGo->transform(), false);
    auto* splineGo = GameObject::Create("path");
    auto* spline = splineGo->AddComponent<SplineContainer>();
    spline->SetSpline(Spline({{-4, 0, 0}, {4, 0, 0}}));
    auto* mover = GameObject::Create("mover")->AddComponent<UISplineMover>();
    mover->splineContainer = spline;
    mover->uiElement = element;
    mover->RunStartIfNeeded();
    struct Step {
        float seconds, x;
    } steps[] = {{2.5f, 0.0f}, {2.5f, 400.0f}, {2.5f, 0.0f}, {2.5f, -400.0f}};  // 1 world unit = 100 canvas units
    for (auto s : steps) {
        // Advancing the clock does not run the mover, hence the direct Update. The path takes 5
        // seconds each way: the middle at 2.5, the far end at 5, the middle again at 7.5 and back
        // at the beginning at 10.
        FrameStamp::Advance(s.seconds);
        mover->Update();
        EXPECT_NEAR(element->AnchoredPosition().x, s.x, 1e-2f) << mover->elapsedTime;
    }
}

TEST_F(ScreenWidgetsTest, TheSplineMoverWithoutACanvasComplainsAndStays) {
    auto* element = GameObject::Create("lost")->AddComponent<RectTransform>();
    auto* spline = GameObject::Create("path")->AddComponent<SplineContainer>();
    auto* mover = GameObject::Create("mover")->AddComponent<UISplineMover>();
    mover->splineContainer = spline;
    mover->uiElement = element;
    mover->RunStartIfNeeded();
    EXPECT_EQ(console->Messages(ConsoleEntryType::Error),
              std::vector<std::string>{"Canvas component not found in parent hierarchy of the UI element."});
    FrameStamp::Advance(1.0f);
    // Having found no canvas at start, the mover leaves even its own clock alone.
    mover->Update();
    EXPECT_EQ(mover->elapsedTime, 0.0f);
}

namespace {
// Lists the texts of the active rows in pool order, which need not be the order of the toasts.
// Finished rows stay in the pool inactive and are skipped. An indicator must exist already.
std::vector<std::string> ShownTexts() {
    std::vector<std::string> out;
    for (auto& m : BlockIndicator::Instance()->Pooling().poolMembers)
        if (m->root->gameObject()->ActiveSelf()) out.push_back(m->labelToast->GetText());
    return out;
}
}  // namespace

TEST_F(ScreenWidgetsTest, AToastShowsOnceRisesAndFades) {
    BlockIndicator::Toast("No movement yet.");
    // The same text while the first is still showing adds no second row.
    BlockIndicator::Toast("No movement yet.");
    BlockIndicator* b = BlockIndicator::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject()->GetScene(), &SceneManager::DontDestroyOnLoadScene());
    EXPECT_TRUE(b->m_Canvas->Enabled());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"No movement yet."});
    auto& row = *b->Pooling().poolMembers.front();
    Frame(0.25f);
    EXPECT_NEAR(row.canvasGroup->Alpha(), 1.0f, 1e-5f);
    EXPECT_NEAR(row.root->LocalScale().y, 1.0f, 1e-5f);
    // The rise runs from 0.25 to 1.0 seconds, so 0.625 is its middle and the eased height is 0.5
    // cubed, or 25 of 200.
    Frame(0.375f);  // half-way up, in-cubic
    EXPECT_NEAR(row.root->AnchoredPosition().y, 200.0f * 0.125f, 1e-3f);
    // Now at 1.025 seconds, just past the end, where the row is put away and the canvas is
    // switched off with the last one.
    Frame(0.4f);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_FALSE(b->m_Canvas->Enabled());
    EXPECT_TRUE(b->Pooling().activeKeys.empty());
}

TEST_F(ScreenWidgetsTest, ToastsAtOnceGetRowsOfTheirOwnWhichAreReused) {
    BlockIndicator::Toast("Unlock at level 5");
    Frame(0.1f);
    BlockIndicator::Toast("No movement yet.");
    BlockIndicator* b = BlockIndicator::Instance();
    auto& members = b->Pooling().poolMembers;
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1]->root->GetSiblingIndex(), members[1]->root->Parent()->ChildCount() - 1);  // on top
    // The first toast is now 1.05 seconds old and the second 0.95, so the canvas has to stay on
    // for the one left.
    Frame(0.95f);  // the first ends; the second is still rising
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"No movement yet."});
    EXPECT_TRUE(b->m_Canvas->Enabled());
    Frame(0.2f);
    EXPECT_FALSE(b->m_Canvas->Enabled());

    BlockIndicator::Toast("a");
    BlockIndicator::Toast("b");
    BlockIndicator::Toast("c");
    // Two idle rows are taken again and one is added, since three toasts show at once.
    EXPECT_EQ(members.size(), 3u);
    Frame(1.1f);
    BlockIndicator::Toast("d");
    BlockIndicator::Toast("e");
    // With three idle rows, two new toasts need no growth.
    EXPECT_EQ(members.size(), 3u);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"d", "e"}));
}

TEST(KSRandomTest, IntDrawsBelowTheUpperBound) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Kestro::KSRandom::Random::Int(0, 1), 0);
    // An empty range returns its bound, whereas a reversed one throws.
    EXPECT_EQ(Kestro::KSRandom::Random::Int(3, 3), 3);
    RandomGenerator own(4);
    int v = Kestro::KSRandom::Random::Int(10, 20, &own);
    EXPECT_GE(v, 10);
    EXPECT_LT(v, 20);
    EXPECT_THROW(Kestro::KSRandom::Random::Int(2, 1), ArgumentException);
}
