#pragma once
// A reference to loadable content inside definitions: a key for the asset loader, or a path
// among the application's resources.
#include <cstdint>
#include <string>

#include "framework/serialization/MemberTable.h"
#include "platform/async/Task.h"

namespace engine {
class Template;
}

namespace Kestro::Data {

// What the asset loader resolves by key; valid when it names a key.
struct AssetKeyReference {
    std::string RuntimeKey;
    bool RuntimeKeyIsValid() const { return !RuntimeKey.empty(); }

    static const Json::MemberTable<AssetKeyReference>& JsonMembers() {
        static const auto table =
            Json::MemberTable<AssetKeyReference>().Field("RuntimeKey", &AssetKeyReference::RuntimeKey);
        return table;
    }
};

struct ResourceAsset {
    enum class AssetType : std::int32_t {
        PREFAB = 0,
        SOUND = 1,
        TEXTURE = 2,
        MATERIAL = 3,
        TEXT_ASSET = 4,
        AUDIO_CLIP = 5,
        RENDER_TEXTURE = 6,
    };

    // Descriptive only: loading does not depend on it.
    AssetType Type = AssetType::PREFAB;
    std::string ResourcePath;
    // Preferred over the path when it names a key.
    AssetKeyReference AssetReference;

    // The referenced template: by key when the reference names one, else by resource path;
    // nothing, with the error logged, when neither finds it.
    engine::Task<const engine::Template*> LoadAsync() const;

    static const Json::MemberTable<ResourceAsset>& JsonMembers() {
        static const auto table = Json::MemberTable<ResourceAsset>()
                                      .Field("Type", &ResourceAsset::Type)
                                      .Field("ResourcePath", &ResourceAsset::ResourcePath)
                                      .Field("AssetReference", &ResourceAsset::AssetReference);
        return table;
    }
};

}  // namespace Kestro::Data
