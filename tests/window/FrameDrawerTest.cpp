// The game drawn offscreen, read back pixel by pixel: the board, the picture, sizes.
#include "platform/window/FrameDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/Core.h"
#include "framework/screen/MultipleResolutionCamera.h"
#include "gameplay/board/Item.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/core/Transform.h"
#include "platform/paint/Paint2D.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/window/Screenshot.h"
#include "startup/Autoplay.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"
#include "support/EngineWorld.h"
#include "support/GameWorld.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"
#include "ui/panels/GamePanels.h"
#include "ui/panels/LevelEndPanels.h"
#include "ui/services/UIService.h"

namespace {

using Main::Scripts::Gameplay::Item;

// The whole game, started in the Game scene as the launcher starts it.
class FrameDrawerTest : public testing_support::GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        StartGame("Game");
    }

    static engine::Vector2 OnScreen(engine::Vector3 world) {
        return engine::Vector2(engine::Camera::Main()->WorldToScreenPoint(world));
    }
    static bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    static std::string Text(engine::Color32 c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
};

TEST_F(FrameDrawerTest, EveryFlowerOnTheFirstBoardShowsInItsColourAtItsCell) {
    StepFrames(120);
    struct Size {
        int width, height;
    };
    // The phone's own shape, a wider and a narrower window: the board camera fits each.
    for (const Size size : {Size{1080, 1920}, Size{720, 1080}, Size{600, 1400}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Offscreen off(size.width, size.height);
        const engine::FrameImage& frame = off.Capture();
        // The screen is put back after the draw; the projection below must match the draw's.
        engine::Screen::SetSize(size.width, size.height);
        EXPECT_FLOAT_EQ(engine::Camera::Main()->OrthographicSize(),
                        Kestro::MultipleResolutionCamera::OrthographicSizeFor(static_cast<float>(size.width) /
                                                                              static_cast<float>(size.height)));
        int flowers = 0;
        for (Item* item : engine::SceneManager::FindObjectsOfType<Item>()) {
            if (item->IsLocked() || !item->IsBodyShown()) continue;
            const engine::Color32 expected(item->GetColor().color);
            const engine::Vector3 centre = item->transform()->Position();
            // A ring round the flower's heart, where its petals lie whichever way it is turned. Turned
            // sprites go through SDL's triangles, whose colour sums round a few percent down.
            for (int k = 0; k < 8; ++k) {
                const float a = 0.785398f * static_cast<float>(k);
                const engine::Vector2 at =
                    OnScreen(centre + engine::Vector3{0.18f * std::cos(a), 0.3f, 0.18f * std::sin(a)});
                const engine::Color32 seen = frame.AtScreen(static_cast<int>(at.x), static_cast<int>(at.y));
                EXPECT_TRUE(Near(seen, expected, 14)) << item->gameObject()->Name() << " at " << at.x << "," << at.y
                                                      << " shows " << Text(seen) << " not " << Text(expected);
            }
            ++flowers;
        }
        EXPECT_GE(flowers, 9);
        engine::Screen::Reset();
    }
}

// A kept frame is drawn again only where its copies changed: through a played level (flowers
// flying, pots filling, the picture painting) it must show what drawing every pixel shows. The
// second drawer, made and dropped each time, must leave the first one's texts alone.
TEST_F(FrameDrawerTest, DrawingOnlyWhatChangedShowsTheFrameThatDrawingItAllShows) {
    constexpr int kW = 360, kH = 640;
    engine::Screen::SetSize(kW, kH);
    startup::AutoplayOptions play;
    play.levels = 1;
    startup::AutoplayBot bot(play);
    engine::Offscreen kept(kW, kH);
    // A new drawer draws the two frames before each compared one, as texts whose scale moves
    // (the popup growing in) show copied from their art until still for two frames, then all of
    // the compared frame.
    std::unique_ptr<engine::Offscreen> whole;
    int compared = 0;
    for (int frame = 0; frame < 3000 && !bot.Done(); ++frame) {
        StepFrame();
        bot.Tick();
        const engine::FrameImage& seen = kept.Capture();
        if (frame == 0 || frame % 20 == 18) whole = std::make_unique<engine::Offscreen>(kW, kH);
        if (whole == nullptr) continue;
        if (frame % 20 != 0) {
            whole->Draw();
            continue;
        }
        const engine::FrameImage& expected = whole->Capture(true);
        int differ = 0, minX = kW, minY = kH, maxX = -1, maxY = -1;
        for (size_t i = 0; i < seen.rgba.size(); ++i)
            if (seen.rgba[i] != expected.rgba[i]) {
                ++differ;
                const int x = static_cast<int>(i / 4) % kW, y = static_cast<int>(i / 4) / kW;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        ASSERT_EQ(differ, 0) << "frame " << frame << " from " << minX << "," << minY << " to " << maxX << "," << maxY;
        whole.reset();
        ++compared;
    }
    EXPECT_TRUE(bot.Done());
    EXPECT_GE(compared, 10);
}

TEST_F(FrameDrawerTest, AfterAWinThePaintedPictureShowsTexelForTexelUnderTheWinPopupsShade) {
    startup::AutoplayOptions play;
    play.levels = 1;
    startup::AutoplayBot bot(play);
    for (int frame = 0; frame < 3000 && !bot.Done(); ++frame) {
        StepFrame();
        bot.Tick();
    }
    ASSERT_TRUE(bot.Done());
    auto* ui = dynamic_cast<Kestro::UI::UIService*>(&Core::UI());
    auto* win = dynamic_cast<Kestro::UI::UIPanelWin*>(ui->FindPanel(Kestro::UI::UIPanelWin::Id));
    ASSERT_TRUE(win != nullptr && win->pIsOpen());
    ASSERT_TRUE(win->Picture());
    const engine::Texture2D& picture = *win->Picture();

    engine::Offscreen off(1080, 1920);
    const engine::FrameImage& frame = off.Capture();
    auto* paintable = engine::SceneManager::FindObjectOfType<engine::PaintableSpriteTexture>();
    ASSERT_NE(paintable, nullptr);
    const engine::Rect r = paintable->LocalRect();
    int sampled = 0, compared = 0, matched = 0;
    std::string misses;
    for (int ty = 1; ty < picture.height(); ty += 3) {
        for (int tx = 1; tx < picture.width(); tx += 3) {
            const engine::Vector3 local{
                r.x + (static_cast<float>(tx) + 0.5f) / static_cast<float>(picture.width()) * r.width,
                r.y + (static_cast<float>(ty) + 0.5f) / static_cast<float>(picture.height()) * r.height, 0.0f};
            const engine::Vector2 at = OnScreen(paintable->transform()->TransformPoint(local));
            ++sampled;
            if (at.x < 0 || at.y < 0 || at.x >= 1080 || at.y >= 1920) continue;
            const engine::Color texel = picture.GetPixel(tx, ty);
            ASSERT_GT(texel.a, 0.99f) << "a won picture is painted all over";
            // The popup's shade lets a fifth of the picture through.
            const engine::Color32 expected(engine::Color{texel.r * 0.2f, texel.g * 0.2f, texel.b * 0.2f, 1.0f});
            const engine::Color32 seen = frame.AtScreen(static_cast<int>(at.x), static_cast<int>(at.y));
            ++compared;
            if (Near(seen, expected, 4))
                ++matched;
            else
                misses += " " + std::to_string(tx) + "," + std::to_string(ty) + ":" + Text(seen) + "/" + Text(expected);
        }
    }
    // Slid up stage by stage, the picture still lies whole on the phone's screen at the end.
    EXPECT_EQ(compared, sampled);
    EXPECT_GE(compared, 40);
    // The in-game panel's texts lie over a strip of it, under the shade too.
    EXPECT_GE(matched * 10, compared * 9) << "texels seen/painted:" << misses;
}

// Once the win panel's picture has faded in, each spot of its rectangle on the phone's screen shows the
// texel of the painted picture under it: the panel's frame scales the texture over its whole rectangle.
TEST_F(FrameDrawerTest, TheWinPanelsPictureShowsThePaintedTextureScaledOverItsRectangle) {
    startup::AutoplayOptions play;
    play.levels = 1;
    startup::AutoplayBot bot(play);  // done with the win panel up, before any claim
    for (int frame = 0; frame < 3000 && !bot.Done(); ++frame) {
        StepFrame();
        bot.Tick();
    }
    ASSERT_TRUE(bot.Done());
    auto* ui = dynamic_cast<Kestro::UI::UIService*>(&Core::UI());
    auto* win = dynamic_cast<Kestro::UI::UIPanelWin*>(ui->FindPanel(Kestro::UI::UIPanelWin::Id));
    ASSERT_TRUE(win != nullptr && win->pIsOpen());
    engine::RawImage* shown = win->_pictureImage;
    engine::RectTransform* frameRect = win->_pictureRectTransform;
    ASSERT_TRUE(shown != nullptr && frameRect != nullptr);
    for (int frame = 0; frame < 600 && (shown->GetColor().a < 1.0f || engine::TweenRunner::IsTweening(frameRect));
         ++frame)
        StepFrame();
    ASSERT_GE(shown->GetColor().a, 1.0f) << "the picture fades in";
    ASSERT_FALSE(engine::TweenRunner::IsTweening(frameRect));
    auto* controller = GameController::Current();
    ASSERT_TRUE(controller != nullptr && controller->PicturePainter() != nullptr);
    // The painter hands out a copy of what it painted: the texels are read from one of its own.
    const std::shared_ptr<engine::Texture2D> painted = controller->PicturePainter()->OutputTexture();
    ASSERT_TRUE(painted != nullptr && shown->GetTexture() != nullptr);
    const engine::Texture2D& picture = *painted;
    ASSERT_EQ(shown->GetTexture()->width(), picture.width());
    const engine::Color tint = shown->GetColor();

    engine::Offscreen off(1080, 1920);
    const engine::FrameImage& frame = off.Capture();
    // The panels' canvas lies over the screen: its world points are screen pixels.
    engine::Vector3 corners[4];
    frameRect->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2.0f, 540.0f, 2.0f) << "the picture sits at the centre";
    EXPECT_GT(corners[2].x - corners[0].x, 300.0f);
    const engine::Rect r = frameRect->LocalRect();
    const auto same = [&](int x, int y, engine::Color32 c) {
        x = std::clamp(x, 0, picture.width() - 1);
        y = std::clamp(y, 0, picture.height() - 1);
        return Near(engine::Color32(picture.GetPixel(x, y)), c, 0);
    };
    int sampled = 0, matched = 0;
    std::string misses;
    const auto check = [&](float u, float v, int tx, int ty, int tolerance) {
        const engine::Vector3 world = frameRect->TransformPoint({r.x + u * r.width, r.y + v * r.height, 0.0f});
        ASSERT_TRUE(world.x >= 0 && world.y >= 0 && world.x < 1080 && world.y < 1920) << u << "," << v;
        const engine::Color texel = picture.GetPixel(tx, ty);
        const engine::Color32 expected(engine::Color{texel.r * tint.r, texel.g * tint.g, texel.b * tint.b, 1.0f});
        const engine::Color32 seen = frame.AtScreen(static_cast<int>(world.x), static_cast<int>(world.y));
        ++sampled;
        if (Near(seen, expected, tolerance))
            ++matched;
        else
            misses += " " + std::to_string(tx) + "," + std::to_string(ty) + ":" + Text(seen) + "/" + Text(expected);
    };
    const float w = static_cast<float>(picture.width()), h = static_cast<float>(picture.height());
    // Every texel's centre shows that texel; the screen pixel there lies up to half a pixel off the
    // centre, so smoothing may lend it that share of a neighbour.
    const int nearCentre = 4 + static_cast<int>(std::ceil(0.5f * w / (corners[2].x - corners[0].x) * 255.0f));
    for (int ty = 0; ty < picture.height(); ++ty)
        for (int tx = 0; tx < picture.width(); ++tx)
            check((static_cast<float>(tx) + 0.5f) / w, (static_cast<float>(ty) + 0.5f) / h, tx, ty, nearCentre);
    // Spots off the texel grid show the texel they fall in, where its neighbours share its colour (the
    // drawer smooths between unlike texels, as a scaled texture does).
    for (float v = 0.03f; v < 0.97f; v += 0.07f) {
        for (float u = 0.02f; u < 0.97f; u += 0.07f) {
            const int tx = std::min(picture.width() - 1, static_cast<int>(u * w));
            const int ty = std::min(picture.height() - 1, static_cast<int>(v * h));
            const engine::Color32 own(picture.GetPixel(tx, ty));
            bool alike = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) alike = alike && same(tx + dx, ty + dy, own);
            if (alike) check(u, v, tx, ty, 4);
        }
    }
    EXPECT_GE(sampled, picture.width() * picture.height() + 40);
    // Confetti may fall over a few spots.
    EXPECT_GE(matched * 20, sampled * 19) << "seen/texel:" << misses;
}

}  // namespace
