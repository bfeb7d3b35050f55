#include "platform/scene/SceneManager.h"

#include <algorithm>

namespace engine {

namespace {
struct World {
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    std::unique_ptr<Scene> kept;
};
World& TheWorld() {
    static World world;
    return world;
}
}  // namespace

Scene& SceneManager::GetActiveScene() {
    World& w = TheWorld();
    if (w.active == nullptr) {
        w.scenes.push_back(std::make_unique<Scene>("", -1));
        w.active = w.scenes.back().get();
    }
    return *w.active;
}

void SceneManager::SetActiveScene(Scene& scene) { TheWorld().active = &scene; }

Scene& SceneManager::CreateScene(const std::string& name, int buildIndex, bool makeActive) {
    World& w = TheWorld();
    w.scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene& s = *w.scenes.back();
    if (makeActive || w.active == nullptr) w.active = &s;
    return s;
}

void SceneManager::UnloadScene(Scene& scene) {
    World& w = TheWorld();
    auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == w.scenes.end()) return;
    scene.DestroyAll();
    std::unique_ptr<Scene> owned = std::move(*it);
    w.scenes.erase(it);
    if (w.active == &scene) w.active = w.scenes.empty() ? nullptr : w.scenes.front().get();
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : TheWorld().scenes)
        if (s->Name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : TheWorld().scenes) out.push_back(s.get());
    return out;
}

Scene& SceneManager::DontDestroyOnLoadScene() {
    World& w = TheWorld();
    if (!w.kept) w.kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return *w.kept;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || object->IsDestroyed()) return;
    // Only a root can be kept; a child is kept by keeping its root.
    GameObject* root = object;
    while (root->Parent() != nullptr) root = root->Parent();
    Scene& kept = DontDestroyOnLoadScene();
    if (root->GetScene() == &kept) return;
    root->SetParent(nullptr);
    MoveRootToScene(root, kept);
}

void SceneManager::MoveRootToScene(GameObject* root, Scene& target) {
    if (root == nullptr || root->Parent() != nullptr || root->IsDestroyed()) return;
    Scene* from = root->GetScene();
    if (from == nullptr || from == &target) return;
    target.AddRoot(from->TakeRoot(root));
}

void SceneManager::ResetAll() {
    World& w = TheWorld();
    while (!w.scenes.empty()) {
        w.scenes.back()->DestroyAll();
        w.scenes.pop_back();
    }
    w.active = nullptr;
    if (w.kept) w.kept->DestroyAll();
    w.kept.reset();
    Object::ProcessPendingDestroys();
}

}  // namespace engine
