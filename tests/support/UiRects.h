#pragma once
// UI rectangles for drawing tests: placed by their lower-left corner, in pixels of the parent's.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace testing_support {

inline engine::RectTransform* UiRect(const std::string& name, engine::RectTransform* parent, float x, float y, float w,
                                     float h) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    go->SetParent(parent->gameObject());
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({0.0f, 0.0f});
    rt->SetPivot({0.0f, 0.0f});
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return rt;
}

// A plain image of one colour over the rectangle.
inline engine::Image* UiFill(engine::RectTransform* rt, const engine::Color& colour) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(colour);
    return image;
}

}  // namespace testing_support
