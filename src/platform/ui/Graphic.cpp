#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"

namespace engine {

Canvas* Graphic::GetCanvas() const {
    for (GameObject* g = gameObject(); g != nullptr; g = g->Parent())
        if (auto* c = g->GetComponent<Canvas>()) return c;
    return nullptr;
}

}  // namespace engine
