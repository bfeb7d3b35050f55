// The authoring tools: petalpaint-tools COMMAND [OPTIONS]; petalpaint-tools --help lists the commands.
#include <iostream>
#include <string>
#include <vector>

#include "startup/AuthoringHooks.h"
#include "tools/cli/ToolsCommand.h"

int main(int argc, char** argv) {
    startup::InstallAuthoringHooks();
    return Tools::RunToolsCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
