/*
 * Gives popups their animated transitions and a single place to attach and detach handlers: Listen
 * runs with true once the popup is shown and with false as closing starts.
 */
#include "ui/panels/UIBasePopup.h"

#include "platform/core/Wiring.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"

namespace Kestro::UI {

// The hashes select the state to play and the names label the states MakeAnimator creates, so both
// must come from the same strings.
UIBasePopup::UIBasePopup(const char* showState, const char* hideState)
    : _showAnimation(engine::Animator::StringToHash(showState)),
      _hideAnimation(engine::Animator::StringToHash(hideState)),
      showState_(showState),
      hideState_(hideState) {}

void UIBasePopup::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, _animator, "_animator");
}

// Init requires _animator, so this or other wiring has to come before it.
engine::Animator* UIBasePopup::MakeAnimator(engine::RectTransform* container, float showLength, float hideLength) {
    _animator = PanelTemplate::Animator(container->gameObject(), {{showState_, showLength}, {hideState_, hideLength}});
    return _animator;
}

engine::Task<> UIBasePopup::TransitionInAsync(engine::CancellationToken token) {
    engine::Task<> played = PopupParts::PlayAsync(_animator, _showAnimation, -1.0f, token);
    co_await played;
}

engine::Task<> UIBasePopup::TransitionOutAsync(engine::CancellationToken token) {
    engine::Task<> played = PopupParts::PlayAsync(_animator, _hideAnimation, -1.0f, token);
    co_await played;
}

void UIBasePopup::Listen(bool) {}

void UIBasePopup::OnAfterFocus() { Listen(true); }

// An override has to call this one, or its Listen handlers stay attached.
void UIBasePopup::OnBeforeLostFocus() { Listen(false); }

}  // namespace Kestro::UI
