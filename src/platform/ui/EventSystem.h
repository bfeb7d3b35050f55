#pragma once
// The UI's event system: which object was pressed last (the selected one), and the raycaster
// that lets a root canvas take touches.
#include "platform/core/Object.h"

namespace engine {

class EventSystem : public Behaviour {
public:
    // The enabled event system made last, or null.
    static EventSystem* Current();
    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* object) { selected_ = object; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> selected_;
};

// A root canvas carrying one takes touches only while it is enabled; a canvas without one takes
// them as before.
class GraphicRaycaster : public Behaviour {};

}  // namespace engine
