#include "platform/storage/DataFolder.h"

#include <cstdlib>

namespace engine {

namespace {
std::optional<std::filesystem::path> g_folder;
}

std::filesystem::path DataFolder::Path() { return g_folder ? *g_folder : Default(); }

void DataFolder::SetPath(std::optional<std::filesystem::path> folder) {
    if (folder && folder->empty()) folder.reset();
    g_folder = std::move(folder);
}

std::filesystem::path DataFolder::Default() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "petalpaint";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / "petalpaint";
    return std::filesystem::current_path() / "petalpaint-data";
}

}  // namespace engine
