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

class MapItemUI final : public engine::Behaviour {
public:
    static constexpr float Spacing = 320.0f;

    engine::Text* labelLevel = nullptr;
    engine::RectTransform* rect = nullptr;
    engine::UIParticle* vfxCurrentLevel = nullptr;
    engine::GameObject* activeObject = nullptr;
    engine::GameObject* disableObject = nullptr;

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

    void InitMapView();
    // The strip under parent; no markers until InitMapView.
    static MapViewUI* Build(engine::RectTransform* parent);
};
