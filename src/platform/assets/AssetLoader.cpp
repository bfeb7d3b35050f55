/*
 * Maps string keys to template paths and loads templates through them one frame later, counting
 * the requests per key.
 */
#include "platform/assets/AssetLoader.h"

#include <map>

#include "platform/async/Awaitables.h"
#include "platform/core/StaticResets.h"

namespace engine {

namespace {
std::map<std::string, std::string> g_keys;
std::map<std::string, int> g_loads;
}  // namespace

void AssetLoader::RegisterKey(const std::string& key, const std::string& templatePath) { g_keys[key] = templatePath; }

Task<const Template*> AssetLoader::LoadTemplateAsync(std::string key) {
    // Counted before the wait and before the lookup, so requests for unregistered keys count too.
    ++g_loads[key];
    co_await NextFrame();
    // Looked up after the wait, so a key registered in the meantime is found; an unknown one gives
    // null.
    auto it = g_keys.find(key);
    co_return it == g_keys.end() ? nullptr : Resources::LoadTemplate(it->second);
}

int AssetLoader::LoadCount(const std::string& key) {
    auto it = g_loads.find(key);
    return it == g_loads.end() ? 0 : it->second;
}

void AssetLoader::Clear() {
    g_keys.clear();
    g_loads.clear();
}

namespace {
// Hands Clear to the static resets, so keys and counts do not outlive a reset of that stage.
const StaticReset AssetLoaderReset("AssetLoader", ResetStage::Process, &AssetLoader::Clear);
}  // namespace

}  // namespace engine
