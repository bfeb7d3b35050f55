/*
 * Resolves the folder for the player's files from one process-wide override or, while none is set,
 * from the environment, and takes an advisory lock inside a given folder. Path works the default
 * out afresh on each call and caches nothing. The override has no mutex, so SetPath must not
 * overlap with Path on another thread.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
std::optional<std::filesystem::path> g_folder;
}

std::filesystem::path DataFolder::Path() { return g_folder ? *g_folder : Default(); }

void DataFolder::SetPath(std::optional<std::filesystem::path> folder) {
    if (folder && folder->empty()) folder.reset();
    g_folder = std::move(folder);
}

bool DataFolder::Lock(const std::filesystem::path& folder, std::string& reason) {
    const std::filesystem::path file = folder / ".lock";
    // O_CREAT makes the lock file but not the folder, which has to exist already.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close, which may change errno.
        const int error = errno;
        ::close(fd);
        reason = error == EWOULDBLOCK ? "another petalpaint is using it"
                                      : std::string("cannot lock it: ") + std::strerror(error);
        return false;
    }
    // The descriptor stays open: the lock goes with the process.
    return true;
}

std::filesystem::path DataFolder::Default() {
    // Only an absolute value counts: with XDG_DATA_HOME=data the first test fails and HOME is
    // tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "petalpaint";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".local" / "share" / "petalpaint";
    return std::filesystem::current_path() / "petalpaint-data";
}

}  // namespace engine
