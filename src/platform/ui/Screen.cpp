#include "platform/ui/Screen.h"

#include <optional>

#include "platform/ui/Canvas.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    std::optional<Rect> safeArea;
};
ScreenState g_screen;
}  // namespace

int Screen::Width() { return g_screen.width; }
int Screen::Height() { return g_screen.height; }

Rect Screen::SafeArea() {
    if (g_screen.safeArea) return *g_screen.safeArea;
    return {0.0f, 0.0f, static_cast<float>(g_screen.width), static_cast<float>(g_screen.height)};
}

void Screen::SetSize(int width, int height) {
    g_screen.width = width;
    g_screen.height = height;
    Canvas::RefreshAll();
}

void Screen::SetSafeArea(const Rect& area) { g_screen.safeArea = area; }
void Screen::ClearSafeArea() { g_screen.safeArea.reset(); }
void Screen::Reset() { g_screen = {}; }

}  // namespace engine
