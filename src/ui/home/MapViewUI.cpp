/*
 * Builds the home screen's strip of level markers in two stages. Build makes the strip with its
 * container and loads the marker template; InitMapView then copies that template once per marker
 * and hands each copy its level and place. The markers read the current level from DataShortcut at
 * that moment and show it until they are set up again.
 */
#include "ui/home/MapViewUI.h"

#include <string>

#include "framework/data/DataShortcut.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIParticle.h"
#include "ui/panels/PanelTemplate.h"

namespace T = Kestro::UI::PanelTemplate;

// ---- The level-map strip ----

void MapItemUI::BuildTemplate(engine::GameObject& root) {
    auto* own = root.AddComponent<engine::RectTransform>();
    own->SetSizeDelta({200.0f, 200.0f});
    auto* item = root.AddComponent<MapItemUI>();
    item->rect = own;
    // The pictures and the effect take no raycasts, so a marker does not catch touches meant for
    // something behind it.
    item->activeObject = T::Stretched(own, "activeObject")->gameObject();
    T::Image(dynamic_cast<engine::RectTransform*>(item->activeObject->transform()), "UI/Map/Current")
        ->SetRaycastTarget(false);
    item->disableObject = T::Stretched(own, "disableObject")->gameObject();
    T::Image(dynamic_cast<engine::RectTransform*>(item->disableObject->transform()), "UI/Map/Locked")
        ->SetRaycastTarget(false);
    item->labelLevel = T::Text(T::Stretched(own, "labelLevel"));
    item->vfxCurrentLevel = T::Stretched(own, "vfxCurrentLevel")->gameObject()->AddComponent<engine::UIParticle>();
    item->vfxCurrentLevel->SetRaycastTarget(false);
}

void MapItemUI::InitMapItemUI(int level, int index) {
    const int current = DataShortcut::Level().Current();
    const bool isCurrent = level == current;
    // The parts are checked before the first change, so a missing one stops the game with the
    // marker unchanged.
    engine::RequireWired(this, labelLevel, "labelLevel");
    engine::RequireWired(this, rect, "rect");
    engine::RequireWired(this, vfxCurrentLevel, "vfxCurrentLevel");
    engine::RequireWired(this, activeObject, "activeObject");
    engine::RequireWired(this, disableObject, "disableObject");
    // Widened before the addition, so the largest int level still gives a correct label instead of
    // overflowing.
    labelLevel->SetText(std::to_string(static_cast<long long>(level) + 1));
    // Only y is set, so x stays as the template has it; index 3 lands at 960.
    engine::Vector2 at = rect->AnchoredPosition();
    at.y = Spacing * static_cast<float>(index);
    rect->SetAnchoredPosition(at);
    activeObject->SetActive(isCurrent);
    disableObject->SetActive(!isCurrent);
    vfxCurrentLevel->gameObject()->SetActive(isCurrent);
    if (isCurrent)
        vfxCurrentLevel->Play();
    else
        vfxCurrentLevel->StopAndClear();
}

void MapViewUI::InitMapView() {
    engine::RequireWired(this, itemContainer, "itemContainer");
    engine::RequireWired(this, mapItemUIPrefab, "mapItemUIPrefab");
    const int current = DataShortcut::Level().Current();
    for (int i = 0; i < Markers; ++i) {
        engine::GameObject* copy = engine::Instantiate(*mapItemUIPrefab, itemContainer->gameObject());
        // With current level 4 the copies get levels 4 to 13, labelled 5 to 14, and only the first
        // one is lit.
        if (auto* item = copy->GetComponent<MapItemUI>()) item->InitMapItemUI(current + i, i);
        copy->SetActive(true);
    }
}

MapViewUI* MapViewUI::Build(engine::RectTransform* parent) {
    engine::RectTransform* strip = T::Rect(parent, "mapViewUI", {0.5f, 0.3f}, {200.0f, 0.0f});
    auto* view = strip->gameObject()->AddComponent<MapViewUI>();
    view->itemContainer = T::Stretched(strip, "itemContainer");
    view->mapItemUIPrefab = engine::Resources::LoadTemplate(ItemTemplatePath);
    return view;
}
