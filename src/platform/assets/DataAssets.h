#pragma once
// The game's JSON data assets, read by resource path ("Containers/DefinitionContainer") from
// the Resources folder of the content directory.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class DataAssets {
public:
    // The Resources folder in use: the one set, else $PETALPAINT_RESOURCES when set, else the
    // installed content beside the binary (<bin>/../share/petalpaint), else the source tree's.
    static std::filesystem::path Root();
    // Tests point this at their own content; an empty value goes back to the shipped content.
    static void SetRoot(std::optional<std::filesystem::path> root);

    // The text of <root>/<path>.json; nothing when there is no such asset or the path leaves
    // the root (absolute, "..", empty parts).
    static std::optional<std::string> LoadText(const std::string& path);
    static bool IsValidPath(const std::string& path);
    // The resource paths of the assets in the folder and its subfolders, sorted; at most
    // maxAssets of them (the first in order).
    static std::vector<std::string> ListFolder(const std::string& folder, std::size_t maxAssets = 256);
};

}  // namespace engine
