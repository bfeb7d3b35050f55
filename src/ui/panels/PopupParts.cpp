/*
 * Gives popups their window, ties its looks to animator states, and plays those states as
 * awaitable tasks. PopupAnimator hangs one scaling handler per state on the animator's onPose.
 * PlayAsync and PlayReverseAsync then move the state's time through a tween, and the handlers turn
 * each pose into a scale or an alpha.
 */
#include "ui/panels/PopupParts.h"

#include <algorithm>
#include <utility>

#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/TweenExtensions.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"

namespace Kestro::UI::PopupParts {

namespace T = PanelTemplate;
using Kestro::Extensions::AnimatorExtension;
using Kestro::Extensions::TweenExtensions;

namespace {
// How far through the state a pose is, 0 to 1.
float Progress(const engine::Animator* animator, float poseTime) {
    // The length is that of the current state on layer 0, so callers first check that the pose
    // belongs to their state. A pose at 0.1 in a state of length 0.4 gives 0.25; a state without
    // length counts as finished, which avoids dividing by zero.
    const float length = animator->GetCurrentAnimatorStateInfo(0).length;
    return length > 0.0f ? std::clamp(poseTime / length, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

engine::RectTransform* Window(engine::RectTransform* container, engine::Vector2 size) {
    engine::RectTransform* window = T::Rect(container, "Window", {0.5f, 0.5f}, size);
    T::Sliced(window, "UI/Popup/Frame");
    return window;
}

engine::Animator* PopupAnimator(UIBasePopup* popup, engine::RectTransform* container, engine::Transform* window,
                                float showLength, float hideLength) {
    engine::Animator* animator = popup->MakeAnimator(container, showLength, hideLength);
    // Both handlers scale the same window, but each ignores poses of the other's state, so they do
    // not overwrite each other.
    ScaleWithState(animator, popup->_showAnimation, window, true);
    ScaleWithState(animator, popup->_hideAnimation, window, false);
    return animator;
}

void ScaleWithState(engine::Animator* animator, int hash, engine::Transform* target, bool growing) {
    // The handler stays on the animator and may outlast the target, so it holds references it can
    // test and does nothing once either object is gone.
    engine::Ref<engine::Animator> self(animator);
    engine::Ref<engine::Transform> ref(target);
    animator->onPose.Add(engine::Delegate<void(int, float)>([self, ref, hash, growing](int playing, float time) {
        if (playing != hash || !self || !ref) return;
        const float t = Progress(self.Get(), time);
        // With ClosedScale 0.6 and t at 0.25, growing gives 0.7 and shrinking gives 0.9.
        const float s = ClosedScale + (1.0f - ClosedScale) * (growing ? t : 1.0f - t);
        ref->SetLocalScale({s, s, 1.0f});
    }));
}

void FadeWithState(engine::Animator* animator, const char* state, engine::CanvasGroup* group) {
    const int hash = engine::Animator::StringToHash(state);
    engine::Ref<engine::Animator> self(animator);
    engine::Ref<engine::CanvasGroup> ref(group);
    animator->onPose.Add(engine::Delegate<void(int, float)>([self, ref, hash](int playing, float time) {
        if (playing != hash || !self || !ref) return;
        // The alpha follows the time directly, so playing the state backwards fades the group out.
        ref->SetAlpha(Progress(self.Get(), time));
    }));
}

// The task copies only the raw pointer and does not keep the animator alive; it must still exist
// when the body runs.
engine::Task<> PlayAsync(engine::Animator* animator, int stateHash, float duration, engine::CancellationToken token) {
    engine::Tween tween = AnimatorExtension::PlayManual(animator, stateHash, duration);
    engine::Task<> played = TweenExtensions::ToTask(tween, std::move(token));
    co_await played;
}

engine::Task<> PlayReverseAsync(engine::Animator* animator, int stateHash, float duration,
                                engine::CancellationToken token) {
    // Time runs from the end to the start, so a handler added as growing shrinks its target from 1
    // to ClosedScale here.
    engine::Tween tween = AnimatorExtension::PlayReverse(animator, stateHash, duration);
    engine::Task<> played = TweenExtensions::ToTask(tween, std::move(token));
    co_await played;
}

}  // namespace Kestro::UI::PopupParts
