/*
 * Replaces files through a temporary in the same folder, so a reader of the path finds either the
 * old bytes or the new ones. WriteFileAtomically sorts out the target first: a path without a file
 * name or naming a folder is refused, something neither file nor folder is written in place, and
 * the rest goes through temporary, fsync, close and rename. CheckFileWritable makes the same first
 * checks but then walks up to a folder that exists, since it creates none. Both report through
 * Fail, which fills the optional error text.
 */
#include "platform/storage/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/LogSafe.h"

namespace engine {

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + LogSafe(path.string(), 240) + ": " + std::strerror(error);
}

// Gives false so that a caller can report and leave in one statement; with a null error the reason
// is dropped.
bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// Every byte, through short writes and interruptions.
bool WriteAll(int fd, std::span<const unsigned char> bytes) {
    // If write takes 4 of 10 bytes, the next call starts at byte 4 with 6 left. An empty span
    // succeeds without a call.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of zero sets no errno, yet callers read errno after a false result, so one is
        // supplied.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Unique within the process and across processes writing the same folder.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    // In process 41 the first two temporaries for a.txt are .a.txt.tmp-41-0 and .a.txt.tmp-41-1.
    // They share the target's folder because rename cannot cross file systems.
    static std::atomic<unsigned> counter{0};
    auto name = path.filename().string();
    name = "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return path.parent_path() / name;
}

bool IsDevice(const std::filesystem::path& path) {
    // stat follows links, so a link to a device counts as one. It fails on a missing path, which
    // gives false and sends a new file down the temporary route.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool WriteInPlace(const std::filesystem::path& path, std::span<const unsigned char> bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Fail(error, Reason("cannot open", path, errno));
    const bool written = WriteAll(fd, bytes);
    // Saved because close may overwrite errno; it means something only when written is false.
    const int writeError = errno;
    if (::close(fd) != 0 && written) return Fail(error, Reason("cannot write", path, errno));
    if (!written) return Fail(error, Reason("cannot write", path, writeError));
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const unsigned char> bytes, std::string* error) {
    if (path.empty() || !path.has_filename())
        return Fail(error, "cannot write \"" + LogSafe(path.string(), 240) + "\": no file name");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return Fail(error, "cannot write " + LogSafe(path.string(), 240) + ": a folder");
    if (IsDevice(path)) return WriteInPlace(path, bytes, error);
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return Fail(error, "cannot make the folder of " + LogSafe(path.string(), 240) + ": " + ec.message());
    }
    const auto temp = TemporaryBeside(path);
    // O_EXCL fails on a name already taken instead of writing into that file. The mode 0666 is
    // narrowed by the umask, and the renamed file keeps it rather than the mode of the file it
    // replaces.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, Reason("cannot write", path, errno) + " (no temporary beside it)");
    int fault = 0;
    // fault keeps the first error. The fsync comes before the rename, so the final name is not
    // given to bytes that have yet to reach the disk.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) fault = errno;
    if (::close(fd) != 0 && fault == 0) fault = errno;
    // Runs only when every earlier step worked; otherwise the temporary is removed below and the
    // old file is not touched.
    if (fault == 0 && ::rename(temp.c_str(), path.c_str()) != 0) fault = errno;
    if (fault != 0) {
        ::unlink(temp.c_str());
        return Fail(error, Reason("cannot write", path, fault));
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteFileAtomically(
        path, std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size()), error);
}

bool CheckFileWritable(const std::filesystem::path& path, std::string* error) {
    if (path.empty() || !path.has_filename())
        return Fail(error, "cannot write \"" + LogSafe(path.string(), 240) + "\": no file name");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return Fail(error, "cannot write " + LogSafe(path.string(), 240) + ": a folder");
    if (IsDevice(path)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return Fail(error, Reason("cannot open", path, errno));
        ::close(fd);
        return true;
    }
    // Nothing is made yet: the probe goes into the nearest folder that is there.
    auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // For /data/new/x.txt with only /data present, folder goes from /data/new to /data. The root
    // is its own parent, so the last test ends the walk there.
    while (!std::filesystem::exists(folder, ec) && folder.has_parent_path() && folder.parent_path() != folder)
        folder = folder.parent_path();
    // The walk also stops at a plain file standing where a folder is needed, and that is refused
    // here.
    if (!std::filesystem::is_directory(folder, ec))
        return Fail(error, "cannot write " + LogSafe(path.string(), 240) + ": " + LogSafe(folder.string(), 240) +
                               " is not a folder");
    const auto probe = TemporaryBeside(folder / path.filename());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(error, Reason("cannot write", path, errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace engine
