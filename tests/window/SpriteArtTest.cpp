// The game's painted sprites as the screens show them: each named icon drawn as a UI image on an
// overlay canvas and read back, at a phone's two sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/RenderAssets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/window/ProceduralArt.h"
#include "platform/window/Screenshot.h"
#include "support/EngineWorld.h"
#include "ui/panels/PanelTemplate.h"

namespace {

using engine::Color32;
using engine::GameObject;
using engine::RectTransform;

// Every icon the screens name for a thing the player must tell apart from the others.
const char* const Icons[] = {
    "Sprites/Boosters/Undo",
    "Sprites/Boosters/MoreSlots",
    "Sprites/Boosters/Shuffle",
    "Sprites/Boosters/Magnet",
    "UI/Game/Lock",
    "UI/Icon/Coin",
    "UI/Icon/Gem",
    "UI/Icon/SpinTicket",
    "UI/Icon/Flower",
    "UI/Icon/Live",
    "UI/Icon/InfiniteLive",
    "UI/Icon/Star",
    "UI/Icon/Vip",
    "UI/Icon/Chest",
    "UI/Button/LuckySpin",
    "UI/Button/DailyTarget",
    "UI/Button/DailyGift",
    "UI/Button/Shop",
    "UI/Button/Settings",
    "Sprites/DailyTarget/Booster",
    "Sprites/DailyTarget/Level",
    "Sprites/DailyTarget/Spin",
    "Sprites/DailyTarget/Coins",
    "Sprites/DailyTarget/Streak",
    "Sprites/Currency/CoinStack",
    "Sprites/Currency/GemPile",
    "Sprites/Shop/CoinPile",
    "Sprites/Shop/CoinChest",
    "Sprites/Shop/GemChest",
    "Sprites/Rewards/NoAds",
    "Sprites/Skins/Nut_0",
    "Sprites/Skins/Nut_1",
    "Sprites/Skins/Nut_2",
    "Sprites/Skins/Nut_3",
    "Sprites/Skins/Nut_4",
    "Sprites/Skins/Bolt_0",
    "Sprites/Skins/Bolt_1",
    "Sprites/Skins/Bolt_2",
    "Sprites/Skins/Bolt_3",
    "Sprites/Skins/Bolt_4",
    "Sprites/Themes/Meadow",
    "Sprites/Themes/Greenhouse",
    "Sprites/Themes/Riverside",
    "Sprites/Themes/NightGarden",
    "UI/Icon/Home",
    "UI/Icon/Shop",
    "UI/Icon/Skin",
    // What the drawing falls back to for art it has no picture for: a plain button, a ring, a
    // rounded panel. No icon may look like them.
    "UI/Button",
    "UI/Icon",
    "UI/Unnamed",
};
constexpr int Placeholders = 3;
constexpr int Columns = 8;
constexpr int Count = static_cast<int>(std::size(Icons));

class SpriteArtTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        testing_support::EngineTest::TearDown();
        engine::Screen::Reset();
    }

    // One cell a side per icon, in rows of Columns, the first icon at the top left.
    const engine::FrameImage& Sheet(int cell) {
        const int rows = (Count + Columns - 1) / Columns;
        engine::Screen::SetSize(cell * Columns, cell * rows);
        if (canvas != nullptr) engine::Object::DestroyImmediate(canvas);
        GameObject* go = canvas = GameObject::Create("Canvas");
        auto* root = go->AddComponent<RectTransform>();
        go->AddComponent<engine::Canvas>();
        for (int i = 0; i < Count; ++i) {
            GameObject* child = GameObject::Create(Icons[i]);
            auto* rt = child->AddComponent<RectTransform>();
            child->SetParent(root->gameObject());
            rt->SetAnchorMin({0.0f, 0.0f});
            rt->SetAnchorMax({0.0f, 0.0f});
            rt->SetPivot({0.0f, 0.0f});
            rt->SetAnchoredPosition(
                {static_cast<float>(i % Columns * cell), static_cast<float>((rows - 1 - i / Columns) * cell)});
            rt->SetSizeDelta({static_cast<float>(cell), static_cast<float>(cell)});
            child->AddComponent<engine::Image>()->SetSprite(engine::RenderAssets::LoadSprite(Icons[i]));
        }
        off = std::make_unique<engine::Offscreen>(cell * Columns, cell * rows);
        return off->Capture();
    }

    // The icon's pixels, top row first.
    static std::vector<Color32> CellOf(const engine::FrameImage& frame, int i, int cell) {
        const int rows = (Count + Columns - 1) / Columns;
        std::vector<Color32> pixels;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                pixels.push_back(
                    frame.AtScreen(i % Columns * cell + x, (rows - 1 - i / Columns) * cell + cell - 1 - y));
        return pixels;
    }

    GameObject* canvas = nullptr;
    std::unique_ptr<engine::Offscreen> off;
};

int Distance(const Color32& a, const Color32& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Colours, at 1/16 steps, that each cover at least 2% of the cell: the blends along edges do not
// count, so a plain shape on the background has two or three.
int Colours(const std::vector<Color32>& pixels) {
    std::map<int, int> seen;
    for (const Color32& p : pixels) ++seen[(p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4)];
    return static_cast<int>(std::count_if(
        seen.begin(), seen.end(), [&](const auto& kv) { return kv.second * 50 >= static_cast<int>(pixels.size()); }));
}

TEST_F(SpriteArtTest, EveryIconIsAPictureOfItsOwnAtBothPhoneSizes) {
    // A 96-pixel booster icon at 1080 wide is about 48 pixels at 540.
    for (const int cell : {96, 48}) {
        SCOPED_TRACE("cell " + std::to_string(cell));
        const engine::FrameImage& frame = Sheet(cell);
        std::vector<std::vector<Color32>> cells;
        for (int i = 0; i < Count; ++i) cells.push_back(CellOf(frame, i, cell));
        const Color32 empty = cells[0][0];
        for (int i = 0; i < Count - Placeholders; ++i) {
            const auto& pixels = cells[static_cast<size_t>(i)];
            int painted = 0;
            for (const Color32& p : pixels) painted += Distance(p, empty) > 24 ? 1 : 0;
            EXPECT_GT(painted, cell * cell / 6) << Icons[i] << " is nearly blank";
            // The background, an outline and at least one colour inside it.
            EXPECT_GE(Colours(pixels), 3) << Icons[i] << " is a flat shape";
        }
        // Pairwise, placeholders included: two icons differ over a good part of their cells.
        for (int i = 0; i < Count; ++i)
            for (int j = i + 1; j < Count; ++j) {
                int differ = 0;
                for (size_t k = 0; k < cells[static_cast<size_t>(i)].size(); ++k)
                    differ += Distance(cells[static_cast<size_t>(i)][k], cells[static_cast<size_t>(j)][k]) > 60 ? 1 : 0;
                EXPECT_GT(differ, cell * cell / 12) << Icons[i] << " looks like " << Icons[j];
            }
    }
}

// A popup's frame, made as the popup templates make it, at a small and a large size: its corners
// are the same pixels at both, round and crisp, not stretched with the frame.
TEST_F(SpriteArtTest, APopupFrameKeepsItsCornersAtEverySize) {
    engine::Screen::SetSize(1000, 1000);
    GameObject* go = canvas = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<engine::Canvas>();
    struct Frame {
        float x, y, w, h;
    };
    const Frame frames[] = {{20, 20, 240, 200}, {300, 20, 680, 960}};
    for (const Frame& f : frames) {
        GameObject* child = GameObject::Create("Window");
        auto* rt = child->AddComponent<RectTransform>();
        child->SetParent(go);
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({0.0f, 0.0f});
        rt->SetPivot({0.0f, 0.0f});
        rt->SetAnchoredPosition({f.x, f.y});
        rt->SetSizeDelta({f.w, f.h});
        Kestro::UI::PanelTemplate::Sliced(rt, "UI/Popup/Frame");
    }
    off = std::make_unique<engine::Offscreen>(1000, 1000);
    const engine::FrameImage& frame = off->Capture();
    const Color32 empty = frame.AtScreen(10, 10);
    // Each frame's top-left and bottom-right corners, 40 pixels a side, pixel by pixel.
    const auto corner = [&](const Frame& f, bool topLeft, int dx, int dy) {
        const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), w = static_cast<int>(f.w),
                  h = static_cast<int>(f.h);
        return topLeft ? frame.AtScreen(x + dx, y + h - 1 - dy) : frame.AtScreen(x + w - 1 - dx, y + dy);
    };
    for (const bool topLeft : {true, false}) {
        int worst = 0;
        for (int dy = 0; dy < 40; ++dy)
            for (int dx = 0; dx < 40; ++dx)
                worst =
                    std::max(worst, Distance(corner(frames[0], topLeft, dx, dy), corner(frames[1], topLeft, dx, dy)));
        EXPECT_LE(worst, 12) << (topLeft ? "top-left" : "bottom-right") << " corners differ";
        // Round: the very corner is the background, the rim's middle and the inside are not.
        EXPECT_LE(Distance(corner(frames[1], topLeft, 1, 1), empty), 12);
        EXPECT_GT(Distance(corner(frames[1], topLeft, 200, 2), empty), 60);
        EXPECT_GT(Distance(corner(frames[1], topLeft, 200, 200), empty), 60);
    }
}

}  // namespace

// Art is painted in bands of rows on the drawer's threads: every band, each painted on a thread of
// its own in any order, makes the picture painted whole, byte for byte, whatever the number.
TEST(SpriteArtBands, ArtPaintedInBandsOfRowsIsTheArtPaintedWhole) {
    std::vector<std::function<engine::art::Image()>> arts;
    for (const char* icon : Icons) arts.emplace_back([icon] { return engine::art::SpriteImage(icon); });
    for (const char* path : {"UI/Popup/Frame", "Backgrounds/Garden", "UI/Shadow", "Sprites/Skins/Nut_3"})
        arts.emplace_back([path] { return engine::art::SpriteImage(path); });
    arts.emplace_back([] { return engine::art::MeshImage("Meshes/Pin", engine::Color{0.2f, 0.6f, 0.9f, 1.0f}); });
    arts.emplace_back([] { return engine::art::DotImage(); });
    const auto threads = [](int n, const std::function<void(int)>& job) {
        std::vector<std::thread> running;
        for (int k = n - 1; k >= 0; --k) running.emplace_back([&job, k] { job(k); });
        for (std::thread& t : running) t.join();
    };
    for (size_t i = 0; i < arts.size(); ++i) {
        const engine::art::Image whole = arts[i]();
        for (const int bands : {2, 3, 7, 40}) {
            const engine::art::Image banded = engine::art::InBands(arts[i], bands, threads);
            EXPECT_EQ(banded.width, whole.width);
            EXPECT_TRUE(banded.rgba == whole.rgba) << "art " << i << " in " << bands << " bands";
        }
    }
}
