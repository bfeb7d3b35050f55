#pragma once
// The level set's pictures, in level order.
#include <vector>

#include "tools/levelgen/Canvas.h"

namespace LevelGen {

struct PictureDrawing {
    const char* name;
    Canvas (*draw)();
};

const std::vector<PictureDrawing>& Pictures();

}  // namespace LevelGen
