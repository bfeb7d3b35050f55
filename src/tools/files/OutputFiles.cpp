/*
 * Writes tool output to disk and turns refusals and failures into OutputException. Both
 * WriteOutput overloads pass through CheckOutput before any bytes are written, and PrepareFolder
 * makes a destination folder.
 */
#include "tools/files/OutputFiles.h"

#include "platform/storage/FileWrite.h"

namespace Tools {

void CheckOutput(const std::filesystem::path& file, bool force) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Tested before `force`, which replaces files but never a folder.
    if (std::filesystem::is_directory(status)) throw OutputException(file.string() + " is a folder");
    if (std::filesystem::exists(status) && !force)
        throw OutputException(file.string() + " exists (--force writes over it)");
}

void WriteOutput(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, bool force) {
    CheckOutput(file, force);
    std::string error;
    if (!engine::WriteFileAtomically(file, bytes, &error)) throw OutputException(error);
}

void WriteOutput(const std::filesystem::path& file, const std::string& text, bool force) {
    // The characters go out byte for byte, with no terminator or newline conversion.
    WriteOutput(file, std::vector<std::uint8_t>(text.begin(), text.end()), force);
}

void PrepareFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
        throw OutputException(folder.string() + " is a file, not a folder");
    // Makes missing parents too; a folder already there is not an error. This call resets ec, so
    // the test below sees only its outcome.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw OutputException("cannot make the folder " + folder.string() + ": " + ec.message());
}

}  // namespace Tools
