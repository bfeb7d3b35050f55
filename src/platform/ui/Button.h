#pragma once
// Pointer events, UI events with authored and run-time listeners, selectables and buttons.
#include <functional>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/core/Vector.h"
#include "platform/ui/Graphic.h"

namespace engine {

struct PointerEventData {
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    InputButton button = InputButton::Left;
    int pointerId = -1;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    // A wheel's turn: y > 0 turned away from the player (towards the content's top).
    Vector2 scrollDelta;
    int clickCount = 1;
    bool used = false;
};

// An event whose listeners come from the content (persistent) or are added while the game runs.
template <class... Args>
class UIEvent {
public:
    using Listener = Delegate<void(Args...)>;

    void AddListener(Listener l) { runtime_.Add(std::move(l)); }
    void RemoveListener(const Listener& l) { runtime_.Remove(l); }
    // Removes the run-time listeners; the content's own stay.
    void RemoveAllListeners() { runtime_.RemoveAll(); }
    void AddPersistentListener(Listener l) { persistent_.Add(std::move(l)); }
    size_t RuntimeCount() const { return runtime_.Count(); }
    size_t PersistentCount() const { return persistent_.Count(); }
    // Content listeners first, then the run-time ones.
    void Invoke(Args... args) const {
        persistent_.Invoke(args...);
        runtime_.Invoke(args...);
    }

private:
    Signal<Args...> persistent_;
    Signal<Args...> runtime_;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// A touch that moved far enough from where it went down becomes a drag: begin, drags, end; it
// clicks nothing when it goes up.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& eventData) = 0;
};

class Selectable : public Behaviour {
public:
    // The graphic that shows the selectable (a button's image); null when none is set.
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = Ref<Graphic>::Lasting(graphic); }  // a wired part

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // Interactable, and no canvas group above forbids it.
    virtual bool IsInteractable() const;
    // Enabled on an active object.
    bool IsActive() const { return IsActiveAndEnabled(); }

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = UIEvent<>;

    ButtonClickedEvent& onClick() { return onClick_; }
    const ButtonClickedEvent& onClick() const { return onClick_; }

    // What the event system calls for a click on the button.
    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    // Clicks when active and interactable.
    void Press();

private:
    ButtonClickedEvent onClick_;
};

}  // namespace engine
