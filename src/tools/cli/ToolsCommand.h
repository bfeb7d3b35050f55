#pragma once
// petalpaint-tools: runs an authoring tool's component in its scene, headless, and writes what it
// shows. Exit status 0 done, 1 a level refused by `level validate` or a failed write, 2 bad input.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Tools {

// Draws the current frame offscreen at a size and writes it as a PNG; false, with the reason, when it
// cannot. The program installs the window library's drawing; without it `wineffect` cannot draw.
using FrameWriter = std::function<bool(const std::filesystem::path& file, int width, int height, std::string* error)>;
void SetFrameWriter(FrameWriter writer);

// `args` without the program name.
int RunToolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Tools
