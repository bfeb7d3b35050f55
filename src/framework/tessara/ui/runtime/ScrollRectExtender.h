#pragma once
// A scroll view whose dragging can be switched off and that reports its drags to callbacks.
#include <any>

#include "framework/tessara/utilities/CallbackWrapper.h"
#include "platform/ui/ScrollRect.h"

namespace Tessara::UI::Runtime {

class ScrollRectExtender : public engine::ScrollRect {
public:
    bool isDraggable = true;
    bool dragging() const { return dragging_; }

    // Each accepted drag begin (drag step, drag end) calls event with target; a new one replaces the last.
    template <class T>
    void RegisterOnDragBegin(std::any target, engine::Delegate<void(T*)> event) {
        m_OnDragBeginListener.Add<T>(std::move(target), std::move(event));
    }
    template <class T>
    void RegisterOnDrag(std::any target, engine::Delegate<void(T*)> event) {
        m_OnDragListener.Add<T>(std::move(target), std::move(event));
    }
    template <class T>
    void RegisterOnDragEnd(std::any target, engine::Delegate<void(T*)> event) {
        m_OnDragEndListener.Add<T>(std::move(target), std::move(event));
    }

    void OnDisable() override;
    void OnInitializePotentialDrag(const engine::PointerEventData& eventData) override;
    void OnBeginDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;

private:
    bool dragging_ = false;
    Utilities::CallbackWrapper m_OnDragBeginListener;
    Utilities::CallbackWrapper m_OnDragEndListener;
    Utilities::CallbackWrapper m_OnDragListener;
};

}  // namespace Tessara::UI::Runtime
