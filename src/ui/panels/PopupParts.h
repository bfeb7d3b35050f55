#pragma once
// What the screens share: the popup window and the looks of its show and hide states, the
// buttons' listeners added on focus and taken off when focus goes, and the one way an animator
// state is played and awaited.
#include "platform/anim/Animator.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Delegate.h"
#include "platform/ui/Button.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kestro::UI::PopupParts {

// How small the window is at the start of its show and the end of its hide.
inline constexpr float ClosedScale = 0.6f;

// The popup's window in the middle of the container, with its frame.
engine::RectTransform* Window(engine::RectTransform* container, engine::Vector2 size);
// The popup's animator (UIBasePopup::MakeAnimator) whose show grows the window in and whose hide
// shrinks it out.
engine::Animator* PopupAnimator(UIBasePopup* popup, engine::RectTransform* container, engine::Transform* window,
                                float showLength = UIBasePopup::ShowLength, float hideLength = UIBasePopup::HideLength);
// An animator whose pose of the state scales the target between ClosedScale (time 0) and 1 (the end).
void ScaleWithState(engine::Animator* animator, int stateHash, engine::Transform* target, bool growing);
// An animator whose pose of the state fades the group from 0 (time 0) to 1 (the end).
void FadeWithState(engine::Animator* animator, const char* state, engine::CanvasGroup* group);

// Plays the state once, forwards, over duration (its own length when not above 0) and ends when it
// has played or when another play on the animator stops it; a cancelled token ends it cancelled.
engine::Task<> PlayAsync(engine::Animator* animator, int stateHash, float duration = -1.0f,
                         engine::CancellationToken token = {});
// The same played backwards, from the state's end to its start.
engine::Task<> PlayReverseAsync(engine::Animator* animator, int stateHash, float duration = -1.0f,
                                engine::CancellationToken token = {});

// A button's click handler, as a comparable delegate, added or removed.
template <auto Method, class C>
void Listen(engine::Button* button, C* target, bool on) {
    auto handler = engine::Delegate<void()>::template Bind<Method>(target);
    button->onClick().RemoveListener(handler);
    if (on) button->onClick().AddListener(handler);
}

}  // namespace Kestro::UI::PopupParts
