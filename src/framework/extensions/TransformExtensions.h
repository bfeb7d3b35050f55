#pragma once
// Deep child searches, casts between a component and its neighbours, margin layout, world-to-UI points.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace Kestro::Extensions {

class TransformExtensions {
public:
    enum class AnchorConfig : int { NONE = 0, LEFT = 1, RIGHT = 2, BOTTOM = 4, TOP = 8, ALL = 15 };

    struct MarginConfig {
        int anchorConfig = 0;  // AnchorConfig flags
        std::optional<float> left;
        std::optional<float> right;
        std::optional<float> bottom;
        std::optional<float> top;
    };

    // Level order below source (source itself is never compared); each node's own child lookup
    // matches a direct child's name or a slash path. Logs an error and gives null when nothing matches
    // or source is null.
    static engine::Transform* FindDeep(engine::Transform* source, const std::string& name);
    // One search per name, each starting below the previous result; no names give source itself.
    static engine::Transform* FindDeep(engine::Transform* source, const std::vector<std::string>& names);

    template <class T>
    static T* FindDeep(engine::Transform* source, const std::string& name) {
        return CastObject<T>(FindDeep(source, name));
    }
    template <class T>
    static T* FindDeep(engine::Transform* source, const std::vector<std::string>& names) {
        return CastObject<T>(FindDeep(source, names));
    }
    template <class T>
    static T* FindDeep(engine::Component* holder, const std::vector<std::string>& names) {
        return holder ? FindDeep<T>(holder->transform(), names) : nullptr;
    }

    // The transform, the scene object, or the first component of type T beside source.
    template <class T>
    static T* CastObject(engine::Component* source) {
        if (source == nullptr) return nullptr;
        if constexpr (std::is_same_v<T, engine::Transform>) {
            return source->transform();
        } else if constexpr (std::is_same_v<T, engine::GameObject>) {
            return source->gameObject();
        } else if constexpr (std::is_base_of_v<engine::Component, T>) {
            return source->GetComponent<T>();
        } else {
            return dynamic_cast<T*>(source);
        }
    }

    // Anchors, offsets and anchored position from the config; a config of 0 or above 15 raises
    // ArgumentOutOfRangeException for "config" and leaves the rectangle as it was.
    static void Margin(engine::RectTransform* rectTransform, const MarginConfig& config);

    // The world position as a local point of rect, seen through camera; (0, 0) when that fails.
    static engine::Vector2 ConvertWorldToAnchored(engine::Vector3 position, const engine::Camera* camera,
                                                  const engine::RectTransform* rect);
    static engine::Vector2 ConvertWorldToAnchored(const engine::Camera* camera, const engine::RectTransform* rect,
                                                  engine::Vector3 worldPosition) {
        return ConvertWorldToAnchored(worldPosition, camera, rect);
    }
};

}  // namespace Kestro::Extensions
