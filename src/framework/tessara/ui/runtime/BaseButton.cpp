/*
 * Turns a left click on an active, interactable button into listener calls, at once or, for the
 * Animated type, when ExecuteListener follows.
 */
#include "framework/tessara/ui/runtime/BaseButton.h"

namespace Tessara::UI::Runtime {

void BaseButton::OnPointerClick(const engine::PointerEventData& eventData) {
    if (eventData.button != engine::PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    if (m_Type == ClickType::Animated) {
        m_Listenable = true;
    } else {
        Deliver();
    }
    OnAnyClick();
}

void BaseButton::ExecuteListener() {
    if (!m_Listenable) return;
    // Disarmed before delivering, so one armed click is delivered once, even if a listener calls
    // back in here.
    m_Listenable = false;
    Deliver();
}

void BaseButton::Deliver() {
    // (The engine's UI profiler would mark "Button.onClick" here.)
    m_OnClickEvent.Invoke(this);
    onClick().Invoke();
    OnClickResolved();
}

}  // namespace Tessara::UI::Runtime
