// UI elements drawn offscreen on a small overlay canvas, read back pixel by pixel: raw textures,
// sliced and tiled images, rect masks and the unmask's hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderAssets.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Unmask.h"
#include "platform/window/FrameDrawer.h"
#include "platform/window/Raster.h"
#include "platform/window/Screenshot.h"
#include "support/EngineWorld.h"
#include "support/UiRects.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::RectTransform;

// Width and height of the screen, the canvas and the image read back, so one canvas unit is one
// pixel and test coordinates can be used as they are.
constexpr int Side = 400;
const Color32 Background{0xcf, 0xe4, 0xc4, 0xff};  // where nothing is drawn

// Gives each test an empty overlay canvas. A test hangs elements under root with Ui and Fill,
// captures through off and checks single pixels with AtScreen, where y counts up from the bottom.
// Elements added later under the same parent are drawn over earlier ones, which the layered tests
// rely on.
class UIDrawingTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        // The size is set before the canvas is made and matches that of off, otherwise positions
        // and pixels would not line up.
        engine::Screen::SetSize(Side, Side);
        GameObject* go = GameObject::Create("Canvas");
        root = go->AddComponent<RectTransform>();
        go->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        testing_support::EngineTest::TearDown();
        // The screen size is shared by the whole process, so it is put back for the tests that run
        // next.
        engine::Screen::Reset();
    }

    // A rectangle from its lower-left corner (x, y), in pixels of its parent's lower-left corner.
    static RectTransform* Ui(const std::string& name, RectTransform* parent, float x, float y, float w, float h) {
        return testing_support::UiRect(name, parent, x, y, w, h);
    }
    static engine::Image* Fill(RectTransform* rt, const Color& colour) { return testing_support::UiFill(rt, colour); }

    // Compares channel by channel and leaves alpha out. The default tolerance takes up the
    // rounding of a blend or two.
    static bool Near(Color32 a, Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // The expected colour of top at the given alpha over an opaque colour, rounded to the nearest
    // byte. Black at 0.5 over Background's red of 207 gives 103.5 + 0.5, so 104. The alpha of top
    // itself is not read.
    static Color32 Mix(Color32 top, Color32 below, float alpha) {
        const auto m = [alpha](int t, int b) {
            return static_cast<std::uint8_t>(t * alpha + b * (1.0f - alpha) + 0.5f);
        };
        return {m(top.r, below.r), m(top.g, below.g), m(top.b, below.b), 0xff};
    }
    // Used in failure messages, and also as an exact comparison of two colours where alpha does
    // not matter.
    static std::string Text(Color32 c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    RectTransform* root = nullptr;
    // One drawer for the whole test, so a second Capture goes through a drawer that has already
    // drawn. Several tests compare it with a new Offscreen, which has drawn nothing before.
    engine::Offscreen off{Side, Side};
};

TEST_F(UIDrawingTest, ARawImageShowsItsTextureTintedAndFollowsItsPixelsWhenApplied) {
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    texture->SetPixel(0, 0, red);  // texture rows count from the bottom, as the screen's do
    texture->SetPixel(1, 0, green);
    texture->SetPixel(0, 1, blue);
    texture->SetPixel(1, 1, white);
    texture->Apply();
    auto* raw = Ui("Picture", root, 100, 100, 200, 200)->gameObject()->AddComponent<engine::RawImage>();
    raw->SetTexture(texture);
    // White at half alpha leaves the texels' hues alone and lets the background through: red shows
    // as 231,114,98.
    raw->SetColor({1.0f, 1.0f, 1.0f, 0.5f});

    struct Sample {
        int x, y;
        Color texel;
    };
    // The picture covers 100 to 300 both ways, so each texel fills a quarter 100 pixels wide. The
    // samples are the quarters' middles, far from the borders where neighbours could blend.
    const Sample quarters[] = {{150, 150, red}, {250, 150, green}, {150, 250, blue}, {250, 250, white}};
    const auto expectQuarters = [&](const engine::FrameImage& frame) {
        for (const Sample& s : quarters) {
            const Color32 seen = frame.AtScreen(s.x, s.y), expected = Mix(Color32(s.texel), Background, 0.5f);
            EXPECT_TRUE(Near(seen, expected))
                << s.x << "," << s.y << " shows " << Text(seen) << " not " << Text(expected);
        }
        // A pixel outside the picture, to show that it does not spill over its rectangle.
        EXPECT_TRUE(Near(frame.AtScreen(50, 50), Background));
    };
    expectQuarters(off.Capture());

    // Painting goes on: the texture's new pixels show once applied.
    texture->SetPixel(0, 0, {0, 0, 0, 1});
    // The same Texture2D object stays on the image, so the drawer has to notice the new pixels
    // through Apply and not through a changed reference.
    texture->Apply();
    const Color32 seen = off.Capture().AtScreen(150, 150), expected = Mix({0, 0, 0, 0xff}, Background, 0.5f);
    EXPECT_TRUE(Near(seen, expected)) << Text(seen) << " not " << Text(expected);
}

// How many pixels in from the left edge, along the middle row, the button's dark rim reaches.
int LeftRim(const engine::FrameImage& frame, int x0, int y) {
    // Only green is compared: the rim's is 125, while the background's 228 and the face's 176 both
    // lie well outside the 12 allowed. The count is 0 when the first pixel is not rim, and the
    // limit of 200 ends the walk if no other colour turns up.
    const Color32 rim{0x2f, 0x7d, 0x4f, 0xff};
    int n = 0;
    while (n < 200 && std::abs(frame.AtScreen(x0 + n, y).g - rim.g) <= 12) ++n;
    return n;
}

TEST_F(UIDrawingTest, ASlicedImageKeepsItsCornersAsItGrowsWhereASimpleOneStretchesThem) {
    const auto sprite = engine::RenderAssets::LoadSprite("UI/Button_Green");
    struct Row {
        engine::Image::Type type;
        float y;
        int width;
    };
    // Each type is drawn 120 and 360 pixels wide, so the wide one is stretched three times. The
    // rows lie far enough apart not to overlap.
    const Row rows[] = {{engine::Image::Type::Sliced, 20, 120},
                        {engine::Image::Type::Sliced, 100, 360},
                        {engine::Image::Type::Simple, 200, 120},
                        {engine::Image::Type::Simple, 280, 360}};
    for (const Row& row : rows) {
        auto* image = Fill(Ui("Button", root, 20, row.y, static_cast<float>(row.width), 60), {1, 1, 1, 1});
        image->SetSprite(sprite);
        image->SetImageType(row.type);
    }
    const engine::FrameImage& frame = off.Capture();
    // The scan lines are the middles of the 60-pixel-high buttons: 20 + 30 = 50, 100 + 30 = 130
    // and so on. There the rim is straight, away from the round corners.
    const int slicedNarrow = LeftRim(frame, 20, 50), slicedWide = LeftRim(frame, 20, 130);
    const int simpleNarrow = LeftRim(frame, 20, 230), simpleWide = LeftRim(frame, 20, 310);
    // Without a rim that is really seen, the comparisons below would hold for counts of 0.
    EXPECT_GE(slicedNarrow, 2);
    EXPECT_NEAR(slicedWide, slicedNarrow, 1);
    // A stretch of three should make the rim about three times as wide. Asking for twice leaves
    // room for the soft edge and for whole-pixel counting.
    EXPECT_GE(simpleWide, simpleNarrow * 2);
    // The middle of a sliced button is its face, not its rim.
    EXPECT_TRUE(Near(frame.AtScreen(200, 130), {0x48, 0xb0, 0x6f, 0xff}, 8)) << Text(frame.AtScreen(200, 130));
}

// The star's own size is 100 pixels, so a rectangle of 300 by 100 must hold three equal copies
// side by side. The first copy is the reference for the other two.
TEST_F(UIDrawingTest, ATiledImageRepeatsItsArtAtItsOwnSize) {
    auto* image = Fill(Ui("Stars", root, 40, 100, 300, 100), {1, 1, 1, 1});
    image->SetSprite(engine::RenderAssets::LoadSprite("UI/Star"));
    image->SetImageType(engine::Image::Type::Tiled);
    const engine::FrameImage& frame = off.Capture();
    int differs = 0;
    for (int dx = 0; dx < 100; dx += 7)
        for (int dy = 0; dy < 100; dy += 7) {
            const Color32 first = frame.AtScreen(40 + dx, 100 + dy);
            // Copies 1 and 2 start 100 and 200 pixels to the right. They are compared exactly, as
            // whole-pixel repeats leave no room for rounding differences.
            for (int tile = 1; tile < 3; ++tile)
                EXPECT_EQ(Text(frame.AtScreen(40 + dx + 100 * tile, 100 + dy)), Text(first))
                    << dx << "," << dy << " tile " << tile;
            // Counts the samples that show art, out of 15 by 15. Three equal but empty tiles would
            // pass the comparison above.
            if (!Near(first, Background)) ++differs;
        }
    EXPECT_GT(differs, 20) << "the star shows";
}

TEST_F(UIDrawingTest, ARectMaskClipsWhatLiesBelowItToItsRectangle) {
    // The mask covers 100 to 200 both ways, while its content, offset by -50 and 200 wide, would
    // cover 50 to 250. What shows must be the mask's square alone.
    RectTransform* viewport = Ui("Viewport", root, 100, 100, 100, 100);
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    Fill(Ui("Content", viewport, -50, -50, 200, 200), {1, 1, 1, 1});
    // A sibling outside the mask is not clipped.
    Fill(Ui("Outside", root, 300, 300, 50, 50), {0, 0, 0, 1});
    const engine::FrameImage& frame = off.Capture();
    EXPECT_TRUE(Near(frame.AtScreen(150, 150), {0xff, 0xff, 0xff, 0xff}));
    // Two or three pixels inside the top-left corner, so a clip that cuts too much is caught as
    // well.
    EXPECT_TRUE(Near(frame.AtScreen(102, 197), {0xff, 0xff, 0xff, 0xff}));
    // Each point lies inside the content's unclipped rectangle but outside the mask, and (97, 150)
    // is only three pixels beyond its left edge.
    for (const auto& [x, y] : {std::pair{75, 75}, std::pair{220, 150}, std::pair{150, 230}, std::pair{97, 150}})
        EXPECT_TRUE(Near(frame.AtScreen(x, y), Background)) << x << "," << y << " shows " << Text(frame.AtScreen(x, y));
    EXPECT_TRUE(Near(frame.AtScreen(325, 325), {0, 0, 0, 0xff}));
}

TEST_F(UIDrawingTest, AnUnmaskCutsItsHoleOutOfTheDimmingThatLetsTouchesThroughIt) {
    // As the tutorial builds it: a dimming over the screen, the hole after it with the area's
    // own dimming round it.
    RectTransform* dimming = Ui("BlockRaycast", root, 0, 0, Side, Side);
    Fill(dimming, {0, 0, 0, 0.5f});
    // The hole is a later sibling of the dimming, so it is drawn after it and has to bring back
    // what the dimming already covered.
    RectTransform* hole = Ui("Unmask", root, 150, 150, 100, 100);
    auto* unmask = hole->gameObject()->AddComponent<engine::Unmask>();
    dimming->gameObject()->AddComponent<engine::UnmaskRaycastFilter>()->SetTargetUnmask(unmask);
    // Covers 100 to 300 both ways, the hole included, yet must not darken the hole's own 150 to
    // 250.
    Fill(Ui("UnmaskAreaSurrounded", hole, -50, -50, 200, 200), {0, 0, 0, 0.5f});

    // Two layers at half alpha: Background's red goes from 207 to 104 and then to 52.
    const Color32 once = Mix({0, 0, 0, 0xff}, Background, 0.5f), twice = Mix({0, 0, 0, 0xff}, once, 0.5f);
    const engine::FrameImage& frame = off.Capture();
    EXPECT_TRUE(Near(frame.AtScreen(200, 200), Background)) << Text(frame.AtScreen(200, 200));
    EXPECT_TRUE(Near(frame.AtScreen(152, 247), Background));
    // Between the hole and the edge of its own dimming both layers apply. At (50, 50), beyond that
    // edge, only the full-screen one does.
    EXPECT_TRUE(Near(frame.AtScreen(125, 200), twice)) << Text(frame.AtScreen(125, 200));
    EXPECT_TRUE(Near(frame.AtScreen(50, 50), once)) << Text(frame.AtScreen(50, 50));

    // A hidden hole cuts nothing.
    hole->gameObject()->SetActive(false);
    // The surrounding dimming is a child of the hole and goes with it, so the centre is dimmed
    // once, not twice.
    EXPECT_TRUE(Near(off.Capture().AtScreen(200, 200), once));
}

// A frame is drawn tile by tile from the last copy that hides a whole tile: art that covers
// whole tiles but is clear in part must still show what lies below it there.
TEST_F(UIDrawingTest, ArtOverWholeTilesShowsWhatLiesBelowItWhereItIsClear) {
    // The opaque red fill is what must come through. If the cover were taken to hide its tiles,
    // red would be missing from the clear quarter.
    Fill(Ui("Below", root, 0, 0, Side, Side), {1, 0, 0, 1});
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    const Color clear{0, 0, 0, 0}, blue{0, 0, 1, 1};
    texture->SetPixel(0, 0, blue);
    texture->SetPixel(1, 0, blue);
    texture->SetPixel(0, 1, clear);  // the top-left quarter
    texture->SetPixel(1, 1, blue);
    texture->Apply();
    Ui("Cover", root, 0, 0, Side, Side)->gameObject()->AddComponent<engine::RawImage>()->SetTexture(texture);
    const engine::FrameImage& frame = off.Capture();
    // Twenty pixels in from the corner, far from the middle lines where clear and blue texels
    // meet. The other three corners must be fully blue.
    EXPECT_TRUE(Near(frame.AtScreen(20, Side - 20), {0xff, 0, 0, 0xff})) << Text(frame.AtScreen(20, Side - 20));
    for (const auto& [x, y] : {std::pair{Side - 20, Side - 20}, std::pair{20, 20}, std::pair{Side - 20, 20}})
        EXPECT_TRUE(Near(frame.AtScreen(x, y), {0, 0, 0xff, 0xff}))
            << x << "," << y << " shows " << Text(frame.AtScreen(x, y));
}

// Tiles are shared among threads: the bytes must not depend on how many draw them, for a frame
// drawn whole and for one drawn again where it changed.
TEST_F(UIDrawingTest, TheFrameIsTheSameByteForByteWhateverTheNumberOfThreadsDrawingIt) {
    // The multiples of 37 and 91 scatter the pieces the same way on each run, for example piece 10
    // at (30, 230). Their alphas go from 0.3 to 0.9, so where pieces overlap, the order of
    // blending shows in the bytes.
    std::vector<RectTransform*> pieces;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>((i * 37) % (Side - 60)), y = static_cast<float>((i * 91) % (Side - 60));
        pieces.push_back(Ui("Piece", root, x, y, 30.0f + static_cast<float>(i % 5) * 9.0f, 50.0f));
        Fill(pieces.back(), {static_cast<float>(i % 3) / 2.0f, static_cast<float>(i % 7) / 6.0f, 0.5f,
                             0.3f + static_cast<float>(i % 4) * 0.2f});
    }
    // The drawer the window, screenshots and bench_draw share, into kept pixels.
    struct Kept {
        // The pixels live as long as the drawer, because a later Draw may touch only what changed
        // and leaves the rest of the buffer as the last frame made it.
        explicit Kept(int workers) : drawer(workers), pixels(static_cast<size_t>(Side) * Side, 0) {}
        const std::vector<std::uint32_t>& Draw() {
            drawer.Draw(engine::raster::Target{pixels.data(), Side, Side, Side});
            return pixels;
        }
        engine::FrameDrawer drawer;
        std::vector<std::uint32_t> pixels;
    };
    // One drawer without workers and one with three, both kept through the steps so that they also
    // draw changed frames.
    Kept alone(0), shared(3);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<std::uint32_t>& many = shared.Draw();
        EXPECT_TRUE(alone.Draw() == many);
        // A new drawer starts from a blank buffer in each step, so partial redraws are held
        // against a full one.
        Kept whole(3);
        EXPECT_TRUE(whole.Draw() == many);
        // Moves piece 0 after the first comparison and piece 7 after the second, so steps 1 and 2
        // draw a frame that differs from the kept one in a few places.
        pieces[static_cast<size_t>(step) * 7]->SetAnchoredPosition({static_cast<float>(step) * 50.0f + 10.0f, 200.0f});
    }
}

// A painted texture drawn larger, smaller and mirrored follows each change of its pixels exactly
// as a drawer that never saw it shows it, whether the change lies at an edge, spans the texture,
// comes twice between frames or changes nothing.
TEST_F(UIDrawingTest, APaintedTextureShowsEachChangeOfItsPixelsAsAFreshDrawerShowsIt) {
    constexpr int kSide = 8;
    auto texture = std::make_shared<engine::Texture2D>(kSide, kSide);
    // Each texel gets a colour of its own, so a texel copied to the wrong place shows up.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            texture->SetPixel(x, y, {static_cast<float>(x) / kSide, static_cast<float>(y) / kSide, 0.5f, 1.0f});
    texture->Apply();
    struct Shown {
        float x, y, w, h;
        bool mirrored;
    };
    // Enlarged to 300 pixels, enlarged unevenly, shrunk below the texture's 8 texels, and
    // mirrored. The small one matters because a single screen pixel may then depend on more than
    // one texel.
    for (const Shown& s : {Shown{10, 10, 300, 300, false}, Shown{320, 20, 37, 53, false}, Shown{330, 100, 5, 6, false},
                           Shown{390, 200, 120, 90, true}}) {
        RectTransform* rt = Ui("Picture", root, s.x, s.y, s.w, s.h);
        // The scale works about the lower-left corner, so the mirrored picture reaches left from x
        // = 390 to 270 and stays on the screen.
        if (s.mirrored) rt->transform()->SetLocalScale({-1.0f, 1.0f, 1.0f});
        rt->gameObject()->AddComponent<engine::RawImage>()->SetTexture(texture);
    }
    struct Texel {
        int x, y;
        Color colour;
    };
    // Each list of texels is set and applied in turn before the next frame.
    struct Change {
        const char* what;
        std::vector<std::vector<Texel>> applied;
    };
    const Color red{1, 0, 0, 1}, clear{0, 0, 0, 0}, blue{0, 0, 1, 1};
    std::vector<Texel> row;
    for (int x = 0; x < kSide; ++x) row.push_back({x, 3, blue});
    // The changes add up, as the texture is never put back. That is why setting (4, 4) to red a
    // second time changes nothing: the first entry made it red and the row at y = 3 did not touch
    // it.
    const Change changes[] = {
        {"a texel in the middle", {{{4, 4, red}}}},
        {"the first corner", {{{0, 0, red}}}},
        {"the last corner, made clear", {{{kSide - 1, kSide - 1, clear}}}},
        {"a whole row", {row}},
        {"nothing: the same colour again", {{{4, 4, red}}}},
        {"two texels far apart", {{{1, 6, blue}, {6, 1, clear}}}},
        {"twice before the next frame", {{{2, 2, red}}, {{5, 5, blue}}}},
    };
    // Draws the unchanged texture once, so that the drawer holds copies made from the old pixels
    // before the first change.
    off.Capture();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        for (const std::vector<Texel>& texels : change.applied) {
            for (const Texel& t : texels) texture->SetPixel(t.x, t.y, t.colour);
            // Applied after each list, not after the whole change, so one entry reaches the drawer
            // with two applies and no frame between them. The drawer must then show both.
            texture->Apply();
        }
        const std::vector<std::uint8_t> kept = off.Capture().rgba;
        engine::Offscreen fresh(Side, Side);
        EXPECT_TRUE(kept == fresh.Capture().rgba);
    }
}

// Large art made to size or turned is sampled in bands of rows on the workers: the same bytes as
// one thread sampling it all, upright, mirrored and turned.
TEST_F(UIDrawingTest, LargeArtMadeToSizeOrTurnedIsTheSameByteForByteWhateverTheThreads) {
    const auto sprite = engine::RenderAssets::LoadSprite("UI/Button_Green");
    struct Piece {
        float x, y, w, h, turn, scaleX;
    };
    // The second piece is mirrored about its corner and covers x from 90 to 390. The last two are
    // turned by 30 and -75 degrees, so their pixels do not follow the rows of the art.
    for (const Piece& p : {Piece{10, 10, 350, 250, 0, 1}, Piece{390, 280, 300, 100, 0, -1},
                           Piece{60, 200, 240, 150, 30, 1}, Piece{200, 120, 90, 400, -75, 1}}) {
        RectTransform* rt = Ui("Art", root, p.x, p.y, p.w, p.h);
        rt->transform()->SetLocalEulerAngles({0.0f, 0.0f, p.turn});
        rt->transform()->SetLocalScale({p.scaleX, 1.0f, 1.0f});
        // At alpha 0.9 the pieces below stay visible through those above, so an error in a covered
        // piece still changes the bytes.
        Fill(rt, {1, 1, 1, 0.9f})->SetSprite(sprite);
    }
    std::vector<std::uint32_t> alone(static_cast<size_t>(Side) * Side, 0), shared = alone;
    // Both drawers are temporary and draw once into zeroed buffers, so nothing kept from an
    // earlier frame can hide a difference between no workers and three.
    engine::FrameDrawer(0).Draw(engine::raster::Target{alone.data(), Side, Side, Side});
    engine::FrameDrawer(3).Draw(engine::raster::Target{shared.data(), Side, Side, Side});
    EXPECT_TRUE(alone == shared);
}

// Art made to a new size is sampled after the walk, many copies side by side on the workers (a
// popup growing in asks for dozens a frame), or alone in bands of rows: as the pieces grow and a
// painted picture changes (mended from the copy made the frame before), each piece shows as a new
// drawer showing that piece alone, made at once, shows it.
TEST_F(UIDrawingTest, ArtMadeToSizeAfterTheWalkShowsAsArtMadeAloneShowsIt) {
    constexpr int kCell = Side / 3;
    auto texture = std::make_shared<engine::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, {static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f, 0.5f, 1.0f});
    texture->Apply();
    struct Piece {
        const char* what;
        const char* sprite;  // none: the painted picture
        float w, h, scaleX;
        engine::Image::Type type;
    };
    const Piece pieces[] = {
        {"a small icon", "UI/Icon/Coin", 20, 24, 1, engine::Image::Type::Simple},
        {"a button sampled in bands", "UI/Button_Green", 100, 90, 1, engine::Image::Type::Simple},
        {"a sliced button", "UI/Button_Green", 100, 60, 1, engine::Image::Type::Sliced},
        {"a mirrored star", "UI/Icon/Star", 70, 70, -1, engine::Image::Type::Simple},
        {"a painted picture", nullptr, 90, 90, 1, engine::Image::Type::Simple},
        {"a thin bar", "UI/Button_Green", 96, 12, 1, engine::Image::Type::Simple},
    };
    std::vector<RectTransform*> rects;
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const Piece& p = pieces[i];
        const float x = static_cast<float>(static_cast<int>(i) % 3 * kCell) + (p.scaleX < 0 ? p.w + 5.0f : 5.0f);
        RectTransform* rt = Ui(p.what, root, x, static_cast<float>(static_cast<int>(i) / 3 * kCell) + 5.0f, p.w, p.h);
        if (p.sprite == nullptr) {
            rt->gameObject()->AddComponent<engine::RawImage>()->SetTexture(texture);
        } else {
            engine::Image* image = Fill(rt, {1, 1, 1, 0.9f});
            image->SetSprite(engine::RenderAssets::LoadSprite(p.sprite));
            image->SetImageType(p.type);
        }
        rects.push_back(rt);
    }
    const auto draw = [](engine::FrameDrawer& drawer, std::vector<std::uint32_t>& pixels) {
        drawer.Draw(engine::raster::Target{pixels.data(), Side, Side, Side});
    };
    const auto cell = [](const std::vector<std::uint32_t>& pixels, size_t i) {
        std::vector<std::uint32_t> out;
        const int left = static_cast<int>(i) % 3 * kCell, bottom = static_cast<int>(i) / 3 * kCell;
        for (int y = Side - bottom - kCell; y < Side - bottom; ++y)
            for (int x = left; x < left + kCell; ++x) out.push_back(pixels[static_cast<size_t>(y) * Side + x]);
        return out;
    };
    engine::FrameDrawer kept(3);
    std::vector<std::uint32_t> together(static_cast<size_t>(Side) * Side, 0);
    // Every other step the pieces keep their sizes and only the picture changes.
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const float grown = 0.9f + 0.07f * static_cast<float>(step / 2);
        for (size_t i = 0; i < rects.size(); ++i)
            rects[i]->transform()->SetLocalScale({grown * pieces[i].scaleX, grown, 1.0f});
        texture->SetPixel(step, 7 - step, {1, 0, 0, 1});
        texture->Apply();
        draw(kept, together);
        for (size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(pieces[i].what);
            for (size_t k = 0; k < rects.size(); ++k) rects[k]->gameObject()->SetActive(k == i);
            std::vector<std::uint32_t> alone(together.size(), 0);
            engine::FrameDrawer fresh(3);
            draw(fresh, alone);
            EXPECT_TRUE(cell(alone, i) == cell(together, i));
        }
        for (RectTransform* rt : rects) rt->gameObject()->SetActive(true);
    }
}

// Tiles drawn again frame after frame on the workers, each thread first taking those it drew
// last: a board of art sliding under a see-through layer, then only one piece moving (so few
// tiles that the drawing thread draws them alone), then the board again. Every frame is the same
// bytes as one thread drawing it from nothing.
TEST_F(UIDrawingTest, TilesDrawnAgainOnTheWorkersAreTheSameBytesAsOneThreadFromNothing) {
    const auto sprite = engine::RenderAssets::LoadSprite("UI/Button_Green");
    RectTransform* board = Ui("Board", root, 0, 0, Side, Side);
    for (int i = 0; i < 36; ++i)
        Fill(Ui("Cell", board, 8.0f + 64.0f * static_cast<float>(i % 6), 8.0f + 64.0f * static_cast<float>(i / 6), 60,
                60),
             i % 3 == 0 ? Color{1, 1, 1, 1} : Color{0.4f, 0.7f, 0.2f, 0.8f})
            ->SetSprite(sprite);
    RectTransform* piece = Ui("Piece", root, 10, 10, 20, 20);
    Fill(piece, {0.9f, 0.1f, 0.1f, 1});
    Fill(Ui("Glow", root, 0, 0, Side, Side), {0.8f, 0.1f, 0.1f, 0.35f});
    std::vector<std::uint32_t> shared(static_cast<size_t>(Side) * Side, 0), alone = shared;
    engine::FrameDrawer drawer(3);
    for (int frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        if (frame < 8 || frame >= 16)
            board->SetAnchoredPosition({-7.0f * static_cast<float>(frame), 3.0f * static_cast<float>(frame)});
        else
            piece->SetAnchoredPosition({10.0f + static_cast<float>(frame), 10.0f});
        drawer.Draw(engine::raster::Target{shared.data(), Side, Side, Side});
        engine::FrameDrawer(0).Draw(engine::raster::Target{alone.data(), Side, Side, Side});
        ASSERT_TRUE(alone == shared);
    }
}

}  // namespace

TEST_F(UIDrawingTest, ALineBreakTagBreaksTheLineAsANewlineDoesAndIsNotDrawn) {
    // The wheel's countdown is written "Free in <br>HHh:MMm:SSs".
    auto* box = Ui("Label", root, 20, 100, 360, 200);
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetColor({0, 0, 0, 1});
    // Draws the given text and returns the frame's bytes with the rows that hold ink. The bytes
    // are copied, since the same Offscreen draws the next text.
    const auto shoot = [&](const std::string& shown) {
        text->SetText(shown);
        const engine::FrameImage& frame = off.Capture();
        // Filled from the bottom up with each row at most once, so front is the lowest inked row
        // and back the highest. The wide tolerance of 40 leaves out faint edge pixels.
        std::vector<int> inkRows;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                if (!Near(frame.AtScreen(x, y), Background, 40)) {
                    inkRows.push_back(y);
                    break;
                }
        return std::make_pair(frame.rgba, inkRows);
    };
    const auto [tagged, taggedRows] = shoot("Free in <br>01h:02m:03s");
    const auto [newline, newlineRows] = shoot("Free in \n01h:02m:03s");
    const auto [oneLine, oneLineRows] = shoot("Free in");
    EXPECT_TRUE(tagged == newline) << "the tag draws as a newline, nothing of it shows";
    // front and back below are undefined on an empty vector, so the test stops here if nothing was
    // drawn.
    ASSERT_FALSE(oneLineRows.empty());
    ASSERT_FALSE(taggedRows.empty());
    const int oneLineHeight = oneLineRows.back() - oneLineRows.front();
    EXPECT_GT(taggedRows.back() - taggedRows.front(), oneLineHeight * 3 / 2) << "two lines";
}

TEST_F(UIDrawingTest, StackedDimmingsShowWhatBlendingThemOneAfterAnotherShows) {
    // A picture of four colours under three see-through layers over the whole screen (a popup's
    // dimmings), one of them stopping short of the edge so that some tiles blend it on its own.
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    texture->SetPixel(0, 0, Color{0.9f, 0.1f, 0.2f, 1});
    texture->SetPixel(1, 0, Color{0.1f, 0.8f, 0.3f, 1});
    texture->SetPixel(0, 1, Color{0.2f, 0.3f, 0.95f, 1});
    texture->SetPixel(1, 1, Color{1, 1, 1, 1});
    texture->Apply();
    Ui("Picture", root, 0, 0, Side, Side)->gameObject()->AddComponent<engine::RawImage>()->SetTexture(texture);
    struct Layer {
        Color colour;
        float x, y, w, h;
    };
    // Drawn in this order. The last layer is 363 pixels high and leaves the top 37 rows to the
    // first two.
    const Layer layers[] = {{{0, 0, 0, 0.6f}, 0, 0, Side, Side},
                            {{0.2f, 0.1f, 0.4f, 0.35f}, 0, 0, Side, Side},
                            {{0, 0, 0, 0.5f}, 0, 0, Side, Side - 37}};
    std::vector<engine::Image*> dimmings;
    for (const Layer& l : layers) dimmings.push_back(Fill(Ui("Dimming", root, l.x, l.y, l.w, l.h), l.colour));

    for (engine::Image* d : dimmings) d->gameObject()->SetActive(false);
    // A copy, because off is captured again later and these bytes are the base of the expected
    // picture.
    const engine::FrameImage under = off.Capture();
    // The picture under, blended with each layer in turn, one fill at a time.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(Side) * Side);
    // Packs the R, G, B, A bytes into the rasteriser's 0xAARRGGBB words: 0x10, 0x20, 0x30 become
    // 0xff102030.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xff000000u | (std::uint32_t{under.rgba[i * 4]} << 16) |
                    (std::uint32_t{under.rgba[i * 4 + 1]} << 8) | under.rgba[i * 4 + 2];
    const engine::raster::Target target{pixels.data(), Side, Side, Side};
    for (const Layer& l : layers) {
        // Rounds to the nearest byte, halves upwards: alpha 0.35 becomes 89 and 0.5, being 127.5,
        // becomes 128. One step off here would change the whole layer.
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
        const engine::raster::Tint tint{byte(l.colour.r), byte(l.colour.g), byte(l.colour.b), byte(l.colour.a)};
        // The raster counts rows from the top and the canvas from the bottom, so y is flipped: the
        // last layer starts at row 400 - 363 = 37.
        const engine::raster::IRect r{static_cast<int>(l.x), Side - static_cast<int>(l.y + l.h), static_cast<int>(l.w),
                                      static_cast<int>(l.h)};
        engine::raster::Fill(target, target.Bounds(), r, tint);
    }

    for (engine::Image* d : dimmings) d->gameObject()->SetActive(true);
    // First a new Offscreen draws all at once. Then off, whose last frame had the layers hidden,
    // draws the same scene from what it kept.
    for (const bool again : {false, true}) {
        const engine::FrameImage frame = again ? off.Capture() : engine::Offscreen(Side, Side).Capture();
        int differ = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t p = pixels[i];
            const std::uint8_t expected[3] = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                              static_cast<std::uint8_t>(p)};
            // Counts single channels that differ, with no tolerance: combining the layers in one
            // step must round exactly as blending them in turn does.
            for (size_t k = 0; k < 3; ++k) differ += frame.rgba[i * 4 + k] != expected[k];
        }
        EXPECT_EQ(differ, 0) << (again ? "a kept frame drawn again" : "a frame drawn from scratch");
    }
}

namespace {

// The FNV-1a step: xor a byte in, then multiply, wrapping at 64 bits. Passing the last result back
// in as h chains frames, so their order counts too.
std::uint64_t FrameHash(const std::vector<std::uint8_t>& rgba, std::uint64_t h) {
    for (std::uint8_t b : rgba) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

// Art made to size or turned keeps the bytes it was drawn with before the drawer learnt to make
// it faster (hashes of those frames), through a kept drawer as a popup grows in or a flower
// turns in flight, each frame also as a drawer that never saw the art before draws it.
TEST_F(UIDrawingTest, ArtGrowingOrTurningShowsTheBytesItAlwaysShowed) {
    struct Case {
        const char* what;
        const char* sprite;
        engine::Image::Type type;
        float w, h, scaleX, scaleY;
        float grow, turn;  // per step: added to the size, to the angle
        float alpha;
        std::uint64_t hash;
    };
    constexpr auto kSliced = engine::Image::Type::Sliced, kSimple = engine::Image::Type::Simple;
    const Case cases[] = {
        {"a sliced frame growing in", "UI/Popup/Frame", kSliced, 120, 133, 1, 1, 37, 0, 1, 0xc68bf49ad812ab67ull},
        {"a sliced button growing, see-through", "UI/Button_Green", kSliced, 40, 30, 1, 1, 23, 0, 0.8f,
         0xedab22808f3e9090ull},
        {"a stretched button growing", "UI/Button_Green", kSimple, 20, 70, 1, 1, 41, 0, 1, 0x5fe9b0825a0f7277ull},
        {"mirrored and growing", "UI/Button_Green", kSimple, 301, 17, -1, 1, 13, 0, 1, 0x78ca1adf260e17bfull},
        {"upside down and shrinking", "UI/Popup/Frame", kSimple, 390, 260, 1, -1, -29, 0, 0.6f, 0x71972ad6043dd09full},
        {"a small star turning", "UI/Star", kSimple, 60, 60, 1, 1, 0, 23.5f, 1, 0xf2dcabe496fe42afull},
        {"a flat piece turning and growing", "UI/Button_Green", kSimple, 90, 25, 1, 1, 9, -41, 0.9f,
         0x8f11341f135d43b0ull},
        {"art far larger than the frame, growing", "UI/Star", kSimple, 900, 900, 1, 1, 41, 0, 1, 0xa2d3f5ea3a4fde0bull},
        {"art far larger than the frame, mirrored", "UI/Popup/Frame", kSimple, 1300, 700, -1, -1, -57, 0, 0.7f,
         0x2a58d7cd24bbd383ull},
        {"a piece turned beyond the largest copy", "UI/Popup/Frame", kSimple, 420, 400, 1, 1, 7, 17, 1,
         0xf46f24590f4005bdull},
        {"a large sliced frame growing in", "UI/Popup/Frame", kSliced, 250, 270, 1, 1, 13, 0, 1, 0xa568325f501f7567ull},
        {"a large piece shrinking, see-through", "UI/Button_Green", kSimple, 390, 380, 1, 1, -9, 0, 0.7f,
         0x2b5c3752cb99958cull},
        {"a small star turning the other way, mirrored", "UI/Star", kSimple, 47, 47, -1, 1, 1, -13.25f, 1,
         0x9094516008e5efcaull},
        {"a small button turning, squashed and see-through", "UI/Button_Green", kSimple, 70, 31, 1, -0.7f, -2, 61.5f,
         0.6f, 0x6cc4448ad3229725ull},
        {"a star turning past a quarter turn", "UI/Star", kSimple, 120, 120, 1, 1, 3, 89.9f, 1, 0x1fcb80fe3cb86909ull},
        {"a large piece turning and shrinking, see-through", "UI/Popup/Frame", kSimple, 330, 300, 1, 1, -17, 31, 0.8f,
         0xa8c2b8d1157e2bd7ull},
    };
    // The stored hashes cover exactly this many frames. Another count, start value or step formula
    // changes all of them.
    constexpr int kSteps = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Ui("Art", root, 200, 200, c.w, c.h);
        // Makes the art grow, mirror and turn about its middle rather than its lower-left corner.
        rt->SetPivot({0.5f, 0.5f});
        rt->transform()->SetLocalScale({c.scaleX, c.scaleY, 1.0f});
        engine::Image* image = Fill(rt, {1, 1, 1, c.alpha});
        image->SetSprite(engine::RenderAssets::LoadSprite(c.sprite));
        image->SetImageType(c.type);
        engine::Offscreen kept(Side, Side);
        std::uint64_t hash = 1469598103934665603ull;
        for (int step = 0; step < kSteps; ++step) {
            const float s = static_cast<float>(step);
            // The height grows in proportion to the width. The first case goes from 120 by 133 to
            // 305 by about 338 at step 5. Step 0 draws the size given in the table.
            rt->SetSizeDelta({c.w + c.grow * s, c.h + c.grow * s * c.h / c.w});
            rt->transform()->SetLocalEulerAngles({0.0f, 0.0f, c.turn * s});
            const std::vector<std::uint8_t> shown = kept.Capture().rgba;
            // Checked in each step, so a failure tells whether the kept drawer went astray or, if
            // only the hash differs, the drawing itself changed.
            EXPECT_TRUE(shown == engine::Offscreen(Side, Side).Capture().rgba) << "step " << step;
            hash = FrameHash(shown, hash);
        }
        // Prints the hash that came out in the form the table uses.
        EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;
        // Each case is hashed with its own art alone on the canvas.
        rt->gameObject()->SetActive(false);
    }
}

// A kept drawer starts a tile from its pixels as the copies that stayed left them, when only what
// lies above those changed: each frame the same bytes as a drawer that never drew before, as the
// layers above change, go, come back, or what lies below them changes too.
TEST_F(UIDrawingTest, ChangesAboveStillArtShowWhatAFreshDrawerShows) {
    // Drawn from the bottom up: the board, its piece and star, the dimming, then the top. The
    // cases mostly change the last two, so the tiles' lower copies can be reused.
    RectTransform* board = Ui("Board", root, 10, 10, 380, 380);
    engine::Image* boardImage = Fill(board, {0.3f, 0.5f, 0.8f, 1});
    RectTransform* piece = Ui("Piece", board, 30, 40, 150, 90);
    engine::Image* pieceImage = Fill(piece, {1, 1, 1, 1});
    pieceImage->SetSprite(engine::RenderAssets::LoadSprite("UI/Button_Green"));
    pieceImage->SetImageType(engine::Image::Type::Sliced);
    RectTransform* star = Ui("Star", board, 200, 190, 120, 120);
    Fill(star, {1, 1, 1, 0.9f})->SetSprite(engine::RenderAssets::LoadSprite("UI/Star"));
    RectTransform* dim = Ui("Dim", root, 0, 0, Side, Side);
    engine::Image* dimImage = Fill(dim, {0, 0, 0, 0.5f});
    RectTransform* top = Ui("Top", root, 200, 200, 100, 110);
    top->SetPivot({0.5f, 0.5f});
    engine::Image* topImage = Fill(top, {1, 1, 1, 1});
    topImage->SetSprite(engine::RenderAssets::LoadSprite("UI/Popup/Frame"));
    topImage->SetImageType(engine::Image::Type::Sliced);

    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture and are handed the
        // elements they change.
        void (*step)(int, RectTransform* top, engine::Image* topImage, engine::Image* dimImage,
                     engine::Image* boardImage, RectTransform* piece);
    };
    const Case cases[] = {
        {"a frame growing in as the dimming darkens",
         [](int s, RectTransform* t, engine::Image*, engine::Image* d, engine::Image*, RectTransform*) {
             // By step 6 the top has grown to 322 by 356 and the dimming's alpha has gone from 0.2
             // to 0.8, so two neighbouring layers change in each frame.
             t->SetSizeDelta({100.0f + 37.0f * static_cast<float>(s), 110.0f + 41.0f * static_cast<float>(s)});
             d->SetColor({0, 0, 0, 0.2f + 0.1f * static_cast<float>(s)});
         }},
        {"a large piece turning over a still dimming",
         [](int s, RectTransform* t, engine::Image* ti, engine::Image*, engine::Image*, RectTransform*) {
             // What a case sets stays set for the next ones: the top remains a simple image from
             // here on. At 560 by 540 it is larger than the frame while it turns.
             ti->SetImageType(engine::Image::Type::Simple);
             t->SetSizeDelta({560, 540});
             t->transform()->SetLocalEulerAngles({0.0f, 0.0f, 13.0f * static_cast<float>(s)});
         }},
        {"the top shown and hidden in turn",
         [](int s, RectTransform* t, engine::Image*, engine::Image*, engine::Image*, RectTransform*) {
             // Shown on even steps. The last step, 6, is even, so the top is visible again when
             // the next case begins.
             t->gameObject()->SetActive(s % 2 == 0);
             t->SetSizeDelta({120.0f + 9.0f * static_cast<float>(s), 150});
         }},
        {"what lies below changing under a growing top",
         [](int s, RectTransform* t, engine::Image*, engine::Image*, engine::Image* b, RectTransform* p) {
             t->SetSizeDelta({90.0f + 23.0f * static_cast<float>(s), 90});
             // Up to step 2 only the top grows. The board changes colour once at step 3 and the
             // piece moves from step 4, so pixels kept from the earlier steps must be given up at
             // the right moment.
             if (s == 3) b->SetColor({0.8f, 0.4f, 0.2f, 1});
             if (s >= 4) p->SetAnchoredPosition({30.0f + 11.0f * static_cast<float>(s), 40});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new drawer for each case: step 0 fills it and the later steps draw from what it kept.
        engine::Offscreen kept(Side, Side);
        for (int step = 0; step < 7; ++step) {
            c.step(step, top, topImage, dimImage, boardImage, piece);
            EXPECT_TRUE(kept.Capture().rgba == engine::Offscreen(Side, Side).Capture().rgba) << "step " << step;
        }
    }
}

// A tile whose pixels are as its last list left them draws again only where its list changed:
// small changes at odd pixels, soft edges, turned art, pieces hidden or reordered, several changes
// apart in one tile, each under a dimming and over kept art, must show what a fresh drawer shows.
TEST_F(UIDrawingTest, SmallChangesInsideATileShowWhatAFreshDrawerShows) {
    RectTransform* board = Ui("Board", root, 10, 10, 380, 380);
    Fill(board, {0.3f, 0.5f, 0.8f, 1});
    RectTransform* panel = Ui("Panel", board, 30, 40, 250, 200);
    engine::Image* panelImage = Fill(panel, {1, 1, 1, 1});
    panelImage->SetSprite(engine::RenderAssets::LoadSprite("UI/Button_Green"));
    panelImage->SetImageType(engine::Image::Type::Sliced);
    std::vector<RectTransform*> pieces;
    for (int i = 0; i < 4; ++i) {
        // The centres are (61, 75), (98, 84), (135, 93) and (172, 102). The cases below start from
        // these numbers. Odd sizes about a centred pivot put the edges on half pixels.
        RectTransform* piece =
            Ui("Piece", board, 61.0f + 37.0f * static_cast<float>(i), 75.0f + 9.0f * static_cast<float>(i), 27, 29);
        piece->SetPivot({0.5f, 0.5f});
        Fill(piece, {1, 1, 1, 0.55f + 0.1f * static_cast<float>(i)})
            ->SetSprite(engine::RenderAssets::LoadSprite("UI/Star"));
        pieces.push_back(piece);
    }
    // Longer than the frame is wide, so the frame clips it. It stays hidden until the last case
    // shows it.
    RectTransform* bar = Ui("Bar", board, 100, 300, 530, 13);
    bar->SetPivot({0.5f, 0.5f});
    Fill(bar, {0.9f, 0.3f, 0.2f, 0.8f});
    bar->gameObject()->SetActive(false);
    // A sibling after the board, so it lies over every piece, and each small change has to be
    // blended through it again.
    Fill(Ui("Dim", root, 0, 0, Side, Side), {0, 0, 0, 0.35f});

    struct Case {
        const char* what;
        void (*step)(int, const std::vector<RectTransform*>& pieces, RectTransform* bar);
    };
    const Case cases[] = {
        {"a soft piece moving a few pixels at a time, within its tile and across tiles",
         [](int s, const std::vector<RectTransform*>& p, RectTransform*) {
             // Fractional steps give the soft edges a new position within the pixel each time.
             // Over eight steps the star goes from (98, 84) to about (121.8, 65.1).
             p[1]->SetAnchoredPosition({98.0f + 3.4f * static_cast<float>(s), 84.0f - 2.7f * static_cast<float>(s)});
         }},
        {"two pieces apart in one tile moving, one turned",
         [](int s, const std::vector<RectTransform*>& p, RectTransform*) {
             p[0]->SetAnchoredPosition({61.0f + 1.3f * static_cast<float>(s), 75});
             p[2]->SetAnchoredPosition({135, 93.0f + 1.1f * static_cast<float>(s)});
             p[2]->transform()->SetLocalEulerAngles({0.0f, 0.0f, 11.0f * static_cast<float>(s)});
         }},
        {"a piece hidden and shown in turn over the others",
         [](int s, const std::vector<RectTransform*>& p, RectTransform*) {
             p[3]->gameObject()->SetActive(s % 3 != 1);
         }},
        {"overlapping pieces changing places in the drawing order",
         [](int s, const std::vector<RectTransform*>& p, RectTransform*) {
             // Puts this star over the first one, which an earlier case left near (70, 75), so
             // that a change of order shows in the pixels. The next line then brings each star to
             // the front in turn.
             p[1]->SetAnchoredPosition({72, 80});
             p[s % 4]->transform()->SetAsLastSibling();
         }},
        {"a piece fading while another moves",
         [](int s, const std::vector<RectTransform*>& p, RectTransform*) {
             p[0]->GetComponent<engine::Image>()->SetColor({1, 1, 1, 0.9f - 0.1f * static_cast<float>(s)});
             p[3]->SetAnchoredPosition({172.0f - 2.0f * static_cast<float>(s), 102});
         }},
        {"a long bar, mapped pixel by pixel, sliding and turning a little",
         [](int s, const std::vector<RectTransform*>&, RectTransform* b) {
             b->gameObject()->SetActive(true);
             // Moves by less than a pixel per step, so the bar covers nearly the same pixels with
             // slightly different edges.
             b->SetAnchoredPosition({190.0f + 0.37f * static_cast<float>(s), 300.0f - 0.6f * static_cast<float>(s)});
             // Starts at 7 degrees and ends at 8.4, so the bar is never level.
             b->transform()->SetLocalEulerAngles({0.0f, 0.0f, 7.0f + 0.2f * static_cast<float>(s)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Offscreen kept(Side, Side);
        for (int step = 0; step < 8; ++step) {
            // Positions, order and visibility carry over from one case to the next. Only the
            // drawer starts anew.
            c.step(step, pieces, bar);
            EXPECT_TRUE(kept.Capture().rgba == engine::Offscreen(Side, Side).Capture().rgba) << "step " << step;
        }
    }
}

// A window made wider keeps its drawer: a tile at the edge that was narrower holds no pixels of
// its new columns, even where its first copies stayed (clipped by a mask, not by the frame).
TEST_F(UIDrawingTest, AFrameMadeWiderShowsWhatAFreshDrawerShowsAtThatSize) {
    // The mask spans x from 370 to 388, inside both widths tried. Its content would reach 410, but
    // the clipped part is the same at 390 and at 400, so the copy itself gives no sign that the
    // tile grew.
    RectTransform* viewport = Ui("Viewport", root, 370, 100, 18, 200);
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    Fill(Ui("Content", viewport, -20, -20, 60, 240), {0.9f, 0.2f, 0.3f, 1});
    RectTransform* top = Ui("Top", root, 372, 150, 10, 40);
    Fill(top, {0.1f, 0.8f, 0.2f, 0.6f});
    engine::FrameDrawer kept(0);
    // Large enough for the wider frame and used for both. The rows are Side pixels apart at either
    // width, so a pixel keeps its place in the buffer.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(Side) * Side, 0);
    for (const int width : {Side - 10, Side}) {
        SCOPED_TRACE(width);
        engine::Screen::SetSize(width, Side);
        for (int step = 0; step < 2; ++step) {
            // The second step changes only the top, 10 to 13 pixels wide, while the content below
            // stays. That is when the drawer may start from kept pixels.
            top->SetSizeDelta({10.0f + 3.0f * static_cast<float>(step), 40});
            kept.Draw(engine::raster::Target{pixels.data(), width, Side, Side});
        }
        std::vector<std::uint32_t> fresh(pixels.size(), 0);
        engine::FrameDrawer(0).Draw(engine::raster::Target{fresh.data(), width, Side, Side});
        // Only columns below width are compared, as the rest of each row lies outside the target.
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * Side + static_cast<size_t>(x);
                if (pixels[i] != fresh[i]) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " differs";
                    // Ends the outer loop as well, so a bad frame reports its first differing
                    // pixel and not thousands.
                    y = Side;
                    break;
                }
            }
    }
}

namespace {

// The box of the pixels that are not the background, from the lower-left: x0, y0, x1, y1.
std::array<int, 4> InkBox(const engine::FrameImage& frame) {
    // Starts inside out, so a blank frame gives x1 = -1, less than x0 = 400, which the caller can
    // test for. The comparison with the background is exact, so the faintest edge pixel counts as
    // ink.
    std::array<int, 4> box{Side, Side, -1, -1};
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            if (frame.AtScreen(x, y) != Background)
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
}

}  // namespace

// A text whose parent's scale moves (a popup growing in, a punch) shows its resting layout's art
// copied at the scaled size, in place, kept or walked alike; once still for two frames it is laid
// out at its own size again, as a drawer that never drew before shows it.
TEST_F(UIDrawingTest, ATextScalingWithItsParentShowsItsRestingArtScaledUntilStill) {
    struct Case {
        engine::TextAnchor alignment;
        const char* shown;
        std::vector<float> scales;  // one a frame
    };
    const Case cases[] = {
        {engine::TextAnchor::MiddleCenter, "Send the last flower back", {0.6f, 0.7f, 0.85f, 0.97f}},
        {engine::TextAnchor::UpperLeft, "Claim <color=#ff4040>x2</color>", {1.3f, 1.15f}},
        {engine::TextAnchor::LowerRight, "Level Complete!", {0.5f}},
    };
    // Draws the same frames as off but without keeping its list. It lives through all cases,
    // because it too must have seen the text at rest to show the scaled art.
    engine::Offscreen walked(Side, Side);
    walked.SetKeepsList(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        RectTransform* window = Ui("Window", root, 60, 120, 280, 160);
        auto* text = Ui("Label", window, 20, 20, 240, 120)->gameObject()->AddComponent<engine::Text>();
        text->SetText(c.shown);
        text->SetRichText(true);
        text->SetFontSize(34);
        text->SetColor({1, 1, 1, 1});
        text->SetAlignment(c.alignment);
        // Steps the engine once and then captures with both drawers, so each call is one frame to
        // each of them. Stillness is counted in frames, so an extra capture or step would shift
        // the checks below.
        const auto frame = [&] {
            StepFrame();
            const std::vector<std::uint8_t> shown = off.Capture().rgba;
            EXPECT_TRUE(shown == walked.Capture().rgba) << "kept and walked differ";
            return shown;
        };
        // The first frame, at scale 1, gives the resting layout that the later frames are measured
        // against.
        frame();
        const std::array<int, 4> rest = InkBox(off.Last());
        ASSERT_GT(rest[2], rest[0]);
        for (float s : c.scales) {
            window->transform()->SetLocalScale({s, s, 1.0f});
            const std::vector<std::uint8_t> moving = frame();
            // The window scales about its lower-left corner.
            const std::array<int, 4> box = InkBox(off.Last());
            // Where the middle of pixel v lands when scaled about origin: at scale 0.5 and origin
            // 60, pixel 160 goes to 60 + 100.5 * 0.5 = 110.25.
            const auto at = [s](int v, int origin) { return origin + (static_cast<float>(v - origin) + 0.5f) * s; };
            // The allowance grows with the scale, since a soft edge one pixel wide is s pixels
            // wide once scaled.
            EXPECT_NEAR(box[0], at(rest[0], 60), 2.0f + s) << s;
            EXPECT_NEAR(box[1], at(rest[1], 120), 2.0f + s) << s;
            EXPECT_NEAR(box[2], at(rest[2], 60), 2.0f + s) << s;
            EXPECT_NEAR(box[3], at(rest[3], 120), 2.0f + s) << s;
            // The new drawer has no resting art to scale. Equal bytes would mean that the moving
            // text had been laid out afresh.
            EXPECT_FALSE(moving == engine::Offscreen(Side, Side).Capture().rgba)
                << "a new drawer lays the text out at the scaled font size";
        }
        // The scale stays at the case's last value. This first unchanged frame must still show the
        // scaled art, and the next one the new layout.
        const std::vector<std::uint8_t> stillOnce = frame();
        EXPECT_FALSE(stillOnce == engine::Offscreen(Side, Side).Capture().rgba) << "still for one frame only";
        const std::vector<std::uint8_t> still = frame();
        EXPECT_TRUE(still == engine::Offscreen(Side, Side).Capture().rgba) << "still for two frames";
        // InkBox measures everything on the canvas, so the finished window must be gone before the
        // next case.
        window->gameObject()->SetActive(false);
    }
}

// A turned quad larger than any turned copy is mapped pixel by pixel; over the tiles where it
// lays one colour (a shine's inside, a plain colour) or nothing (beyond its edges, its clear
// rim) it is drawn as a fill or left out, with the bytes it always showed (hashes of those
// frames), through a kept drawer as it turns and grows over a board, a dimming and a popup
// above it, each frame also as a fresh drawer draws it.
TEST_F(UIDrawingTest, ALargeTurnedQuadShowsTheBytesItAlwaysShowed) {
    RectTransform* board = Ui("Board", root, 10, 10, 380, 380);
    Fill(board, {0.3f, 0.5f, 0.8f, 1});
    RectTransform* star = Ui("Star", board, 200, 190, 120, 120);
    Fill(star, {1, 1, 1, 0.9f})->SetSprite(engine::RenderAssets::LoadSprite("UI/Star"));
    engine::Image* dim = Fill(Ui("Dim", root, 0, 0, Side, Side), {0, 0, 0, 0.5f});
    RectTransform* shine = Ui("Shine", root, 200, 200, 600, 600);
    shine->SetPivot({0.5f, 0.5f});
    engine::Image* shineImage = Fill(shine, {1, 1, 1, 1});
    RectTransform* popup = Ui("Popup", root, 120, 150, 160, 100);
    Fill(popup, {1, 1, 1, 1})->SetSprite(engine::RenderAssets::LoadSprite("UI/Button_Green"));
    struct Case {
        const char* what;
        const char* sprite;  // none: a plain colour
        Color colour;
        float size, grow, turn, start;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {"a plain white quad turning over the screen", nullptr, {1, 1, 1, 1}, 700, 0, 7.5f, 3, 0x124d2bf0864ae1e3ull},
        {"a see-through plain quad turning and growing",
         nullptr,
         {1, 0.9f, 0.6f, 0.55f},
         560,
         40,
         -11,
         20,
         0x38b00ef6689d5bc9ull},
        {"soft art turning and growing, tinted",
         "UI/Popup/Frame",
         {1, 0.8f, 0.8f, 1},
         600,
         60,
         17,
         45,
         0xe72fbdcb9a7f9273ull},
        {"soft art nearly upright, see-through",
         "UI/Star",
         {1, 1, 1, 0.7f},
         900,
         -50,
         0.01f,
         0.02f,
         0x06384b9cc157f9e2ull},
        {"a quarter turn, larger than the frame",
         "UI/Popup/Frame",
         {1, 1, 1, 1},
         1300,
         30,
         90,
         0,
         0xb5137c1dc3a3efd3ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shineImage->SetSprite(c.sprite != nullptr ? engine::RenderAssets::LoadSprite(c.sprite) : nullptr);
        shineImage->SetColor(c.colour);
        engine::Offscreen kept(Side, Side);
        std::uint64_t hash = 1469598103934665603ull;
        for (int step = 0; step < 6; ++step) {
            const float s = static_cast<float>(step);
            shine->SetSizeDelta({c.size + c.grow * s, c.size + c.grow * s});
            shine->transform()->SetLocalEulerAngles({0.0f, 0.0f, c.start + c.turn * s});
            dim->SetColor({0, 0, 0, 0.3f + 0.05f * s});
            const std::vector<std::uint8_t> shown = kept.Capture().rgba;
            EXPECT_TRUE(shown == engine::Offscreen(Side, Side).Capture().rgba) << "step " << step;
            hash = FrameHash(shown, hash);
        }
        EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;
    }
}

// A copy hidden by a later opaque one is left out where it is hidden, and an area all of one
// colour (the background, a fill) takes the layers of one colour over it as one colour: the
// bytes the frames always showed (hashes of those frames), through a kept drawer as the cells
// move over their shadows, turn see-through and the layers fade, each frame also as a fresh
// drawer draws it.
TEST_F(UIDrawingTest, HiddenCopiesAndLayersOverOneColourShowTheBytesTheyAlwaysShowed) {
    struct Cell {
        RectTransform* rt;
        engine::Image* image;
    };
    std::vector<Cell> shadows, cells;
    for (int i = 0; i < 12; ++i) {
        const float x = 20.0f + static_cast<float>(i % 4) * 90.0f, y = 30.0f + static_cast<float>(i / 4) * 70.0f;
        RectTransform* shadow = Ui("Shadow", root, x, y, 48, 48);
        shadows.push_back({shadow, Fill(shadow, {0, 0, 0, 0.3f})});
        RectTransform* cell = Ui("Cell", root, x, y, 48, 48);
        engine::Image* image = Fill(cell, {0.9f, 0.5f + 0.03f * static_cast<float>(i), 0.2f, 1});
        if (i % 3 == 1) image->SetSprite(engine::RenderAssets::LoadSprite("UI/Button_Green"));
        cells.push_back({cell, image});
    }
    engine::Image* glow = Fill(Ui("Glow", root, 0, 0, Side, Side), {0.9f, 0.15f, 0.15f, 0.35f});
    RectTransform* panel = Ui("Panel", root, 250, 250, 120, 110);
    engine::Image* panelImage = Fill(panel, {0.2f, 0.6f, 0.3f, 1});
    engine::Image* dim = Fill(Ui("Dim", root, 0, 0, Side, Side), {0, 0, 0, 0.5f});
    struct Case {
        const char* what;
        void (*step)(int s, std::vector<Cell>& shadows, std::vector<Cell>& cells, engine::Image* glow,
                     engine::Image* dim, engine::Image* panel);
        std::uint64_t hash;
    };
    const Case cases[] = {
        {"cells sliding off their shadows",
         [](int s, std::vector<Cell>&, std::vector<Cell>& cs, engine::Image*, engine::Image*, engine::Image*) {
             for (size_t i = 0; i < cs.size(); i += 2) {
                 const engine::Vector2 at = cs[i].rt->AnchoredPosition();
                 cs[i].rt->SetAnchoredPosition({at.x + static_cast<float>(s % 3) * 7.0f - 5.0f, at.y});
             }
         },
         0xefa9aacc817d1ebfull},
        {"the layers fading over the background",
         [](int s, std::vector<Cell>&, std::vector<Cell>&, engine::Image* g, engine::Image* d, engine::Image*) {
             g->SetColor({0.9f, 0.15f, 0.15f, 0.1f + 0.11f * static_cast<float>(s)});
             d->SetColor({0, 0, 0, 0.6f - 0.09f * static_cast<float>(s)});
         },
         0xb9aa88b807e6ba63ull},
        {"cells turning see-through and shadows growing",
         [](int s, std::vector<Cell>& sh, std::vector<Cell>& cs, engine::Image*, engine::Image*, engine::Image*) {
             cs[static_cast<size_t>(s)].image->SetColor({0.9f, 0.5f, 0.2f, 0.6f});
             sh[static_cast<size_t>(s) + 3].rt->SetSizeDelta({48.0f + 3.0f * static_cast<float>(s), 50});
         },
         0xf8e2609af862867full},
        {"the panel see-through, then opaque, under the fading dimming",
         [](int s, std::vector<Cell>&, std::vector<Cell>&, engine::Image*, engine::Image* d, engine::Image* p) {
             p->SetColor({0.2f, 0.6f, 0.3f, s % 2 == 0 ? 1.0f : 0.5f});
             d->SetColor({0, 0, 0, 0.2f + 0.1f * static_cast<float>(s)});
         },
         0xf08b2d4794ae24c1ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Offscreen kept(Side, Side);
        std::uint64_t hash = 1469598103934665603ull;
        for (int step = 0; step < 6; ++step) {
            c.step(step, shadows, cells, glow, dim, panelImage);
            const std::vector<std::uint8_t> shown = kept.Capture().rgba;
            EXPECT_TRUE(shown == engine::Offscreen(Side, Side).Capture().rgba) << "step " << step;
            hash = FrameHash(shown, hash);
        }
        EXPECT_EQ(hash, c.hash) << std::hex << "0x" << hash;
    }
}
