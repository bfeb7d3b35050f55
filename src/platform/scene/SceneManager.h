#pragma once
// Loaded scenes, the active one, and the scene of objects kept across loads. Scenes are builder
// functions registered by name; each gets the next build index ("Bootstrap" 0, "Home" 1, ...).
//
//   SceneManager::RegisterScene("Game", [](Scene& s) { GameObject::Create("Board", &s); ... });
//   co_await SceneManager::LoadSceneAsync("Game");                 // inside a task
//   SceneManager::SceneLoaded().Add(...);                           // (Scene&, LoadSceneMode)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/LoadSceneMode.h"

namespace engine {

// Fills a freshly made scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers a scene under its name and returns its build index; registering a name again
    // replaces its builder and keeps its index.
    static int RegisterScene(const std::string& name, SceneBuilder builder);
    static int SceneCountInBuildSettings();
    // The build index of a registered scene, or -1.
    static int BuildIndexOf(const std::string& name);
    // The name of the scene at a build index; empty when there is none.
    static std::string SceneNameAt(int buildIndex);
    // Forgets every registered scene.
    static void ClearRegisteredScenes();

    // Loads at once: for the launcher's first scene and for tests, never for code that runs
    // inside a scene (a single load destroys the scenes it replaces on the spot). An unknown
    // name throws ArgumentException.
    static Scene& LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads in the frame loop's SceneLoading step: the scene is made in the first such step after
    // the call (progress 0.9 while its activation is held back, then built, made active for a
    // single load, announced, and the operation done). Loads run one after another, in the order
    // asked. An unknown name throws ArgumentException.
    static AsyncOperation LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Raised after a scene has been built, with the scene and the mode it was loaded in.
    static Signal<Scene&, LoadSceneMode>& SceneLoaded();
    // Advances the waiting loads; the frame loop calls it.
    static void ProcessLoads();

    // The active scene; an empty untitled one exists until a real scene loads.
    static Scene& GetActiveScene();
    static void SetActiveScene(Scene& scene);
    // Adds a new empty loaded scene; it becomes active when asked.
    static Scene& CreateScene(const std::string& name, int buildIndex, bool makeActive = true);
    // Destroys every object of the scene and drops it. The kept-objects scene cannot be unloaded.
    static void UnloadScene(Scene& scene);
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes in load order, without the kept-objects scene.
    static std::vector<Scene*> LoadedScenes();
    // The same, added to `out`, with room made for `more` after them: one allocation at most.
    static void LoadedScenesInto(std::vector<const Scene*>& out, size_t more = 0);
    static Scene& DontDestroyOnLoadScene();
    // Moves a root object into the scene of objects kept across loads.
    static void DontDestroyOnLoad(GameObject* object);
    // Moves a root object (with its subtree) into another loaded scene.
    static void MoveRootToScene(GameObject* root, Scene& target);

    // Active components of type T in every loaded scene, kept objects last.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes()) {
            auto found = s->FindObjectsOfType<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        auto kept = DontDestroyOnLoadScene().FindObjectsOfType<T>(includeInactive);
        out.insert(out.end(), kept.begin(), kept.end());
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // Destroys every scene and object and drops the waiting loads; tests start from a clean world with it.
    static void ResetAll();
};

}  // namespace engine
