/*
 * Builds panel objects in code by layering small helpers. Rect creates a named object, Stretched
 * makes one that covers its parent, Image and Text put a component on such a rectangle, and Button
 * and Backdrop combine them. A panel starts with Root, whose returned container is the parent for
 * the rest. Nothing is remembered between calls, so calling a helper twice on one rectangle adds
 * its component twice.
 */
#include "ui/panels/PanelTemplate.h"

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI::PanelTemplate {

using engine::RectTransform;

namespace {
// With the anchors on opposite corners of the parent, the size delta is the difference from the
// parent's size, so zero means equal: under a 1080 by 1920 parent the rectangle is 1080 by 1920
// and follows later changes.
void Fill(RectTransform* rt) {
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
}
}  // namespace

RectTransform* Root(engine::GameObject& root) {
    auto* rt = root.GetComponent<RectTransform>();
    if (rt == nullptr) rt = root.AddComponent<RectTransform>();
    rt->SetSizeDelta(ReferenceSize);
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::GraphicRaycaster>();
    root.AddComponent<engine::CanvasScaler>();
    RectTransform* container = Stretched(rt, "Container");
    container->gameObject()->AddComponent<engine::CanvasGroup>();
    return container;
}

RectTransform* Rect(engine::Transform* parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 size) {
    auto* rt = engine::GameObject::Create(name)->AddComponent<RectTransform>();
    // Passing false keeps the local values rather than the world pose, so the parent's own
    // position and scale apply to the new rectangle.
    if (parent != nullptr) rt->SetParent(parent, false);
    // Both anchors sit on one point, so the size delta is the real size: 600 by 400 stays that
    // whatever the parent measures.
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({0.0f, 0.0f});
    return rt;
}

RectTransform* Stretched(engine::Transform* parent, const std::string& name) {
    // The centre anchor and zero size are placeholders; Fill overwrites both.
    RectTransform* rt = Rect(parent, name, {0.5f, 0.5f}, {0.0f, 0.0f});
    Fill(rt);
    return rt;
}

engine::Image* Image(RectTransform* rect, const std::string& sprite, engine::Color colour) {
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    // Each call makes its own sprite carrying just a name, which lets Sliced set the texture
    // rectangle of one image without changing another that uses the same name.
    auto picture = std::make_shared<engine::Sprite>();
    picture->name = sprite;
    image->SetSprite(std::move(picture));
    image->SetColor(colour);
    return image;
}

engine::Image* Sliced(RectTransform* rect, const std::string& sprite, engine::Color colour) {
    engine::Image* image = Image(rect, sprite, colour);
    // The corners' size is read from the art's size at 100 pixels a unit.
    image->GetSprite()->textureRect = {0.0f, 0.0f, 100.0f, 100.0f};
    image->SetImageType(engine::Image::Type::Sliced);
    return image;
}

engine::Text* Text(RectTransform* rect, const std::string& text) {
    auto* label = rect->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    // Button stretches a label over its whole image, so the label must not catch the touches meant
    // for the image beneath it.
    label->SetRaycastTarget(false);
    return label;
}

engine::Text* Heading(RectTransform* rect, const std::string& text) {
    engine::Text* label = Text(rect, text);
    label->SetColor(HeadingColour);
    return label;
}

template <class B>
B* Button(RectTransform* rect, const std::string& sprite, const std::string& label) {
    Image(rect, sprite);
    auto* button = rect->gameObject()->AddComponent<B>();
    Text(Stretched(rect, "Label"), label);
    return button;
}
// The template's body is in this source file, so other files can link only to the types
// instantiated here; a new button type needs its own line.
template engine::Button* Button<engine::Button>(RectTransform*, const std::string&, const std::string&);
template NiceButton* Button<NiceButton>(RectTransform*, const std::string&, const std::string&);
template engine::Toggle* Button<engine::Toggle>(RectTransform*, const std::string&, const std::string&);

engine::Image* Backdrop(engine::Transform* parent, float alpha) {
    engine::Image* image = Image(Stretched(parent, "Backdrop"), "UI/Backdrop", {0.0f, 0.0f, 0.0f, alpha});
    // Drawn first, under everything else of the panel.
    image->gameObject()->SetSiblingIndex(0);
    return image;
}

engine::Animator* Animator(engine::GameObject* object, std::initializer_list<std::pair<const char*, float>> states) {
    auto controller = std::make_shared<engine::AnimatorController>();
    // The clips get a name and a length but no curves here; visible motion comes from handlers on
    // the animator's onPose, such as those PopupParts adds.
    for (const auto& [name, length] : states) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->length = length;
        controller->AddState(name, clip);
    }
    auto* animator = object->AddComponent<engine::Animator>();
    animator->SetController(controller);
    // Time does not run by itself: a caller has to drive the state, as PopupParts::PlayAsync does.
    animator->SetAutoAdvance(false);
    return animator;
}

}  // namespace Kestro::UI::PanelTemplate
