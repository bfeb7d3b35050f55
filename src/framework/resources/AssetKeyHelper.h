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
