#pragma once
// Templates (what the engine calls prefabs): builder functions registered under a resource path.
// Instantiating one makes a new root object named after the template's last path part with
// "(Clone)" and runs the builder on it while it is inactive, so that the components' Awake and
// OnEnable run once everything is in place.
//
//   Resources::RegisterTemplate("Containers/DataContainer", [](GameObject& root) {
//       root.AddComponent<DataService>();
//   });
//   const Template* t = Resources::LoadTemplate("Containers/DataContainer");
//   GameObject* copy = Instantiate(*t);
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/AsyncOperation.h"

namespace engine {

using TemplateBuilder = std::function<void(GameObject&)>;

class Template : public Object {
public:
    Template(std::string path, TemplateBuilder builder, bool active);
    const std::string& Path() const { return path_; }
    // Whether copies start active.
    bool Active() const { return active_; }
    const TemplateBuilder& Builder() const { return builder_; }

private:
    std::string path_;
    TemplateBuilder builder_;
    bool active_;
};

class Resources {
public:
    // Registering a path again replaces its template.
    static void RegisterTemplate(const std::string& path, TemplateBuilder builder, bool active = true);
    // The template at the path, or null when there is none.
    static const Template* LoadTemplate(const std::string& path);
    // Assets are code here: nothing to free. The request is counted, and done at once.
    static AsyncOperation UnloadUnusedAssets();
    static int UnloadUnusedAssetsRequests();
    // Forgets every template and the request count.
    static void Clear();
};

// A copy of the template: a root of the active scene, or a child of the parent when one is given.
GameObject* Instantiate(const Template& source, GameObject* parent = nullptr);

}  // namespace engine
