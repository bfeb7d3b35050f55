/*
 * Turns a left click into the button's click event, provided the button is active, interactable
 * and not blocked by a canvas group.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Button::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick_.Invoke();
}

}  // namespace engine
