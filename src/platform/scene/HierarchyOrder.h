#pragma once
// The order in which SceneManager::FindObjectsOfType meets components (loaded scenes in load
// order, kept objects last, each depth first, an object's own components before its children's),
// for queries that find their components in an instance list and must still answer in that order.
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class HierarchyOrder {
public:
    // Takes the loaded scenes as they are now.
    HierarchyOrder();

    // Whether the object lies in a loaded scene or among the kept objects.
    bool InLoadedScene(const GameObject& object) const { return SceneRank(object) >= 0; }
    // A key that compares as the walk meets the component; empty outside the loaded scenes.
    std::vector<int> KeyOf(const Component& component) const;

private:
    int SceneRank(const GameObject& object) const;
    std::vector<const Scene*> scenes_;
};

}  // namespace engine
