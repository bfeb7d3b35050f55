#pragma once
// Runs the built launcher with arguments and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

struct LaunchResult {
    int status = -1;
    std::string output;
};

inline std::string LauncherPath() { return std::string(PETALPAINT_BINARY_DIR) + "/petalpaint"; }

// A shell command line; standard error is folded into standard output.
inline LaunchResult RunCommand(std::string command) {
    command += " 2>&1";
    LaunchResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

inline LaunchResult Launch(const std::vector<std::string>& args) {
    std::string command = LauncherPath();
    for (const auto& a : args) command += " '" + a + "'";
    return RunCommand(command);
}

}  // namespace testing_support
