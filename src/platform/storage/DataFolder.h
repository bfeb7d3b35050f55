#pragma once
// Where the player's files live: saves, preferences and the local SDK files.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class DataFolder {
public:
    // The folder in use: the one set, else Default().
    static std::filesystem::path Path();
    // The launcher sets the folder given on its command line; an empty value goes back to Default().
    static void SetPath(std::optional<std::filesystem::path> folder);
    // $XDG_DATA_HOME/petalpaint, else ~/.local/share/petalpaint, else ./petalpaint-data.
    static std::filesystem::path Default();

    // Takes the folder for this process alone (a lock on its file ".lock", held until the
    // process ends), so that two runs never write over each other's progress. False with the
    // reason when another process holds it or the lock cannot be taken.
    static bool Lock(const std::filesystem::path& folder, std::string& reason);
};

}  // namespace engine
