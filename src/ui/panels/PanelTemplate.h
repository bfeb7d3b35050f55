#pragma once
// Building blocks of panel templates made in code: the root every panel needs, and named
// rectangles, images, labels and buttons under it. Objects are named after the panel fields that
// hold them, so tests, the bot and scripts find them by name.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Kestro::UI::PanelTemplate {

// The screen the templates are laid out for.
inline constexpr engine::Vector2 ReferenceSize{1080.0f, 1920.0f};

// Gives the root a full-screen rectangle (keeping one it has), a canvas, a graphic raycaster and a
// canvas scaler, and makes its child "Container" with a canvas group; returns the container.
// Once per root: a second call adds a second set.
engine::RectTransform* Root(engine::GameObject& root);
// A new object named name holding a rectangle anchored at a point of its parent (0..1 each way);
// a null parent leaves it at the scene's top.
engine::RectTransform* Rect(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                            engine::Vector2 size);
// A rectangle covering its parent.
engine::RectTransform* Stretched(engine::Transform* parent, const std::string& name);
// Adds to the rectangle's object an image showing the sprite of that name; a raycast target, so
// it takes touches.
engine::Image* Image(engine::RectTransform* rect, const std::string& sprite,
                     engine::Color colour = engine::Color::white());
// The same, drawn sliced: the art's corners keep their size and its edges stretch, so a frame
// or a bar keeps clean corners at any size.
engine::Image* Sliced(engine::RectTransform* rect, const std::string& sprite,
                      engine::Color colour = engine::Color::white());
// A text label that lets touches through.
engine::Text* Text(engine::RectTransform* rect, const std::string& text = {});
// The brown of the popup windows' titles: white titles do not read on the cream and white panels.
inline constexpr engine::Color HeadingColour{0.35f, 0.22f, 0.12f, 1.0f};
// Short captions under buttons ("Unlock Lv.10", a booster's "Level 10"): small enough to keep to
// one line on a narrow stage.
inline constexpr float CaptionFontSize = 30.0f;
// A title on a light panel: a label in the heading colour.
engine::Text* Heading(engine::RectTransform* rect, const std::string& text);
// An image with a button of type B and a "Label" child holding its caption. Made for
// engine::Button, NiceButton and engine::Toggle only (others do not link).
template <class B>
B* Button(engine::RectTransform* rect, const std::string& sprite, const std::string& label);
// A full-screen black image of that alpha, "Backdrop", drawn first under the panel's other
// children, that takes the touches the panel's controls do not.
engine::Image* Backdrop(engine::Transform* parent, float alpha);
// An animator whose states are the clips of those names and lengths, stepped by hand.
engine::Animator* Animator(engine::GameObject* object, std::initializer_list<std::pair<const char*, float>> states);

}  // namespace Kestro::UI::PanelTemplate
