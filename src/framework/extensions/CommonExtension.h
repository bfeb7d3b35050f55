#pragma once
// Small conveniences for scene objects, texts, buttons and graphics.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Kestro::Extensions {

class CommonExtension {
public:
    // The first root object of the active scene named name (exact comparison); the first argument is ignored.
    static bool TryGetRootTransform(const engine::Object* ignored, std::string_view name, engine::Transform*& result);
    // Null, none or "" are empty.
    static bool IsEmpty(const char* source) { return source == nullptr || *source == '\0'; }
    static bool IsEmpty(const std::string& source) { return source.empty(); }
    static bool IsEmpty(const std::optional<std::string>& source) { return !source || source->empty(); }
    // The component must not be null.
    template <class T>
    static bool ActiveSelf(const T* source) {
        return source->gameObject()->ActiveSelf();
    }
    template <class T>
    static T* SetActive(T* source, bool value) {
        source->gameObject()->SetActive(value);
        return source;
    }
};

class UIExtensions {
public:
    // Drops the listeners added while the game runs (the content's own stay), then adds action.
    static void SetOnClick(engine::Button* button, engine::Delegate<void()> action);
    // Only the alpha of the graphic's colour changes.
    static void SetAlpha(engine::Graphic* graphic, float alpha);
};

class BehaviourExtensions {
public:
    static engine::Vector3 GetPosition(const engine::Component* behaviour) {
        return behaviour->transform()->Position();
    }
};

}  // namespace Kestro::Extensions

class RectTransformExtensions {
public:
    static void SetAnchorPositionY(engine::RectTransform* trans, float anchorPositionY) {
        trans->SetAnchoredPosition({trans->AnchoredPosition().x, anchorPositionY});
    }
};
