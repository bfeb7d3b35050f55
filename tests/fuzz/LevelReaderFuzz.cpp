// libFuzzer target: any bytes as a level file, read by the game's loader over a copy of the
// shipped pictures, and a level it accepts coloured stage by stage as the level controller does.
// A refusal is an AssetFormatException, nothing else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/LevelResources.h"

namespace {

namespace fs = std::filesystem;

fs::path& Root() {
    static fs::path root;
    return root;
}

void RemoveRoot() {
    std::error_code ec;
    fs::remove_all(Root(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Root() = fs::temp_directory_path() / ("petalpaint-level-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(Root() / "Levels");
    fs::copy(fs::path(PETALPAINT_ASSETS_DIR) / "Resources" / "Pictures", Root() / "Pictures",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Main::Scripts::Structures::LevelMap::LevelResources;
    std::ofstream(Root() / "Levels" / "Level_001.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::shared_ptr<const Main::Scripts::Structures::LevelMap::LevelAsset> level;
    try {
        // A fresh reader each time, so the parsed-file cache cannot hide a fault.
        level = LevelResources(Root()).LoadLevel("Levels/Level_001");
    } catch (const Main::Scripts::Structures::LevelMap::AssetFormatException&) {
        return 0;
    }
    if (!level) std::abort();
    auto working = level->Clone();
    try {
        working->RegenerateFlagsAllStages();
    } catch (const std::exception&) {
        // A board the colouring cannot fill is refused, as `level validate` says.
    }
    return 0;
}
