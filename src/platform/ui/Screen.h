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

}  // namespace engine
