#include "platform/ui/Graphic.h"

#include "platform/core/InstanceList.h"
#include "platform/ui/Canvas.h"

namespace engine {

// Listed for the pointer path, which finds touch targets without walking the scenes.
Graphic::Graphic() { InstanceList<Graphic>::Add(this); }
Graphic::~Graphic() { InstanceList<Graphic>::Remove(this); }

Canvas* Graphic::GetCanvas() const {
    for (GameObject* g = gameObject(); g != nullptr; g = g->Parent())
        if (auto* c = g->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace engine
