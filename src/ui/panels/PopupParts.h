#pragma once
// What the game scene's screens share: the popup window with its show and hide states, the
// buttons' listeners added on focus and taken off when focus goes, and the states played and
// awaited over their own length.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/async/Task.h"
#include "platform/core/Delegate.h"
#include "platform/ui/Button.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestro::UI::PopupParts {

inline constexpr const char* ShowState = "Popup_TransitionIn";
inline constexpr const char* HideState = "Popup_TransitionOut";
inline constexpr float ShowLength = 0.3f;
inline constexpr float HideLength = 0.2f;
// How small the window is at the start of its show and the end of its hide.
inline constexpr float ClosedScale = 0.6f;

// The popup's window in the middle of the container, with its frame.
engine::RectTransform* Window(engine::RectTransform* container, engine::Vector2 size);
// The animator of "Popup_TransitionIn" and "Popup_TransitionOut": the window grows in and shrinks out.
engine::Animator* PopupAnimator(engine::GameObject* container, engine::Transform* window);
// An animator whose pose of the state scales the target between ClosedScale (time 0) and 1 (the end).
void ScaleWithState(engine::Animator* animator, const char* state, engine::Transform* target, bool growing);
// An animator whose pose of the state fades the group from 0 (time 0) to 1 (the end).
void FadeWithState(engine::Animator* animator, const char* state, engine::CanvasGroup* group);

// Plays the state forwards over its own length (or the given duration) and ends with it.
engine::Task<> PlayAsync(engine::Animator* animator, int stateHash, float duration = -1.0f);
engine::Task<> PlayReverseAsync(engine::Animator* animator, int stateHash, float duration = -1.0f);

// A button's click handler, as a comparable delegate, added or removed.
template <auto Method, class C>
void Listen(engine::Button* button, C* target, bool on) {
    auto handler = engine::Delegate<void()>::template Bind<Method>(target);
    button->onClick().RemoveListener(handler);
    if (on) button->onClick().AddListener(handler);
}

}  // namespace Kestro::UI::PopupParts
