/*
 * Passes drag events to the base scroll view while dragging is allowed, and runs the matching
 * callback once the base has handled a begin, step or end.
 */
#include "framework/tessara/ui/runtime/ScrollRectExtender.h"

namespace Tessara::UI::Runtime {

void ScrollRectExtender::OnDisable() {
    ScrollRect::OnDisable();
    dragging_ = false;
}

void ScrollRectExtender::OnInitializePotentialDrag(const engine::PointerEventData& eventData) {
    if (isDraggable) ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectExtender::OnBeginDrag(const engine::PointerEventData& eventData) {
    if (!isDraggable) return;
    ScrollRect::OnBeginDrag(eventData);
    m_OnDragBeginListener.Execute();
    // Set after the callback has run, so a begin listener still reads dragging() as false, while
    // an end listener still reads it as true.
    dragging_ = true;
}

void ScrollRectExtender::OnDrag(const engine::PointerEventData& eventData) {
    if (!isDraggable || !dragging_ || eventData.button != engine::PointerEventData::InputButton::Left) return;
    ScrollRect::OnDrag(eventData);
    m_OnDragListener.Execute();
}

void ScrollRectExtender::OnEndDrag(const engine::PointerEventData& eventData) {
    if (!isDraggable) return;
    ScrollRect::OnEndDrag(eventData);
    m_OnDragEndListener.Execute();
    dragging_ = false;
}

}  // namespace Tessara::UI::Runtime
