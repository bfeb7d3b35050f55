/*
 * Locates the content folder and reads JSON text and folder listings from it by resource path.
 * Root is worked out on each call, so an override takes effect at the next read, while the shipped
 * location is probed once and kept. LoadText and ListFolder pass their argument through
 * IsValidPath before joining it to the root, and report a missing asset or folder as an empty
 * result.
 */
#include "platform/assets/DataAssets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/StaticResets.h"

namespace engine {

namespace {
std::optional<std::filesystem::path> g_root;

// An installed game's content sits at a fixed place from its binary; a build runs over the source tree's.
const std::filesystem::path& ShippedRoot() {
    static const std::filesystem::path root = [] {
        std::error_code ec;
        const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
        // An unreadable link or a missing installed folder falls through to the source tree's
        // path, which is returned without a check that it exists.
        if (!ec) {
            const auto installed = binary.parent_path() / PETALPAINT_CONTENT_FROM_BIN / "Resources";
            if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
        }
        return std::filesystem::path(PETALPAINT_ASSETS_DIR) / "Resources";
    }();
    return root;
}
}  // namespace

std::filesystem::path DataAssets::Root() {
    if (g_root) return *g_root;
    // A copy of the content to try out (a changed level) without rebuilding.
    if (const char* env = std::getenv("PETALPAINT_RESOURCES"); env != nullptr && *env != '\0')
        return std::filesystem::path(env);
    return ShippedRoot();
}

void DataAssets::SetRoot(std::optional<std::filesystem::path> root) {
    // An empty path counts as no override; kept as a root, it would make assets resolve against
    // the working directory.
    if (root && root->empty()) root.reset();
    g_root = std::move(root);
}

namespace {
const StaticReset DataAssetsReset("DataAssets", ResetStage::Process, [] { DataAssets::SetRoot(std::nullopt); });
}  // namespace

bool DataAssets::IsValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The bound includes size() so the last part is checked too: for "a/b" the parts start at 0
    // and 2, then start becomes 4, past the size of 3, and the loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> DataAssets::LoadText(const std::string& path) {
    if (!IsValidPath(path)) return std::nullopt;
    // The extension is appended, not replaced, so a dot in the name survives: "v1.2" reads
    // "v1.2.json".
    std::filesystem::path file = Root() / (path + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> DataAssets::ListFolder(const std::string& folder, std::size_t maxAssets) {
    std::vector<std::string> paths;
    if (!IsValidPath(folder)) return paths;
    const std::filesystem::path base = Root() / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) return paths;
    // Links are not followed, so the walk stays inside the content folder.
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // Relative to the root and not to the folder, so that each result can be handed straight
        // to LoadText.
        std::filesystem::path relative = std::filesystem::relative(it->path(), Root(), ec);
        if (ec) break;
        std::string path = relative.replace_extension().generic_string();
        if (IsValidPath(path)) paths.push_back(path);
        if (paths.size() >= 4 * maxAssets) break;
    }
    std::sort(paths.begin(), paths.end());
    if (paths.size() > maxAssets) paths.resize(maxAssets);
    return paths;
}

}  // namespace engine
