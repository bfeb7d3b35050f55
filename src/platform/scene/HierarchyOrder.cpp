#include "platform/scene/HierarchyOrder.h"

#include <algorithm>

#include "platform/scene/SceneManager.h"

namespace engine {

HierarchyOrder::HierarchyOrder() {
    SceneManager::LoadedScenesInto(scenes_, 1);  // one allocation, the kept scene's place included
    scenes_.push_back(&SceneManager::DontDestroyOnLoadScene());
}

int HierarchyOrder::SceneRank(const GameObject& object) const {
    const Scene* scene = object.GetScene();
    auto it = std::find(scenes_.begin(), scenes_.end(), scene);
    return it == scenes_.end() ? -1 : static_cast<int>(it - scenes_.begin());
}

std::vector<int> HierarchyOrder::KeyOf(const Component& component) const {
    const GameObject* object = component.gameObject();
    if (object == nullptr) return {};
    const int rank = SceneRank(*object);
    if (rank < 0) return {};
    const auto& components = object->Components();
    auto at = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.get() == &component; });
    // Built leaf first, then turned round: the component's slot (after -1, so an object's own
    // components come before its children), each sibling index up to the root, the scene.
    std::vector<int> key{static_cast<int>(at - components.begin()), -1};
    for (const GameObject* g = object; g != nullptr; g = g->Parent()) key.push_back(g->SiblingIndex());
    key.push_back(rank);
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace engine
