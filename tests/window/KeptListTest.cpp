// A frame in which nothing drawn changed keeps the last list of copies. A change no setter told
// would draw an old frame, so every frame here is drawn twice, by a drawer that keeps its list and
// by one that walks the scenes every time, and the two must give the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Transform.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Tilemap.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Unmask.h"
#include "platform/window/FrameDrawer.h"
#include "platform/window/Raster.h"
#include "platform/window/Screenshot.h"
#include "startup/Autoplay.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"
#include "startup/ScriptDriver.h"
#include "support/EngineWorld.h"
#include "support/GameWorld.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"
#include "support/UiRects.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using testing_support::UiFill;
using testing_support::UiRect;

// The first pixel where two frames differ, or "" when they are the same.
std::string FirstDifference(const engine::FrameImage& a, const engine::FrameImage& b) {
    if (a.rgba.size() != b.rgba.size()) return "sizes differ";
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (a.rgba[i] != b.rgba[i]) {
            const size_t pixel = i / 4, w = static_cast<size_t>(a.width);
            return "at " + std::to_string(pixel % w) + "," + std::to_string(pixel / w);
        }
    return "";
}

// Both drawers side by side at one size.
struct TwoDrawers {
    TwoDrawers(int width, int height) : kept(width, height), walked(width, height) { walked.SetKeepsList(false); }
    // Draws the frame both ways; "" when they agree.
    std::string Compare() {
        const std::string difference = FirstDifference(kept.Capture(), walked.Capture());
        if (kept.KeptList()) ++keptFrames;
        keptCanvases += kept.KeptCanvases();
        ++frames;
        return difference;
    }
    engine::Offscreen kept, walked;
    int frames = 0, keptFrames = 0, keptCanvases = 0;
};

// A small scene of every kind of thing the drawer shows, and one setter after another changing it.
class KeptListSceneTest : public testing_support::EngineTest {
protected:
    static constexpr int Side = 160;

    void SetUp() override {
        testing_support::EngineTest::SetUp();
        engine::Screen::SetSize(Side, Side);
        // The world: an orthographic camera 4 units high, a sprite, a tile map and particles.
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetPosition({0.0f, 0.0f, -10.0f});
        camera = eye->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(2.0f);
        camera->SetMainCamera(true);
        flower = GameObject::Create("Flower")->AddComponent<engine::SpriteRenderer>();
        flower->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Coin"));
        flower->transform()->SetPosition({-1.0f, -1.0f, 0.0f});
        tiles = GameObject::Create("Tiles")->AddComponent<engine::Tilemap>();
        tiles->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        sparks = GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
        sparks->transform()->SetPosition({1.0f, -1.0f, 0.0f});
        sparks->main.playOnAwake = false;
        sparks->main.startSpeed = 0.0f;
        sparks->main.startSize = 0.5f;
        // The screen: a canvas with a panel in a group, an image, a label, a picture and a cover.
        GameObject* canvasObject = GameObject::Create("Canvas");
        root = canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<engine::Canvas>();
        panel = UiRect("Panel", root, 80, 80, 70, 70);
        group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
        back = UiFill(panel, Color(0.2f, 0.4f, 0.9f, 1.0f));
        icon = UiFill(UiRect("Icon", panel, 5, 5, 30, 30), Color::white());
        icon->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Star"));
        label = UiRect("Label", panel, 0, 40, 70, 30)->gameObject()->AddComponent<engine::Text>();
        label->SetText("12");
        label->SetFontSize(24.0f);
        texture = std::make_shared<engine::Texture2D>(4, 4);
        texture->Clear(Color(1.0f, 0.5f, 0.0f, 1.0f));
        texture->Apply();
        picture = UiRect("Picture", root, 10, 120, 30, 30)->gameObject()->AddComponent<engine::RawImage>();
        picture->SetTexture(texture);
        cover = UiFill(UiRect("Cover", root, 100, 100, 30, 30), Color(0.9f, 0.1f, 0.1f, 1.0f));
    }
    void TearDown() override {
        testing_support::EngineTest::TearDown();
        engine::Screen::Reset();
    }

    engine::Camera* camera = nullptr;
    engine::SpriteRenderer* flower = nullptr;
    engine::Tilemap* tiles = nullptr;
    engine::ParticleSystem* sparks = nullptr;
    RectTransform* root = nullptr;
    RectTransform* panel = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* back = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* label = nullptr;
    engine::RawImage* picture = nullptr;
    engine::Image* cover = nullptr;
    std::shared_ptr<engine::Texture2D> texture;
};

// Each change, made between two frames, shows in the next one exactly as a fresh walk draws it.
// Later rows build on the earlier ones, as a game's changes do.
TEST_F(KeptListSceneTest, EveryKindOfChangeShowsInTheNextKeptFrame) {
    auto otherSprite = engine::RenderAssets::LoadSprite("UI/Icon/Gem");
    auto otherTexture = std::make_shared<engine::Texture2D>(4, 4);
    otherTexture->Clear(Color(0.0f, 0.8f, 0.3f, 1.0f));
    otherTexture->Apply();
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({0.5f, 1.0f, 0.0f});
    // Trees another canvas reads: a canvas under a plain parent, one seen through the camera, and
    // a dimming whose hole an unmask in another tree cuts.
    GameObject* stand = GameObject::Create("Stand");
    GameObject* inner = GameObject::Create("Inner");
    inner->SetParent(stand);
    UiFill(UiRect("Badge", inner->AddComponent<RectTransform>(), 130, 10, 20, 20), Color(1.0f, 0.6f, 0.0f, 1.0f));
    inner->AddComponent<engine::Canvas>();
    GameObject* seen = GameObject::Create("Seen");
    UiFill(UiRect("Tag", seen->AddComponent<RectTransform>(), 10, 10, 20, 20), Color(0.0f, 0.6f, 0.6f, 1.0f));
    auto* seenCanvas = seen->AddComponent<engine::Canvas>();
    seenCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    seenCanvas->SetWorldCamera(camera);
    GameObject* holeTree = GameObject::Create("HoleTree");
    auto* unmask = UiRect("Hole", holeTree->AddComponent<RectTransform>(), 60, 10, 20, 20)
                       ->gameObject()
                       ->AddComponent<engine::Unmask>();
    holeTree->AddComponent<engine::Canvas>();
    GameObject* dimTree = GameObject::Create("DimTree");
    RectTransform* dim = UiRect("Dim", dimTree->AddComponent<RectTransform>(), 50, 0, 50, 40);
    UiFill(dim, Color(0.0f, 0.0f, 0.0f, 0.6f));
    dim->gameObject()->AddComponent<engine::UnmaskRaycastFilter>()->SetTargetUnmask(unmask);
    dimTree->AddComponent<engine::Canvas>()->SetSortingOrder(3);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a transform's position",
         [&] {
             flower->transform()->SetLocalPosition({-0.5f, -1.0f, 0.0f});
         }},
        {"a transform's scale",
         [&] {
             flower->transform()->SetLocalScale({1.5f, 1.5f, 1.0f});
         }},
        {"a transform's turn",
         [&] {
             flower->transform()->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
         }},
        {"a transform's rotation",
         [&] {
             flower->transform()->SetRotation(engine::Quaternion::Euler({0, 0, 60}));
         }},
        {"a new parent", [&] { flower->transform()->SetParent(holder->transform(), false); }},
        {"a parent's move",
         [&] {
             holder->transform()->SetPosition({0.0f, 1.0f, 0.0f});
         }},
        {"a plain parent above a canvas",
         [&] {
             stand->transform()->SetPosition({-10.0f, 5.0f, 0.0f});
         }},
        {"an unmask in another tree",
         [&] {
             unmask->Rect()->SetAnchoredPosition({70.0f, 15.0f});
         }},
        {"a sprite renderer's colour", [&] { flower->SetColor(Color(1.0f, 0.2f, 0.2f, 1.0f)); }},
        {"a sprite renderer's sprite", [&] { flower->SetSprite(otherSprite); }},
        {"a camera's size", [&] { camera->SetOrthographicSize(2.5f); }},
        {"a camera's move",
         [&] {
             camera->transform()->SetPosition({0.2f, 0.0f, -10.0f});
         }},
        {"a tile set",
         [&] {
             tiles->SetTile({0, 0, 0}, engine::RenderAssets::LoadTile("UI/Icon/Coin"));
         }},
        {"a tile map cleared", [&] { tiles->ClearAllTiles(); }},
        {"particles emitted", [&] { sparks->Emit(1); }},
        {"particles cleared", [&] { sparks->Clear(); }},
        {"an anchored position",
         [&] {
             panel->SetAnchoredPosition({70.0f, 80.0f});
         }},
        {"a size",
         [&] {
             panel->SetSizeDelta({80.0f, 70.0f});
         }},
        {"the anchors",
         [&] {
             panel->SetAnchorMin({0.1f, 0.0f});
             panel->SetAnchorMax({0.1f, 0.0f});
         }},
        {"a pivot",
         [&] {
             panel->SetPivot({0.2f, 0.1f});
         }},
        {"a lower-left offset",
         [&] {
             panel->SetOffsetMin({40.0f, 50.0f});
         }},
        {"an upper-right offset",
         [&] {
             panel->SetOffsetMax({130.0f, 140.0f});
         }},
        {"a size along an axis", [&] { panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 60.0f); }},
        {"an image's colour", [&] { back->SetColor(Color(0.1f, 0.7f, 0.2f, 1.0f)); }},
        {"an image's sprite", [&] { icon->SetSprite(otherSprite); }},
        {"an image filled part way",
         [&] {
             icon->SetImageType(engine::Image::Type::Filled);
             icon->SetFillAmount(0.5f);
         }},
        {"a fill amount", [&] { icon->SetFillAmount(0.8f); }},
        {"a text", [&] { label->SetText("345"); }},
        {"a font size", [&] { label->SetFontSize(30.0f); }},
        {"a text's alignment", [&] { label->SetAlignment(engine::TextAnchor::UpperLeft); }},
        {"a text's colour", [&] { label->SetColor(Color(1.0f, 1.0f, 0.0f, 1.0f)); }},
        {"a group's alpha", [&] { group->SetAlpha(0.5f); }},
        {"pixels painted and applied",
         [&] {
             texture->SetPixel(1, 1, Color(0.0f, 0.0f, 1.0f, 1.0f));
             texture->Apply();
         }},
        {"pixels painted, not applied", [&] { texture->SetPixel(2, 2, Color(1.0f, 1.0f, 1.0f, 1.0f)); }},
        {"a raw image's texture", [&] { picture->SetTexture(otherTexture); }},
        {"a sibling order", [&] { cover->transform()->SetAsFirstSibling(); }},
        {"a canvas's sort order behind another",
         [&] {
             GameObject* over = GameObject::Create("Over");
             UiFill(UiRect("Top", over->AddComponent<RectTransform>(), 60, 60, 40, 40), Color::black());
             over->AddComponent<engine::Canvas>()->SetSortingOrder(5);
         }},
        {"a canvas's sort order", [&] { canvas->SetSortingOrder(10); }},
        {"a mask added", [&] { panel->gameObject()->AddComponent<engine::RectMask2D>(); }},
        {"an object switched off", [&] { panel->gameObject()->SetActive(false); }},
        {"an object switched on", [&] { panel->gameObject()->SetActive(true); }},
        {"a behaviour disabled", [&] { back->SetEnabled(false); }},
        {"a behaviour enabled", [&] { back->SetEnabled(true); }},
        {"an unmask in another tree switched off", [&] { unmask->SetEnabled(false); }},
        {"an unmask in another tree switched on", [&] { unmask->SetEnabled(true); }},
        {"an image added", [&] { UiFill(UiRect("New", root, 0, 0, 20, 20), Color(0.5f, 0.0f, 0.5f, 1.0f)); }},
        {"an image destroyed", [&] { engine::Object::DestroyImmediate(cover); }},
        {"an object destroyed at the frame's end",
         [&] {
             engine::Object::Destroy(icon->gameObject());
             engine::Object::ProcessPendingDestroys();
         }},
    };
    TwoDrawers draw(Side, Side);
    ASSERT_EQ(draw.Compare(), "");
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        // Settled: the second frame keeps the list.
        ASSERT_EQ(draw.Compare(), "");
        ASSERT_TRUE(draw.kept.KeptList());
        const std::vector<std::uint8_t> before = draw.kept.Last().rgba;
        row.make();
        EXPECT_EQ(draw.Compare(), "");
        EXPECT_FALSE(draw.kept.KeptList());
        // The row is a real change: it shows.
        EXPECT_NE(draw.kept.Last().rgba, before);
    }
}

// Only the world moves: the canvases keep their copies; a change in a canvas's tree makes them again.
TEST_F(KeptListSceneTest, ACanvasKeepsItsCopiesWhileOnlyOtherTreesChange) {
    TwoDrawers draw(Side, Side);
    ASSERT_EQ(draw.Compare(), "");
    flower->transform()->SetLocalPosition({0.0f, -1.0f, 0.0f});
    EXPECT_EQ(draw.Compare(), "");
    EXPECT_FALSE(draw.kept.KeptList());
    EXPECT_EQ(draw.kept.KeptCanvases(), 1);
    label->SetText("99");
    EXPECT_EQ(draw.Compare(), "");
    EXPECT_EQ(draw.kept.KeptCanvases(), 0);
}

// A canvas walked again takes from its last walk each part in which, and above which, nothing
// changed. After each change the frame is what a drawer walking everything draws, and what a new
// drawer draws once it is still, and the parts the change did not reach were taken: the rows of a
// masked column, a dimming whose hole an unmask of the same canvas cuts, a painted picture.
TEST_F(KeptListSceneTest, ACanvasWalkedAgainTakesThePartsThatDidNotChange) {
    RectTransform* column = UiRect("Column", root, 5, 5, 40, 100);
    column->gameObject()->AddComponent<engine::RectMask2D>();
    std::vector<RectTransform*> rows;
    std::vector<engine::Text*> texts;
    for (int i = 0; i < 3; ++i) {
        RectTransform* row = UiRect("Row", column, 0, static_cast<float>(i) * 30.0f, 40, 26);
        UiFill(row, Color(0.3f, 0.3f * static_cast<float>(i), 0.5f, 1.0f));
        auto* text = UiRect("Label", row, 0, 0, 40, 26)->gameObject()->AddComponent<engine::Text>();
        text->SetText(std::to_string(i));
        text->SetFontSize(14.0f);
        rows.push_back(row);
        texts.push_back(text);
    }
    auto* hole = UiRect("Hole", root, 112, 20, 16, 16)->gameObject()->AddComponent<engine::Unmask>();
    RectTransform* dim = UiRect("Dim", root, 90, 0, 70, 60);
    UiFill(dim, Color(0.0f, 0.0f, 0.0f, 0.6f));
    dim->gameObject()->AddComponent<engine::UnmaskRaycastFilter>()->SetTargetUnmask(hole);
    RectTransform* added = nullptr;
    const struct {
        const char* change;
        std::function<void()> make;
        size_t kept;  // the fewest objects taken as the last walk drew them
    } changes[] = {
        {"a row's colour", [&] { rows[1]->GetComponent<engine::Image>()->SetColor(Color::white()); }, 10},
        {"a row's text", [&] { texts[0]->SetText("7"); }, 10},
        {"the mask's object moved",
         [&] {
             column->SetAnchoredPosition({8.0f, 10.0f});
         },
         6},
        {"the mask made narrower",
         [&] {
             column->SetSizeDelta({30.0f, 100.0f});
         },
         6},
        {"a group's alpha above a part", [&] { group->SetAlpha(0.6f); }, 10},
        {"the unmask moved",
         [&] {
             hole->Rect()->SetAnchoredPosition({120.0f, 30.0f});
         },
         10},
        {"the unmask switched off", [&] { hole->SetEnabled(false); }, 10},
        {"the unmask switched on", [&] { hole->SetEnabled(true); }, 10},
        {"pixels applied to a picture",
         [&] {
             texture->SetPixel(1, 1, Color(0.0f, 0.0f, 1.0f, 1.0f));
             texture->Apply();
         },
         10},
        {"pixels painted, not applied", [&] { texture->SetPixel(2, 2, Color::white()); }, 10},
        {"a row put first", [&] { rows[2]->SetAsFirstSibling(); }, 10},
        {"a row moved into another part", [&] { rows[1]->gameObject()->SetParent(panel->gameObject()); }, 6},
        {"a row added",
         [&] {
             added = UiRect("Row", column, 0, 60, 40, 26);
             UiFill(added, Color(0.9f, 0.9f, 0.1f, 1.0f));
         },
         10},
        {"a row switched off", [&] { rows[0]->gameObject()->SetActive(false); }, 10},
        {"a row switched on", [&] { rows[0]->gameObject()->SetActive(true); }, 10},
        {"a row destroyed", [&] { engine::Object::DestroyImmediate(added->gameObject()); }, 10},
        {"a part growing with its texts",
         [&] {
             panel->SetLocalScale({1.2f, 1.2f, 1.0f});
         },
         6},
        {"the part grown",
         [&] {
             panel->SetLocalScale({1.3f, 1.3f, 1.0f});
         },
         6},
    };
    TwoDrawers draw(Side, Side);
    // Frames follow on, so texts come to rest as in a running game.
    const auto next = [&] {
        StepFrame();
        return draw.Compare();
    };
    // Texts are laid out at rest once walked in two frames after they showed.
    for (int i = 0; i < 3; ++i) {
        cover->SetColor(Color(0.9f, 0.1f * static_cast<float>(i), 0.1f, 1.0f));
        ASSERT_EQ(next(), "");
    }
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        ASSERT_EQ(next(), "");
        ASSERT_EQ(next(), "");
        const std::vector<std::uint8_t> before = draw.kept.Last().rgba;
        row.make();
        EXPECT_EQ(next(), "");
        EXPECT_NE(draw.kept.Last().rgba, before);
        EXPECT_GE(draw.kept.LastCost().keptParts, row.kept);
        for (int still = 0; still < 3; ++still) EXPECT_EQ(next(), "");
        engine::Offscreen fresh(Side, Side);
        EXPECT_EQ(FirstDifference(draw.kept.Last(), fresh.Capture()), "");
    }
}

// A part whose group fades (the game's panel under a popup) and texts that grow, through a fade to
// nothing and back, a text whose own colour is clear and one written while faded: each frame as a
// drawer walking every frame draws it, and at rest as a new drawer does.
TEST_F(KeptListSceneTest, AFadingGroupAndGrowingTextsDrawAsANewDrawerDrawsThem) {
    auto* second = UiRect("Second", panel, 0, 0, 70, 20)->gameObject()->AddComponent<engine::Text>();
    second->SetText("Booster");
    second->SetFontSize(12.0f);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"faded to a half", [&] { group->SetAlpha(0.5f); }},
        {"faded a little more", [&] { group->SetAlpha(0.45f); }},
        {"faded to nothing", [&] { group->SetAlpha(0.0f); }},
        {"written while faded", [&] { label->SetText("34"); }},
        {"showing faintly", [&] { group->SetAlpha(0.01f); }},
        {"a text's own colour made clear", [&] { second->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f)); }},
        {"faded in again", [&] { group->SetAlpha(1.0f); }},
        {"a text's colour shown", [&] { second->SetColor(Color::white()); }},
        {"growing",
         [&] {
             panel->SetLocalScale({1.1f, 1.1f, 1.0f});
         }},
        {"growing on",
         [&] {
             panel->SetLocalScale({1.15f, 1.15f, 1.0f});
         }},
        {"grown back",
         [&] {
             panel->SetLocalScale({1.1f, 1.1f, 1.0f});
         }},
    };
    // Mid-growth a text is copied from its art at rest, so those frames are compared with a drawer
    // that drew the same frames; at rest, with a new one.
    TwoDrawers draw(Side, Side);
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        row.make();
        for (int frame = 0; frame < 3; ++frame) {
            StepFrame();
            EXPECT_EQ(draw.Compare(), "");
        }
        engine::Offscreen fresh(Side, Side);
        EXPECT_EQ(FirstDifference(draw.kept.Last(), fresh.Capture()), "");
    }
}

// The pass that finds the cameras, the root canvases and the world's renderers keeps what it found
// while no behaviour came, went, was switched or moved: after each such change the frame is what a
// new drawer draws.
TEST_F(KeptListSceneTest, WhatTheFramesFindFollowsEveryBehaviourThatComesGoesOrMoves) {
    GameObject* word = GameObject::Create("Word");
    word->transform()->SetPosition({0.0f, 1.2f, 0.0f});
    auto* words = word->AddComponent<engine::Text>();
    words->SetText("Hi");
    words->SetFontSize(50.0f);
    GameObject* pot = GameObject::Create("Pot");
    pot->transform()->SetPosition({0.4f, 0.4f, 0.0f});
    pot->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    pot->AddComponent<engine::MeshRenderer>();
    GameObject* other = GameObject::Create("Other");
    UiFill(UiRect("Block", other->AddComponent<RectTransform>(), 40, 40, 50, 50), Color(0.1f, 0.8f, 0.1f, 1.0f));
    GameObject* top = GameObject::Create("Top");
    UiFill(UiRect("Block", top->AddComponent<RectTransform>(), 60, 60, 50, 50), Color(0.8f, 0.1f, 0.8f, 1.0f));
    top->AddComponent<engine::Canvas>();
    engine::Camera* second = nullptr;
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a camera added",
         [&] {
             GameObject* eye = GameObject::Create("Second");
             eye->transform()->SetPosition({0.7f, 0.0f, -10.0f});
             second = eye->AddComponent<engine::Camera>();
             second->SetOrthographic(true);
             second->SetOrthographicSize(2.0f);
         }},
        {"a camera disabled", [&] { second->SetEnabled(false); }},
        {"a camera enabled", [&] { second->SetEnabled(true); }},
        {"a camera destroyed", [&] { engine::Object::DestroyImmediate(second->gameObject()); }},
        {"a canvas added", [&] { other->AddComponent<engine::Canvas>(); }},
        {"a canvas put under another", [&] { other->SetParent(top); }},
        {"a canvas put back first among the roots",
         [&] {
             other->SetParent(nullptr);
             other->transform()->SetAsFirstSibling();
         }},
        {"two canvases of one order swapped", [&] { top->transform()->SetAsFirstSibling(); }},
        {"a canvas's object switched off", [&] { top->SetActive(false); }},
        {"a canvas's object switched on", [&] { top->SetActive(true); }},
        {"a canvas disabled", [&] { top->GetComponent<engine::Canvas>()->SetEnabled(false); }},
        {"a canvas enabled", [&] { top->GetComponent<engine::Canvas>()->SetEnabled(true); }},
        {"a canvas destroyed", [&] { engine::Object::DestroyImmediate(top); }},
        {"a sprite disabled", [&] { flower->SetEnabled(false); }},
        {"a sprite enabled", [&] { flower->SetEnabled(true); }},
        {"a sprite's object switched off", [&] { flower->gameObject()->SetActive(false); }},
        {"a sprite's object switched on", [&] { flower->gameObject()->SetActive(true); }},
        {"a sprite moved under a canvas", [&] { flower->gameObject()->SetParent(root->gameObject()); }},
        {"a world text emptied", [&] { words->SetText(""); }},
        {"a world text written", [&] { words->SetText("Yo"); }},
        {"a world text taken into a canvas", [&] { word->SetParent(root->gameObject()); }},
        {"a mesh given its shape", [&] { pot->AddComponent<engine::MeshFilter>()->SetMesh("Meshes/Pot"); }},
        {"a sprite added",
         [&] {
             auto* gem = GameObject::Create("Gem")->AddComponent<engine::SpriteRenderer>();
             gem->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Gem"));
         }},
        {"a tile map destroyed", [&] { engine::Object::DestroyImmediate(tiles->gameObject()); }},
        {"a scene made with a canvas in it",
         [&] {
             engine::Scene& scene = engine::SceneManager::CreateScene("Extra", -1, false);
             GameObject* far = GameObject::Create("Far", &scene);
             UiFill(UiRect("Block", far->AddComponent<RectTransform>(), 0, 90, 60, 30), Color::white());
             far->AddComponent<engine::Canvas>();
         }},
    };
    engine::Offscreen kept(Side, Side);
    tiles->SetTile({0, 0, 0}, engine::RenderAssets::LoadTile("UI/Icon/Coin"));
    kept.Capture();
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        kept.Capture();
        const std::vector<std::uint8_t> before = kept.Last().rgba;
        row.make();
        kept.Capture();
        engine::Offscreen fresh(Side, Side);
        EXPECT_EQ(FirstDifference(kept.Last(), fresh.Capture()), "");
        EXPECT_NE(kept.Last().rgba, before);
    }
}

// The world's objects keep their copies while neither they nor their parents changed; the items of
// the objects walked again and of those kept fall in the order one sort of them all gives: here the
// sprites of two trees, made in turn, overlap at one depth and sorting order, so only their
// creation order tells which lies over which.
TEST_F(KeptListSceneTest, TheWorldKeepsTheObjectsThatDidNotChange) {
    const auto sprites = [](GameObject* tree, const char* name, float x) {
        auto* sprite = GameObject::Create(name)->AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite(engine::RenderAssets::LoadSprite(x < 0.0f ? "UI/Icon/Coin" : "UI/Icon/Gem"));
        sprite->transform()->SetParent(tree->transform(), false);
        sprite->transform()->SetLocalPosition({x, 0.0f, 0.0f});
        return sprite;
    };
    GameObject* left = GameObject::Create("Left");
    GameObject* right = GameObject::Create("Right");
    left->transform()->SetPosition({0.0f, 0.8f, 0.0f});
    right->transform()->SetPosition({0.0f, 0.8f, 0.0f});
    engine::SpriteRenderer* a1 = sprites(left, "A1", -0.9f);
    sprites(right, "B1", -0.6f);
    engine::SpriteRenderer* a2 = sprites(left, "A2", -0.3f);
    sprites(right, "B2", 0.0f);
    sprites(left, "A3", 0.3f);
    // A pot with a shared material, and a picture painted in code, each its own tree.
    GameObject* pot = GameObject::Create("Pot");
    pot->transform()->SetPosition({-0.2f, -0.4f, 0.0f});
    pot->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    pot->AddComponent<engine::MeshFilter>()->SetMesh("Meshes/Pot");
    auto material = std::make_shared<engine::Material>("Pots");
    material->SetColor("_BaseColor", Color(0.2f, 0.3f, 0.9f, 1.0f));
    pot->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    GameObject* easel = GameObject::Create("Easel");
    easel->transform()->SetPosition({0.9f, 0.0f, 0.0f});
    easel->AddComponent<engine::SpriteRenderer>();
    auto* paintable = easel->AddComponent<engine::PaintableSpriteTexture>();
    paintable->Setup(4, 4, engine::Rect(-0.4f, -0.4f, 0.8f, 0.8f));
    paintable->Texture()->Clear(Color(0.9f, 0.8f, 0.1f, 1.0f));
    paintable->Texture()->Apply();
    GameObject* added = nullptr;
    const struct {
        const char* change;
        std::function<void()> make;
        int kept;    // the fewest objects the keeping drawer must have drawn as they were
        bool shows;  // whether the frame changes
    } changes[] = {
        {"a tree moved while the others stay",
         [&] {
             left->transform()->SetPosition({0.1f, 0.8f, 0.0f});
         },
         7, true},
        {"one item of a tree moved onto another tree's",
         [&] {
             a1->transform()->SetLocalPosition({-0.1f, 0.0f, 0.0f});
         },
         9, true},
        {"a tree's sorting order raised", [&] { a2->SetSortingOrder(2); }, 9, true},
        {"a tree's sorting order put back", [&] { a2->SetSortingOrder(0); }, 9, true},
        {"a tree put first among the roots", [&] { right->transform()->SetAsFirstSibling(); }, 8, false},
        {"a tree's items reordered", [&] { a1->transform()->SetAsLastSibling(); }, 9, false},
        {"an item taken into another tree", [&] { a2->transform()->SetParent(right->transform(), true); }, 9, false},
        {"an item moved in its new tree",
         [&] {
             a2->transform()->SetLocalPosition({0.1f, -0.2f, 0.0f});
         },
         9, true},
        {"a tree added",
         [&] {
             added = GameObject::Create("Added");
             added->transform()->SetPosition({0.2f, 0.6f, 0.0f});
             sprites(added, "C1", 0.0f);
         },
         10, true},
        {"a tree switched off", [&] { right->SetActive(false); }, 8, true},
        {"a tree switched on", [&] { right->SetActive(true); }, 8, true},
        {"a tree removed", [&] { engine::Object::DestroyImmediate(added); }, 10, true},
        {"a shared material's colour", [&] { material->SetColor("_BaseColor", Color(0.9f, 0.2f, 0.2f, 1.0f)); }, 0,
         true},
        {"pixels painted in a tree",
         [&] {
             paintable->Texture()->SetPixel(1, 1, Color(0.0f, 0.0f, 1.0f, 1.0f));
             paintable->Texture()->Apply();
         },
         9, true},
        {"pixels painted in a tree, not applied",
         [&] { paintable->Texture()->SetPixel(2, 2, Color(0.0f, 1.0f, 0.0f, 1.0f)); }, 9, true},
        {"the camera moved",
         [&] {
             camera->transform()->SetPosition({0.1f, 0.0f, -10.0f});
         },
         0, true},
    };
    TwoDrawers draw(Side, Side);
    ASSERT_EQ(draw.Compare(), "");
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        ASSERT_EQ(draw.Compare(), "");
        const std::vector<std::uint8_t> before = draw.kept.Last().rgba;
        row.make();
        EXPECT_EQ(draw.Compare(), "");
        EXPECT_FALSE(draw.kept.KeptList());
        EXPECT_GE(draw.kept.KeptObjects(), row.kept);
        EXPECT_EQ(draw.kept.Last().rgba != before, row.shows);
        // And the frame after, every tree kept, is the same again.
        EXPECT_EQ(draw.Compare(), "");
    }
}

// A board sliding between stages: its tree and the camera move a fraction of a pixel or more each
// frame, so every item is walked again from what its own state gave the last walk, or placed by
// the view's shift alone while its tree stands. Frame after frame, with changes to the items, the
// tree and the camera's size mixed in, the keeping drawer draws what a drawer walking everything
// and a new drawer draw.
TEST_F(KeptListSceneTest, AWorldSlidingUnderAMovingCameraDrawsAsEveryWalkWould) {
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition({0.3f, 0.2f, 0.0f});
    std::vector<engine::SpriteRenderer*> cells;
    for (int i = 0; i < 4; ++i) {
        auto* cell = GameObject::Create("Cell")->AddComponent<engine::SpriteRenderer>();
        cell->SetSprite(engine::RenderAssets::LoadSprite(i % 2 == 0 ? "UI/Icon/Coin" : "UI/Icon/Gem"));
        cell->transform()->SetParent(board->transform(), false);
        cell->transform()->SetLocalPosition(
            {-0.9f + 0.45f * static_cast<float>(i), 0.1f * static_cast<float>(i), 0.0f});
        cell->transform()->SetLocalScale({0.7f + 0.1f * static_cast<float>(i), 0.8f, 1.0f});
        cells.push_back(cell);
    }
    cells[3]->transform()->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});  // a turned copy
    // A pot on the board, under a group of its own.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetParent(board->transform(), false);
    holder->transform()->SetLocalPosition({0.2f, -0.7f, 0.0f});
    GameObject* pot = GameObject::Create("Pot");
    pot->transform()->SetParent(holder->transform(), false);
    pot->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    pot->AddComponent<engine::MeshFilter>()->SetMesh("Meshes/Pot");
    auto* potRenderer = pot->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("Pots");
    material->SetColor("_BaseColor", Color(0.2f, 0.3f, 0.9f, 1.0f));
    potRenderer->SetSharedMaterial(material);
    // A badge held at a frame's corner: where it lies follows the frame's size, not its own values.
    auto* frame = GameObject::Create("Frame")->AddComponent<RectTransform>();
    frame->SetParent(board->transform(), false);
    frame->SetSizeDelta({1.0f, 0.8f});
    auto* corner = GameObject::Create("Badge")->AddComponent<RectTransform>();
    corner->SetParent(frame, false);
    corner->SetAnchorMin({1.0f, 1.0f});
    corner->SetAnchorMax({1.0f, 1.0f});
    corner->gameObject()->AddComponent<engine::SpriteRenderer>()->SetSprite(
        engine::RenderAssets::LoadSprite("UI/Icon/Gem"));
    // The scene's tile map lies on the board, three tiles of it.
    tiles->transform()->SetParent(board->transform(), false);
    tiles->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
    for (int i = 0; i < 3; ++i)
        tiles->SetTile({i - 1, i % 2, 0}, engine::RenderAssets::LoadTile(i == 1 ? "UI/Icon/Gem" : "UI/Icon/Coin"));
    // A count on the board: two lines, one word of another colour, laid out again only as it changes.
    GameObject* count = GameObject::Create("Count");
    count->transform()->SetParent(board->transform(), false);
    count->transform()->SetLocalPosition({-0.4f, 0.9f, 0.0f});
    auto* words = count->AddComponent<engine::Text>();
    words->SetRichText(true);
    words->SetText("12 <color=#ff3030>left</color> now\nof 40");
    words->SetFontSize(30.0f);
    const struct {
        const char* step;
        float cameraShift, boardShift;  // along x, this frame
        std::function<void()> change;
    } steps[] = {
        {"both slide", 0.013f, -0.021f, nullptr},
        {"both slide again", 0.029f, -0.043f, nullptr},
        {"the camera alone", 0.017f, 0.0f, nullptr},
        {"the camera alone again", 0.051f, 0.0f, nullptr},
        {"the camera alone, its size", 0.007f, 0.0f, [&] { camera->SetOrthographicSize(2.2f); }},
        {"the camera alone after its size", 0.041f, 0.0f, nullptr},
        {"the camera alone, a cell recoloured", 0.011f, 0.0f,
         [&] { cells[1]->SetColor(Color(1.0f, 0.4f, 0.4f, 0.8f)); }},
        {"the camera alone, the pot's holder moved", 0.023f, 0.0f,
         [&] {
             holder->transform()->SetLocalPosition({0.25f, -0.7f, 0.0f});
         }},
        {"both slide, a cell's sprite switched", 0.031f, -0.037f,
         [&] { cells[0]->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Gem")); }},
        {"both slide, the pots' colour", 0.019f, -0.027f,
         [&] { material->SetColor("_BaseColor", Color(0.9f, 0.3f, 0.2f, 1.0f)); }},
        {"both slide, the count's words", 0.021f, -0.033f, [&] { words->SetText("11 <color=#30ff30>left</color>"); }},
        {"both slide after the words", 0.012f, -0.029f, nullptr},
        {"both slide, the count right-aligned", 0.014f, -0.017f,
         [&] { words->SetAlignment(engine::TextAnchor::UpperRight); }},
        {"both slide after the alignment", 0.025f, -0.031f, nullptr},
        {"the camera alone, the badge's frame grown", 0.013f, 0.0f,
         [&] {
             frame->SetSizeDelta({1.5f, 1.1f});
         }},
        {"both slide, the badge's frame shrunk", 0.017f, -0.023f,
         [&] {
             frame->SetSizeDelta({0.6f, 0.5f});
         }},
        {"the camera alone, a tile switched", 0.018f, 0.0f,
         [&] {
             tiles->SetTile({0, 1, 0}, engine::RenderAssets::LoadTile("UI/Icon/Coin"));
         }},
        {"both slide, a tile added", 0.016f, -0.022f,
         [&] {
             tiles->SetTile({1, 1, 0}, engine::RenderAssets::LoadTile("UI/Icon/Gem"));
         }},
        {"both slide, a cell turned", 0.027f, -0.019f,
         [&] {
             cells[2]->transform()->SetLocalEulerAngles({0.0f, 0.0f, -20.0f});
         }},
        {"the camera alone, a cell switched off", 0.033f, 0.0f, [&] { cells[1]->gameObject()->SetActive(false); }},
        {"the camera alone, the cell on again", 0.015f, 0.0f, [&] { cells[1]->gameObject()->SetActive(true); }},
        {"neither", 0.0f, 0.0f, nullptr},
        {"the board alone", 0.0f, 0.047f, nullptr},
    };
    TwoDrawers draw(Side, Side);
    ASSERT_EQ(draw.Compare(), "");
    for (const auto& row : steps) {
        SCOPED_TRACE(row.step);
        const engine::Vector3 eye = camera->transform()->Position();
        camera->transform()->SetPosition({eye.x + row.cameraShift, eye.y, eye.z});
        const engine::Vector3 at = board->transform()->Position();
        board->transform()->SetPosition({at.x + row.boardShift, at.y, at.z});
        if (row.change) row.change();
        EXPECT_EQ(draw.Compare(), "");
        engine::Offscreen fresh(Side, Side);
        EXPECT_EQ(FirstDifference(draw.kept.Last(), fresh.Capture()), "");
    }
}

// The world's items are drawn by sorting order, then depth (farther first), then making, in
// whatever order the walk meets them: see-through sprites stacked on one spot, made in any order
// (one run in order, many runs, an odd count of them), give the same bytes, drawn afresh or kept;
// stacked the other way up they show otherwise.
TEST_F(KeptListSceneTest, StackedWorldItemsDrawInOneOrderWhateverOrderTheyWereMadeIn) {
    struct Layer {
        int order;
        float z;
        Color colour;
    };
    const Layer layers[] = {
        {-1, 0.0f, Color(0.9f, 0.1f, 0.1f, 0.6f)}, {0, 0.5f, Color(0.1f, 0.9f, 0.1f, 0.6f)},
        {0, -0.5f, Color(0.1f, 0.1f, 0.9f, 0.6f)}, {1, 1.0f, Color(0.9f, 0.9f, 0.1f, 0.6f)},
        {1, 0.0f, Color(0.1f, 0.9f, 0.9f, 0.6f)},  {2, 0.0f, Color(0.9f, 0.1f, 0.9f, 0.6f)},
        {3, 0.3f, Color(0.5f, 0.5f, 0.5f, 0.6f)},  {3, -0.3f, Color(0.9f, 0.5f, 0.1f, 0.6f)},
        {5, 0.0f, Color(0.2f, 0.6f, 0.4f, 0.6f)},
    };
    const int count = static_cast<int>(std::size(layers));
    // The frame with the layers made in `made`'s order (upside down: the sorting orders negated),
    // drawn by a new drawer and then by a keeping one after a move of one of them and back.
    const auto frame = [&](const std::vector<int>& made, bool upsideDown = false) {
        std::vector<GameObject*> objects;
        for (int i : made) {
            const Layer& layer = layers[i];
            auto* sprite = GameObject::Create("Layer")->AddComponent<engine::SpriteRenderer>();
            sprite->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Coin"));
            sprite->SetColor(layer.colour);
            sprite->SetSortingOrder(upsideDown ? -layer.order : layer.order);
            sprite->transform()->SetPosition({0.2f + 0.05f * static_cast<float>(i), 0.9f, layer.z});
            objects.push_back(sprite->gameObject());
        }
        engine::Offscreen fresh(Side, Side);
        std::vector<std::uint8_t> pixels = fresh.Capture().rgba;
        TwoDrawers draw(Side, Side);
        EXPECT_EQ(draw.Compare(), "");
        objects.front()->transform()->SetPosition({-0.5f, 0.0f, 0.0f});
        EXPECT_EQ(draw.Compare(), "");
        objects.front()->transform()->SetPosition(
            {0.2f + 0.05f * static_cast<float>(made.front()), 0.9f, layers[made.front()].z});
        EXPECT_EQ(draw.Compare(), "");
        EXPECT_EQ(draw.kept.Last().rgba, pixels);
        for (GameObject* object : objects) engine::Object::DestroyImmediate(object);
        return pixels;
    };
    std::vector<int> inOrder(count);
    for (int i = 0; i < count; ++i) inOrder[static_cast<size_t>(i)] = i;
    const std::vector<std::uint8_t> expected = frame(inOrder);
    const struct {
        const char* made;
        std::vector<int> order;
    } rows[] = {
        {"last to first", {8, 7, 6, 5, 4, 3, 2, 1, 0}}, {"two runs", {4, 5, 6, 7, 8, 0, 1, 2, 3}},
        {"three runs", {6, 7, 8, 3, 4, 5, 0, 1, 2}},    {"pairs swapped", {1, 0, 3, 2, 5, 4, 7, 6, 8}},
        {"scattered", {5, 2, 8, 0, 7, 3, 1, 6, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.made);
        EXPECT_TRUE(frame(row.order) == expected);
    }
    EXPECT_FALSE(frame(inOrder, true) == expected);
}

// Painted pixels become art with Color32's bytes: channels on a rounding's edge, out of range or
// not a number show as the same picture painted with those bytes does.
TEST_F(KeptListSceneTest, PaintedPixelsShowAsTheirColour32Bytes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float channels[] = {0.5f / 255.0f,
                              std::nextafter(0.5f / 255.0f, 0.0f),
                              1.5f / 255.0f,
                              std::nextafter(1.5f / 255.0f, 0.0f),
                              127.5f / 255.0f,
                              std::nextafter(127.5f / 255.0f, 0.0f),
                              254.5f / 255.0f,
                              std::nextafter(254.5f / 255.0f, 1.0f),
                              -0.0f,
                              -0.2f,
                              1.7f,
                              std::numeric_limits<float>::quiet_NaN(),
                              inf,
                              -inf,
                              0.25f,
                              1.0f};
    std::vector<Color> edges, bytes;
    for (size_t i = 0; i < 16; ++i) {
        const Color c(channels[i], channels[(i + 5) % 16], channels[(i + 10) % 16], channels[(i + 3) % 16]);
        edges.push_back(c);
        bytes.push_back(engine::Color32(c).ToColor());
    }
    const auto shown = [&](const std::vector<Color>& pixels) {
        texture->SetPixels(pixels);
        texture->Apply();
        engine::Offscreen fresh(Side, Side);
        return fresh.Capture().rgba;
    };
    EXPECT_EQ(
        FirstDifference(engine::FrameImage{Side, Side, shown(edges)}, engine::FrameImage{Side, Side, shown(bytes)}),
        "");
}

// The art a drawer found for a sprite or a mesh is kept by the address of what showed it, and its
// transforms' maps in a table it keeps: after each change, a drawer that has drawn many frames
// draws what a new drawer draws, also where a change told no setter (a sprite's path rewritten)
// or a freed sprite's address is taken by another.
TEST_F(KeptListSceneTest, ADrawerThatDrewBeforeDrawsWhatANewOneDraws) {
    auto ownSprite = std::make_shared<engine::Sprite>(*engine::RenderAssets::LoadSprite("UI/Icon/Coin"));
    flower->SetSprite(ownSprite);
    // A mesh laid flat facing the camera, as the board's meshes face the game's camera.
    GameObject* pot = GameObject::Create("Pot");
    pot->transform()->SetPosition({0.8f, -0.6f, 0.0f});
    pot->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    auto* shape = pot->AddComponent<engine::MeshFilter>();
    shape->SetMesh("Meshes/Pot");
    auto* potRenderer = pot->AddComponent<engine::MeshRenderer>();
    const auto tint = [&](const Color& c) {
        engine::MaterialPropertyBlock block;
        block.SetColor("_BaseColor", c);
        potRenderer->SetPropertyBlock(block);
    };
    // Many transforms in one walk, nested, so the table of maps grows while a walk fills it.
    GameObject* crowd = GameObject::Create("Crowd");
    GameObject* parent = crowd;
    for (int i = 0; i < 40; ++i) {
        GameObject* level = GameObject::Create("Level");
        level->transform()->SetParent(parent->transform(), false);
        level->transform()->SetLocalPosition({0.001f, 0.0f, 0.0f});
        for (int k = 0; k < 15; ++k) {
            auto* dot = GameObject::Create("Dot")->AddComponent<engine::SpriteRenderer>();
            dot->transform()->SetParent(level->transform(), false);
            dot->transform()->SetLocalPosition({static_cast<float>(k) * 0.1f - 1.5f, 0.5f, 0.0f});
            dot->transform()->SetLocalScale({0.1f, 0.1f, 1.0f});
            dot->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Star"));
        }
        parent = level;
    }
    // The second level: its own 15 dots come before it.
    engine::Transform* middle = crowd->transform()->GetChild(0)->GetChild(15);
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a sprite's path rewritten",
         [&] {
             ownSprite->path = "UI/Icon/Gem";
             flower->transform()->SetLocalPosition({-0.9f, -1.0f, 0.0f});
         }},
        {"a sprite freed and another made",
         [&] {
             auto gem = *ownSprite;
             flower->SetSprite(nullptr);
             ownSprite.reset();
             gem.path = "UI/Icon/Star";
             ownSprite = std::make_shared<engine::Sprite>(gem);
             flower->SetSprite(ownSprite);
         }},
        {"a mesh tinted", [&] { tint(Color(0.2f, 0.3f, 0.9f, 1.0f)); }},
        {"a mesh tinted again", [&] { tint(Color(0.9f, 0.3f, 0.2f, 1.0f)); }},
        {"a mesh changed", [&] { shape->SetMesh("Meshes/Lock"); }},
        {"a mesh's tint taken off", [&] { potRenderer->SetPropertyBlock(engine::MaterialPropertyBlock{}); }},
        {"a crowd's root moved",
         [&] {
             crowd->transform()->SetPosition({0.05f, -0.2f, 0.0f});
         }},
        {"a crowd's middle moved",
         [&] {
             middle->SetLocalPosition({0.0f, -0.3f, 0.0f});
         }},
        {"a crowd's dot under another parent, its own values kept",
         [&] { crowd->transform()->GetChild(0)->GetChild(1)->SetParent(middle, false); }},
        {"a crowd's middle moved back",
         [&] {
             middle->SetLocalPosition({0.001f, 0.0f, 0.0f});
         }},
        // A text's layout is kept while what it is laid out from stays.
        {"a label's words changed", [&] { label->SetText("7 <color=#ff2020>x2</color>"); }},
        {"a label recoloured",
         [&] {
             label->SetColor({0.9f, 0.8f, 0.1f, 1.0f});
         }},
        {"a label aligned otherwise", [&] { label->SetAlignment(engine::TextAnchor::LowerRight); }},
        {"a label's font grown", [&] { label->SetFontSize(30.0f); }},
        {"a label's tags shown as written", [&] { label->SetRichText(false); }},
        {"a label's box narrowed, its words wrapping",
         [&] {
             static_cast<RectTransform*>(label->transform())->SetSizeDelta({40.0f, 30.0f});
         }},
        {"a label faded by its group", [&] { group->SetAlpha(0.5f); }},
    };
    engine::Offscreen used(Side, Side);
    used.SetKeepsList(false);
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        const std::vector<std::uint8_t> before = used.Capture().rgba;
        row.make();
        used.Capture();
        engine::Offscreen fresh(Side, Side);
        EXPECT_EQ(FirstDifference(used.Last(), fresh.Capture()), "");
        EXPECT_NE(used.Last().rgba, before);
    }
}

// The kept list drawn into other pixels (the window's buffer after a resize) fills them whole.
TEST_F(KeptListSceneTest, AKeptListDrawnIntoOtherPixelsDrawsThemAll) {
    engine::FrameDrawer drawer;
    std::vector<std::uint32_t> first(static_cast<size_t>(Side) * Side, 0), second(first.size(), 0);
    drawer.Draw({first.data(), Side, Side, Side});
    drawer.Draw({second.data(), Side, Side, Side});
    EXPECT_TRUE(drawer.KeptList());
    EXPECT_EQ(first, second);
}

// Kept copies name their art by address while the caches let go of it: other copies of the same
// art at a new size every frame push the kept canvas's and the kept sprite's sizes out, and the
// kept list drawn into other pixels then reads every copy's art again, as a new drawer draws it.
TEST_F(KeptListSceneTest, KeptCopiesKeepTheirArtWhenTheCachesLetItGo) {
    // A second canvas and sprite showing the same art as the kept ones, drawn at a new size each frame.
    GameObject* otherCanvas = GameObject::Create("Other");
    auto* otherRoot = otherCanvas->AddComponent<RectTransform>();
    otherCanvas->AddComponent<engine::Canvas>();
    RectTransform* growing = UiRect("Grower", otherRoot, 100, 10, 10, 10);
    engine::Image* grower = UiFill(growing, Color::white());
    grower->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Star"));
    auto* swelling = GameObject::Create("Swelling")->AddComponent<engine::SpriteRenderer>();
    swelling->SetSprite(engine::RenderAssets::LoadSprite("UI/Icon/Coin"));
    swelling->transform()->SetPosition({1.0f, 1.0f, 0.0f});
    std::vector<std::uint32_t> drawn(static_cast<size_t>(Side) * Side, 0), other(drawn.size(), 0),
        fresh(drawn.size(), 0);
    engine::FrameDrawer drawer;
    drawer.Draw({drawn.data(), Side, Side, Side});
    for (int frame = 1; frame <= 24; ++frame) {
        const float grown = 10.0f + static_cast<float>(frame);
        growing->SetSizeDelta({grown, grown});
        swelling->transform()->SetLocalScale({grown / 10.0f, grown / 10.0f, 1.0f});
        drawer.Draw({drawn.data(), Side, Side, Side});
        ASSERT_GE(drawer.KeptCanvases(), 1);
        ASSERT_GE(drawer.KeptObjects(), 1);
    }
    drawer.Draw({other.data(), Side, Side, Side});
    ASSERT_TRUE(drawer.KeptList());
    engine::FrameDrawer(0).Draw({fresh.data(), Side, Side, Side});
    EXPECT_EQ(other, fresh);
    EXPECT_EQ(drawn, fresh);
}

// The whole game, started as the launcher starts it.
class KeptListGameTest : public testing_support::GameWorld {
protected:
    static constexpr int Width = 270, Height = 480;

    void Start(const std::string& scene) {
        engine::Screen::SetSize(Width, Height);
        StartGame(scene);
    }
    // Plays frames until done() or maxFrames, drawing each both ways.
    void PlayBothWays(const std::function<bool()>& frame, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            StepFrame();
            if (frame()) break;
            const std::string difference = draw.Compare();
            ASSERT_EQ(difference, "") << "frame " << i;
        }
    }

    TwoDrawers draw{Width, Height};
};

// A seeded autoplay of the first levels: the board growing in, flowers flying, pots merging, the
// picture painting, the win popup and the next level's build.
TEST_F(KeptListGameTest, APlayedLevelDrawsTheSameKeptOrWalked) {
    Start("Game");
    startup::AutoplayOptions play;
    play.levels = 2;
    play.seed = 3;
    startup::AutoplayBot bot(play);
    PlayBothWays(
        [&] {
            bot.Tick();
            return bot.Done() || bot.Failed();
        },
        6000);
    EXPECT_EQ(bot.Wins(), 2);
    EXPECT_GT(draw.keptFrames, 0);
    EXPECT_GT(draw.keptCanvases, 0);
    EXPECT_LT(draw.keptFrames, draw.frames);
}

// The home scene through the scripted driver: its buildings, the shop dragged and gliding, the
// wheel spinning, the daily reward popup with its tweens and counters.
TEST_F(KeptListGameTest, TheHomeScreensDrawTheSameKeptOrWalked) {
    Start("Home");
    startup::ScriptDriver script = startup::ScriptDriver::FromText("home.txt",
                                                                   "wait 2\n"
                                                                   "panel Shop\n"
                                                                   "wait 1\n"
                                                                   "drag Shop _scrollRect 0 300\n"
                                                                   "wait 2\n"
                                                                   "popup PopupLuckySpin\n"
                                                                   "wait 1\n"
                                                                   "tap PopupLuckySpin btnSpin\n"
                                                                   "wait 6\n"
                                                                   "popup DailyReward\n"
                                                                   "wait 2\n",
                                                                   testing_support::FrameStep);
    PlayBothWays(
        [&] {
            script.Tick();
            return script.Done();
        },
        20000);
    EXPECT_FALSE(script.Failed()) << script.Error();
    EXPECT_GT(draw.keptFrames, 0);
    EXPECT_GT(draw.keptCanvases, 0);
    EXPECT_LT(draw.keptFrames, draw.frames);
}

}  // namespace
