/*
 * Takes scenes from registration through loading to unloading, with all state in one World that
 * the static methods share. A queued load waits until ProcessLoads reaches it, then takes the same
 * path as a direct one: LoadScene checks the name, MakeScene creates the scene and runs its
 * builder, and the loaded signal follows. The scene of kept objects lies outside the list of
 * loaded scenes, so unloading and single loads pass it by.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <deque>

#include "platform/core/DrawChanges.h"
#include "platform/core/Exceptions.h"
#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"
#include "platform/loop/Time.h"

namespace engine {

namespace {
struct RegisteredScene {
    std::string name;
    SceneBuilder builder;
};
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    AsyncOperation operation;
};
// Owns the scenes, in load order; active only borrows a pointer, so it has to be moved on when its
// scene goes.
struct World {
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    std::unique_ptr<Scene> kept;
    std::vector<RegisteredScene> registry;  // position = build index
    std::deque<PendingLoad> loads;
    Signal<Scene&, LoadSceneMode> loaded;
};
// Built on the first call, so code that runs during static initialisation can use it whatever the
// order of the source files.
World& TheWorld() {
    static World world;
    return world;
}
const RegisteredScene& Registered(const std::string& name) {
    for (const auto& r : TheWorld().registry)
        if (r.name == name) return r;
    throw ArgumentException("Scene '" + name +
                            "' couldn't be loaded because it has not been added to the build settings");
}

Scene& MakeScene(const std::string& name, LoadSceneMode mode) {
    World& w = TheWorld();
    int index = SceneManager::BuildIndexOf(name);
    // Held as a copy because registering a scene can reallocate the registry, which would leave a
    // reference dangling while the builder runs.
    SceneBuilder builder = Registered(name).builder;  // a builder may register scenes
    // The old scenes go, newest first, before the new one exists, so a single load never has both
    // in the list.
    if (mode == LoadSceneMode::Single) {
        while (!w.scenes.empty()) SceneManager::UnloadScene(*w.scenes.back());
    }
    // An additive scene still becomes active when there is no active scene, by the rule in
    // CreateScene.
    Scene& scene = SceneManager::CreateScene(name, index, mode == LoadSceneMode::Single);
    if (builder) builder(scene);
    return scene;
}
}  // namespace

int SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    auto& registry = TheWorld().registry;
    for (size_t i = 0; i < registry.size(); ++i)
        if (registry[i].name == name) {
            // Replaced in place so that other indices hold: with A at 0 and B at 1, registering A
            // again returns 0 and B stays 1.
            registry[i].builder = std::move(builder);
            return static_cast<int>(i);
        }
    registry.push_back({name, std::move(builder)});
    return static_cast<int>(registry.size() - 1);
}

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(TheWorld().registry.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& registry = TheWorld().registry;
    for (size_t i = 0; i < registry.size(); ++i)
        if (registry[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::SceneNameAt(int buildIndex) {
    const auto& registry = TheWorld().registry;
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= registry.size()) return {};
    return registry[static_cast<size_t>(buildIndex)].name;
}

void SceneManager::ClearRegisteredScenes() { TheWorld().registry.clear(); }

Scene& SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    Registered(name);
    Scene& scene = MakeScene(name, mode);
    if (mode == LoadSceneMode::Single) Time::MarkLevelLoaded();
    // Comes after the builder, so handlers see the filled scene; if the builder throws, this is
    // not reached.
    TheWorld().loaded.Invoke(scene, mode);
    return scene;
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // Checked here so that an unknown name throws to the caller; thrown later in ProcessLoads it
    // would only be logged.
    Registered(name);
    AsyncOperation operation;
    TheWorld().loads.push_back({name, mode, operation});
    return operation;
}

Signal<Scene&, LoadSceneMode>& SceneManager::SceneLoaded() { return TheWorld().loaded; }

// Runs at most one load a call, so three waiting loads need three calls. A held-back load at the
// front also holds up those behind it.
void SceneManager::ProcessLoads() {
    World& w = TheWorld();
    if (w.loads.empty()) return;
    if (!w.loads.front().operation.AllowSceneActivation()) {
        w.loads.front().operation.SetProgress(0.9f);
        return;
    }
    // Taken off the queue before it runs, so a builder or handler that asks for another load adds
    // to a queue without this one.
    PendingLoad load = std::move(w.loads.front());
    w.loads.pop_front();
    try {
        LoadScene(load.name, load.mode);
    } catch (const std::exception& e) {
        // The waiting code must not wait for ever on a scene whose builder failed.
        Console::LogError("Loading the scene '" + load.name + "' failed");
        Console::LogException(e);
    }
    // Reached after a caught failure too, so a done operation does not prove that the scene was
    // built.
    load.operation.Finish();
}

Scene& SceneManager::GetActiveScene() {
    World& w = TheWorld();
    if (w.active == nullptr) {
        // The untitled scene joins the ordinary list, so the next single load unloads it like the
        // others.
        w.scenes.push_back(std::make_unique<Scene>("", -1));
        w.active = w.scenes.back().get();
    }
    return *w.active;
}

void SceneManager::SetActiveScene(Scene& scene) { TheWorld().active = &scene; }

Scene& SceneManager::CreateScene(const std::string& name, int buildIndex, bool makeActive) {
    World& w = TheWorld();
    w.scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    DrawChanges::BumpEverything();
    Scene& s = *w.scenes.back();
    if (makeActive || w.active == nullptr) w.active = &s;
    return s;
}

void SceneManager::UnloadScene(Scene& scene) {
    World& w = TheWorld();
    auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](const auto& s) { return s.get() == &scene; });
    // A scene outside the list, the kept one included, is left untouched.
    if (it == w.scenes.end()) return;
    scene.DestroyAll();
    // Keeps the Scene alive until the function returns, so the reference stays valid after its
    // list entry is erased.
    std::unique_ptr<Scene> owned = std::move(*it);
    w.scenes.erase(it);
    DrawChanges::BumpEverything();
    // Falls back to the oldest scene left: with A, B and C loaded and B active, unloading B makes
    // A active.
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

void SceneManager::LoadedScenesInto(std::vector<const Scene*>& out, size_t more) {
    const auto& scenes = TheWorld().scenes;
    // With three scenes and more = 1, an empty list gets room for four, so the caller's own
    // push_back needs no new allocation.
    out.reserve(out.size() + scenes.size() + more);
    for (const auto& s : scenes) out.push_back(s.get());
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
    DrawChanges::BumpEverything();
    w.active = nullptr;
    // Waiting loads are dropped without Finish, so their operations never report done.
    w.loads.clear();
    w.loaded.RemoveAll();
    if (w.kept) w.kept->DestroyAll();
    w.kept.reset();
    Object::ProcessPendingDestroys();
}

namespace {
// The registry is cleared here and not in ResetAll, so calling ResetAll alone leaves the
// registered scenes loadable.
const StaticReset SceneManagerReset("SceneManager", ResetStage::Scenes, [] {
    SceneManager::ResetAll();
    SceneManager::ClearRegisteredScenes();
});
}  // namespace

}  // namespace engine
