#pragma once
// Where the authoring tools write: only the paths the user gave, and never over a file unless told.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

namespace Tools {

class OutputException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

// Refuses (OutputException) a path that is a folder, or an existing file without `force`.
void CheckOutput(const std::filesystem::path& file, bool force);
// CheckOutput, then the bytes written; OutputException with the reason when they cannot be.
void WriteOutput(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, bool force);
void WriteOutput(const std::filesystem::path& file, const std::string& text, bool force);
// A folder for numbered outputs: made when missing; a file in the way is refused.
void PrepareFolder(const std::filesystem::path& folder);

}  // namespace Tools
