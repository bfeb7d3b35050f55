#pragma once
// Draws what the loaded scenes hold, the way the engine does: first the world renderers through
// each enabled camera (sprites, tile maps, meshes, painted textures, particles, world texts),
// nearest last, then every root canvas by sort order, its graphics in hierarchy order (images
// simple, sliced, tiled or filled, raw textures, with colour and canvas-group alpha, clipped by
// rect masks, holes cut by unmasks; texts with size, alignment, colour and rich-text colour
// tags). The target is Screen::Width x Screen::Height pixels, drawn tile by tile, and of a
// kept target only the tiles whose copies changed.
//
//   FrameDrawer drawer;
//   drawer.Draw(target);                // then show or read the pixels; keep them for the next
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

namespace raster {
struct Target;
}

class FrameDrawer {
public:
    // Tiles are shared out among `workers` threads besides the drawing one (a few, by the
    // machine's cores, when negative); the pixels are the same whatever the number.
    explicit FrameDrawer(int workers = -1);
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Draws the frame, with an overlay line of text in the top-left corner over everything (the
    // frame time). Drawing into the pixels of the last frame again, only what changed is drawn
    // again, unless fromScratch.
    void Draw(const raster::Target& target, const std::string& overlay = {}, bool fromScratch = false);
    // A frame in which nothing drawn changed keeps the last list of copies, and a root canvas in
    // whose trees nothing changed its copies (on by default); off, every frame walks the scenes,
    // for checks that compare the two ways.
    void SetKeepsList(bool keeps);
    // Whether the last frame kept the list of the one before; else, how many root canvases kept
    // their copies (nothing in their trees changed).
    bool KeptList() const;
    int KeptCanvases() const;
    // How many objects of the world the last frame drew as they were, through all cameras.
    int KeptObjects() const;
    // Where the last frame's time went, for the benchmarks: making its list of copies (walking
    // the scenes, texts and art made to size; of it the world's and the canvases' walks), the
    // turned copies, and drawing the tiles.
    struct Cost {
        double listMs = 0.0, worldMs = 0.0, canvasesMs = 0.0, turnedMs = 0.0, tilesMs = 0.0;
        size_t copies = 0, tilesDrawn = 0;
        size_t keptParts = 0;  // objects of canvases walked again taken as the last walk drew them
    };
    const Cost& LastCost() const;
    // Whether texts can be drawn: the font was found.
    bool HasFont() const;
    static unsigned DefaultWorkers();

    // The font the texts use, from the Debian package fonts-dejavu-core.
    static constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
