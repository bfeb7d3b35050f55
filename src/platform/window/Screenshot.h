#pragma once
// Frames drawn without a display, into pixels in memory, so a screenshot works headless, on any
// machine, and gives the same pixels for the same world.
//
//   Offscreen off(1080, 1920);
//   const FrameImage& frame = off.Capture();        // the screen is that size while it draws
//   std::string error;
//   Screenshot::Save("shot.png", 1080, 1920, &error);
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/window/FrameDrawer.h"

namespace engine {

// RGBA bytes, the top row first.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // The pixel at screen point (x, y): pixels from the lower-left, as the engine counts them.
    Color32 AtScreen(int x, int y) const;
};

class Offscreen {
public:
    // A side outside 1..8192 is an ArgumentException. Letterboxed, the game's 9:16 stage is drawn
    // whole in the middle of the frame with black bars around it (StageIn); else the whole frame.
    Offscreen(int width, int height, bool letterbox = false);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    // Draws the world at this size (the screen is resized for the draw and put back after) and
    // reads the pixels back; every pixel drawn again when fromScratch.
    const FrameImage& Capture(bool fromScratch = false);
    // Only the drawing, nothing read back; only what changed since the last draw unless fromScratch.
    void Draw(bool fromScratch = false);
    const FrameImage& Last() const { return image_; }
    // Off: every draw walks the scenes, even when nothing changed (FrameDrawer::SetKeepsList).
    void SetKeepsList(bool keeps);
    bool KeptList() const;
    int KeptCanvases() const;
    int KeptObjects() const;
    const FrameDrawer::Cost& LastCost() const;
    bool IsLetterboxed() const { return letterbox_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameImage image_;
    bool letterbox_ = false;
};

class Screenshot {
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 1920;
    // Draws the current frame offscreen and writes it as a PNG; false, with the reason in
    // error, when it cannot be drawn or written. The game's frames are letterboxed around its 9:16
    // stage; the authoring tools' views, which are not the phone's screen, fill the whole frame.
    static bool Save(const std::filesystem::path& path, int width, int height, std::string* error = nullptr,
                     bool letterbox = true);
    // Frees the offscreen surface kept between screenshots.
    static void Release();
};

}  // namespace engine
