#pragma once
// Loaded scenes, the active one, and the scene of objects kept across loads.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class SceneManager {
public:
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

    // Destroys every scene and object; tests start from a clean world with it.
    static void ResetAll();
};

}  // namespace engine
