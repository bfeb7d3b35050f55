#pragma once
// Draws what the loaded scenes hold, the way the engine does: first the world renderers through
// each enabled camera (sprites, tile maps, meshes, painted textures, particles, world texts),
// nearest last, then every root canvas by sort order, its graphics in hierarchy order (images
// with colour and alpha, canvas-group alpha, texts with size, alignment, colour and rich-text
// colour tags). The screen is Screen::Width x Screen::Height; the renderer's output must match.
//
//   FrameDrawer drawer(sdlRenderer);
//   drawer.Draw();                      // then present or read the pixels back
#include <memory>
#include <string>

struct SDL_Renderer;

namespace engine {

class FrameDrawer {
public:
    explicit FrameDrawer(SDL_Renderer* renderer);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    void Draw();
    // A line of text in the top-left corner, over everything (the frame time).
    void DrawOverlay(const std::string& text);
    // Whether texts can be drawn: the font was found.
    bool HasFont() const;

    // The font the texts use, from the Debian package fonts-dejavu-core.
    static constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
