// The authoring tools: petalpaint-tools COMMAND [OPTIONS]; petalpaint-tools --help lists the commands.
#include <iostream>
#include <string>
#include <vector>

#include "platform/window/Screenshot.h"
#include "startup/AuthoringHooks.h"
#include "tools/cli/ToolsCommand.h"

// Installs the hooks and the frame writer before RunToolsCommand gets the arguments, without the
// program name, so both are in place for any command; its result becomes the exit code.
int main(int argc, char** argv) {
    startup::InstallAuthoringHooks();
    Tools::SetFrameWriter([](const std::filesystem::path& file, int width, int height, std::string* error) {
        return engine::Screenshot::Save(file, width, height, error, false);
    });
    return Tools::RunToolsCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
