#pragma once
// A grid of screenshots, each shrunk into a cell of the same size with its label under it, for
// looking at every screen at once.
#include <string>
#include <vector>

#include "platform/render/Png.h"

namespace Tools {

struct SheetShot {
    std::string label;
    engine::PngImage image;
};

struct SheetLayout {
    int columns = 8;
    int cellWidth = 216;  // a cell is 16:9 upright; a shot keeps its own shape inside it
};

inline constexpr int MaxSheetShots = 512;
inline constexpr int MaxSheetSide = 8192;

// Throws engine::ArgumentException when there are no shots or more than MaxSheetShots, or when
// the sheet would be wider or taller than MaxSheetSide.
engine::PngImage MakeContactSheet(const std::vector<SheetShot>& shots, const SheetLayout& layout);

// The labels' letters: capitals, digits and "-_.x/:@()"; others show as a blank; '\n' starts a
// line. Scale 1 is 6 x 8 a letter. A label gets two lines under its cell.
void DrawLabel(engine::PngImage& image, int x, int y, const std::string& text, int scale);

}  // namespace Tools
