#pragma once
// Stand-in for the asset loader that resolves content by key, asynchronously: a key names a
// template path, and a load completes in a later frame.
#include <string>

#include "platform/async/Task.h"
#include "platform/scene/Resources.h"

namespace engine {

class AssetLoader {
public:
    static void RegisterKey(const std::string& key, const std::string& templatePath);
    // The template the key names, one frame later; nothing for an unknown key.
    static Task<const Template*> LoadTemplateAsync(std::string key);
    // How many loads were started for the key (tests).
    static int LoadCount(const std::string& key);
    static void Clear();
};

}  // namespace engine
