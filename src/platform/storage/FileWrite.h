#pragma once
// The one way the game and its tools write a file: the bytes go to a temporary beside it, are
// flushed, synced and closed with every step checked, and only then renamed over the old file,
// so a failed write leaves the old file as it was. A path that is not a regular file (a device
// such as /dev/full) cannot take a rename: it is written in place, every step still checked.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Folders are made as needed. False, with the reason (naming the file) in error, on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// Whether a file could be written there now (a probe created and removed in the nearest folder
// that is there, a device opened without being truncated); nothing is left made. False with the
// reason when not. For outputs checked at start rather than at the end of a long run.
bool CheckFileWritable(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
