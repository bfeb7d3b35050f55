#pragma once
// Loads each asset key at most once per run; requests for a key share its one load.
#include <map>
#include <memory>
#include <string>

#include "framework/resources/ResourceAsset.h"
#include "platform/async/Task.h"
#include "platform/scene/Resources.h"

namespace Kestro::AssetKey {

class AssetKeyHelper {
public:
    // The key's template, loaded by the asset loader on the first request; later ones wait for that load.
    // A key that finds nothing gives null for the rest of the run: a failed load is not tried again.
    // Main thread only.
    static engine::Task<const engine::Template*> LoadAsync(Kestro::Data::AssetKeyReference reference);
    // Forgets every handle, for tests.
    static void Clear();

private:
    struct Handle {
        bool done = false;
        const engine::Template* result = nullptr;
    };
    static std::map<std::string, std::shared_ptr<Handle>>& _handles();
};

}  // namespace Kestro::AssetKey
