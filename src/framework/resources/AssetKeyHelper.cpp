/*
 * Turns a resource reference into a template, through the asset loader when it names a key and
 * from the application's resources otherwise. The key route keeps one shared handle per key in a
 * static map: the first request creates it and runs the load, later ones wait for its done flag
 * and read its result. The path route stores nothing here.
 */
#include "framework/resources/AssetKeyHelper.h"

#include "framework/logging/QLogger.h"
#include "platform/assets/AssetLoader.h"
#include "platform/async/Awaitables.h"
#include "platform/core/StaticResets.h"

namespace Kestro::AssetKey {

std::map<std::string, std::shared_ptr<AssetKeyHelper::Handle>>& AssetKeyHelper::_handles() {
    static std::map<std::string, std::shared_ptr<Handle>> handles;
    return handles;
}

engine::Task<const engine::Template*> AssetKeyHelper::LoadAsync(Kestro::Data::AssetKeyReference reference) {
    const std::string key = reference.RuntimeKey;
    auto found = _handles().find(key);
    if (found == _handles().end()) {
        auto handle = std::make_shared<Handle>();
        // Stored before the load suspends, so a second request for the key meets this handle and
        // waits instead of loading again.
        _handles()[key] = handle;
        handle->result = co_await engine::AssetLoader::LoadTemplateAsync(key);
        handle->done = true;
        co_return handle->result;
    }
    std::shared_ptr<Handle> handle = found->second;
    if (!handle->done) {
        // Named first: see the note in Awaitables.cpp.
        auto wait = engine::WaitUntil([handle] { return handle->done; });
        co_await wait;
    }
    co_return handle->result;
}

void AssetKeyHelper::Clear() { _handles().clear(); }

namespace {
const engine::StaticReset AssetKeyHelperReset("AssetKeyHelper", engine::ResetStage::Process, &AssetKeyHelper::Clear);
}  // namespace

}  // namespace Kestro::AssetKey

namespace Kestro::Data {

engine::Task<const engine::Template*> ResourceAsset::LoadAsync() const {
    // Copied: the asset may not outlive the load.
    AssetKeyReference reference = AssetReference;
    std::string path = ResourcePath;
    // A named key decides alone: its result is returned even when null, and the path is tried only
    // for an empty key.
    if (reference.RuntimeKeyIsValid()) co_return co_await AssetKey::AssetKeyHelper::LoadAsync(reference);
    if (const engine::Template* found = engine::Resources::LoadTemplate(path)) co_return found;
    QLogger::LogError("[ResourceAsset] Load failed: " + path);
    co_return nullptr;
}

}  // namespace Kestro::Data
