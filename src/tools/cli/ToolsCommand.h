#pragma once
// petalpaint-tools: runs an authoring tool's component in its scene, headless, and writes what it
// shows. Exit status 0 done, 1 a level refused by `level validate` or a failed write, 2 bad input.
#include <ostream>
#include <string>
#include <vector>

namespace Tools {

// `args` without the program name.
int RunToolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Tools
