/*
 * Holds one process-wide screen size and optional safe area, and passes each resize on in a fixed
 * order: draw changes, canvases, then listeners. StageIn stands apart: it is plain arithmetic on
 * its arguments and touches none of that state.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/DrawChanges.h"
#include "platform/core/StaticResets.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    std::optional<Rect> safeArea;
};
ScreenState g_screen;
struct Listeners {
    int next = 1;
    std::vector<std::pair<int, std::function<void()>>> all;
};
// Built on first call, so code that registers a listener during static initialisation finds the
// list ready.
Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}
}  // namespace

int Screen::Width() { return g_screen.width; }
int Screen::Height() { return g_screen.height; }

Rect Screen::SafeArea() {
    if (g_screen.safeArea) return *g_screen.safeArea;
    return {0.0f, 0.0f, static_cast<float>(g_screen.width), static_cast<float>(g_screen.height)};
}

void Screen::SetSize(int width, int height) {
    // Only a real change of size marks everything for drawing; the canvases and listeners below
    // run even when the size is the same.
    if (g_screen.width != width || g_screen.height != height) DrawChanges::BumpEverything();
    g_screen.width = width;
    g_screen.height = height;
    Canvas::RefreshAll();
    // A copy: a listener may add or remove listeners.
    const auto listeners = TheListeners().all;
    // A listener removed by an earlier one still runs in this round, and one added now first hears
    // of the next resize.
    for (const auto& [id, listener] : listeners) listener();
}

int Screen::AddResizeListener(std::function<void()> listener) {
    Listeners& l = TheListeners();
    l.all.emplace_back(l.next, std::move(listener));
    return l.next++;
}

void Screen::RemoveResizeListener(int id) {
    auto& all = TheListeners().all;
    std::erase_if(all, [id](const auto& entry) { return entry.first == id; });
}

void Screen::SetSafeArea(const Rect& area) { g_screen.safeArea = area; }
void Screen::ClearSafeArea() { g_screen.safeArea.reset(); }
// Listeners stay registered and are not called.
void Screen::Reset() { g_screen = {}; }

StageRect StageIn(int frameWidth, int frameHeight) {
    StageRect stage;
    const std::int64_t w = std::max(1, frameWidth), h = std::max(1, frameHeight);
    // Width-limited when the frame is as tall as 9:16 or taller; 64-bit so 8192-pixel sides cannot overflow.
    if (w * 16 <= h * 9) {
        stage.width = static_cast<int>(w);
        // Adding 4 before dividing by 9 rounds to nearest: a width of 1081 gives 17300 / 9 = 1922,
        // where plain division would give 1921.
        stage.height = static_cast<int>(std::min<std::int64_t>(h, (w * 16 + 4) / 9));
    } else {
        stage.height = static_cast<int>(h);
        // A 1920 x 1080 frame gives (9720 + 8) / 16 = 608 wide, so x becomes (1920 - 608) / 2 =
        // 656.
        stage.width = static_cast<int>(std::min<std::int64_t>(w, (h * 9 + 8) / 16));
    }
    stage.width = std::max(1, stage.width);
    stage.height = std::max(1, stage.height);
    stage.x = static_cast<int>((w - stage.width) / 2);
    stage.y = static_cast<int>((h - stage.height) / 2);
    return stage;
}

namespace {
const StaticReset ScreenReset("Screen", ResetStage::Process, &Screen::Reset);
}  // namespace

}  // namespace engine
