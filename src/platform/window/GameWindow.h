#pragma once
// The game in a window: SDL2 video with vsync, the frame drawn each time round, the mouse and
// touches fed to the pointer path as touches and drags, the wheel as scrolls, the number keys
// (and Escape) to Input, and closing the window as a quit request. Sizes follow the window: a resize resizes the screen,
// and with it the canvases and cameras.
//
//   std::string why;
//   auto window = GameWindow::Open(540, 960, &why);   // null without a display, why says so
//   while (...) { window->PumpEvents(); Engine::Step(); window->Present(); }
#include <memory>
#include <string>

namespace engine {

class GameWindow {
public:
    // A resizable window of the size (window points); null, with the reason, when SDL's video
    // cannot start or there is no display.
    static std::unique_ptr<GameWindow> Open(int width, int height, std::string* why);
    // A portrait 9:16 size that fits the main display.
    static void FittingSize(int& width, int& height);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Handles the waiting events.
    void PumpEvents();
    // Draws the frame, the overlay line over it when not empty, and shows it.
    void Present(const std::string& overlay = {});

private:
    GameWindow();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
