#pragma once
// The game ships no image files: every sprite and mesh is painted here in code, once per path
// (and per tint for meshes), as a small RGBA image the drawing uploads and scales.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace engine::art {

// Straight-alpha RGBA bytes, the top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// How far in from each edge a sprite's corners reach, as a fraction of its side: what a sliced
// image keeps unstretched. Round art has none.
float SpriteBorder(const std::string& path);

// A sprite by its resource path; the kind is read from the path's words (a board tile, a tray
// slot, a background, a button, icons), anything else a plain rounded panel.
Image SpriteImage(const std::string& path);

// A mesh as seen from above: its footprint on its object's local X-Z plane (centre and size in
// world units) and the picture of it. What is painted in the tint follows the renderer's colour.
struct MeshShape {
    Vector2 centre;  // local (x, z)
    Vector2 size;    // local (x, z)
};
std::optional<MeshShape> FindMesh(const std::string& path);
Image MeshImage(const std::string& path, const std::optional<Color>& tint);

// A soft round dot: particles.
Image DotImage();

// Paints art made by `make` (one of the above) as `bands` bands of rows at once: run(n, job) calls
// job(0) ... job(n - 1), each once, on any threads, and returns when all are done. Every pixel is
// painted as in the whole picture, so the image is the same byte for byte.
Image InBands(const std::function<Image()>& make, int bands,
              const std::function<void(int, const std::function<void(int)>&)>& run);

}  // namespace engine::art
