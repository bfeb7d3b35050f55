#pragma once
// The device screen: its size in pixels and the safe area that notches and bars leave free.
#include <functional>

#include "platform/core/Rect.h"

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    // Follows the whole screen until a safe area of its own is set.
    static Rect SafeArea();

    // Resizes the screen (a test, or the window build); canvases refit, then the resize
    // listeners hear of it (cameras fitting the screen's shape).
    static void SetSize(int width, int height);
    static int AddResizeListener(std::function<void()> listener);
    static void RemoveResizeListener(int id);
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();
    // 1080 x 1920, no safe area of its own.
    static void Reset();
};

// The game is laid out for an upright 9:16 screen: in a frame of another shape it takes the
// largest 9:16 rectangle that fits, centred (x, y from the frame's top-left), and bars fill the
// rest, so nothing of it is cut off.
struct StageRect {
    int x = 0, y = 0, width = 0, height = 0;
};
StageRect StageIn(int frameWidth, int frameHeight);

}  // namespace engine
