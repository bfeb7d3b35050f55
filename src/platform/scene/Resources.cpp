/*
 * Holds templates by path in one process-wide store and builds objects from them. RegisterTemplate
 * fills the store, LoadTemplate hands out a pointer the store still owns, and Instantiate runs the
 * template's builder on a new inactive root. Replacing a path's template or calling Clear destroys
 * the old one, so pointers to it end there.
 */
#include "platform/scene/Resources.h"

#include <memory>
#include <unordered_map>

#include "platform/core/StaticResets.h"
#include "platform/scene/SceneManager.h"

namespace engine {

namespace {
struct Store {
    std::unordered_map<std::string, std::unique_ptr<Template>> templates;
    int unloadRequests = 0;
};
// Made on first use, so it exists even when a static initialiser elsewhere registers a template.
Store& TheStore() {
    static Store store;
    return store;
}

std::string LastPart(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// The base is initialised first, so LastPart reads the path before it is moved from.
Template::Template(std::string path, TemplateBuilder builder, bool active)
    : Object(LastPart(path)), path_(std::move(path)), builder_(std::move(builder)), active_(active) {}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder, bool active) {
    TheStore().templates[path] = std::make_unique<Template>(path, std::move(builder), active);
}

const Template* Resources::LoadTemplate(const std::string& path) {
    auto& templates = TheStore().templates;
    auto it = templates.find(path);
    return it == templates.end() ? nullptr : it->second.get();
}

AsyncOperation Resources::UnloadUnusedAssets() {
    ++TheStore().unloadRequests;
    return AsyncOperation::Done();
}

int Resources::UnloadUnusedAssetsRequests() { return TheStore().unloadRequests; }

void Resources::Clear() {
    TheStore().templates.clear();
    TheStore().unloadRequests = 0;
}

namespace {
const StaticReset ResourcesReset("Resources", ResetStage::Run, &Resources::Clear);
}  // namespace

GameObject* Instantiate(const Template& source, GameObject* parent) {
    Ref<GameObject> root = GameObject::Create(source.Name() + "(Clone)");
    root->SetActive(false);
    if (parent != nullptr) root->SetParent(parent);
    // Copy the builder: it may register templates, this one included.
    TemplateBuilder builder = source.Builder();
    if (builder) builder(*root);
    // The root is tested again after the builder, which may have destroyed it.
    if (source.Active() && root) root->SetActive(true);
    return root.Get();
}

}  // namespace engine
