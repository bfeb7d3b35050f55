#pragma once
// The level-map strip of the home screen: ten markers from the current level up. The game holds
// the strip in the home template but never builds its markers.
#include "platform/core/Object.h"

namespace engine {
class RectTransform;
class Template;
class Text;
class Transform;
class UIParticle;
}  // namespace engine

// One marker of the strip.
class MapItemUI final : public engine::Behaviour {
public:
    static constexpr float Spacing = 320.0f;

    engine::Text* labelLevel = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::UIParticle* vfxCurrentLevel = nullptr;
    engine::GameObject* activeObject = nullptr;
    engine::GameObject* disableObject = nullptr;

    // Shows level (from 0; read as level + 1) at the index-th place up the strip, lit and
    // playing its effect when it is the current level. Stops the game when a part is not wired.
    void InitMapItemUI(int level, int index);
    static void BuildTemplate(engine::GameObject& root);
};

class MapViewUI final : public engine::Behaviour {
public:
    static constexpr const char* ItemTemplatePath = "UI/Home/MapItem";
    static constexpr int Markers = 10;

    engine::Transform* itemContainer = nullptr;
    // Markers are copies of this template.
    const engine::Template* mapItemUIPrefab = nullptr;

    // Adds Markers markers from the current level up; each call adds another set. Stops the
    // game when the container or the template is not wired.
    void InitMapView();
    // The strip under parent; no markers until InitMapView.
    static MapViewUI* Build(engine::RectTransform* parent);
};
