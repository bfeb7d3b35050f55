#pragma once
// The pointer path: a touch at a screen point goes to the topmost UI element under it, and
// only when no UI covers the point, through each board camera (a camera with a PhysicsRaycaster)
// to the nearest collider under it. The event goes to the first component, on the hit object or
// above it, that handles it; a UI element that handles nothing still takes the touch. A UI
// element under a RectMask2D takes touches only inside the mask's rectangle.
//
//   PointerEvents::Tap({540, 960});   // down, up and click at one point
//   PointerEvents::PointerDown(a); PointerEvents::PointerMove(b); PointerEvents::PointerUp(b);  // a drag
//   PointerEvents::Scroll(at, {0, 1});   // one notch of the wheel
#include <cstddef>
#include <limits>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/ClassCast.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/ui/Button.h"

namespace engine {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// A component beside a graphic that lets touches through the graphic at some points.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screen) const = 0;
};

class RectTransform;

// Makes its camera's view a source of world touches.
class PhysicsRaycaster : public Behaviour {
public:
    PhysicsRaycaster();
    ~PhysicsRaycaster() override;
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d; }

private:
    float maxDistance_ = 1.0e6f;
};

struct PointerHit {
    GameObject* object = nullptr;  // what the ray hit: a UI element or a collider's object
    bool isUI = false;
    Vector3 worldPosition;  // world hits only
    float distance = 0.0f;
};

class PointerEvents {
public:
    // The topmost UI element that takes touches at the point: active and enabled, a raycast
    // target, not under a canvas group that lets rays through, not let through by a raycast
    // filter beside it; root canvases by descending sort order, within one the element drawn
    // last first.
    static std::optional<PointerHit> RaycastUI(Vector2 screen);
    // The nearest enabled collider under the point through every active PhysicsRaycaster's camera.
    static std::optional<PointerHit> RaycastWorld(Vector2 screen);
    // Whether the screen point falls in the element's rectangle, seen as its root canvas draws it.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen);
    // UI first, then the world.
    static std::optional<PointerHit> Raycast(Vector2 screen);

    // A touch going down: the hit's pointer-down handler runs. The object that took the touch
    // (null when nothing is under the point).
    static GameObject* PointerDown(Vector2 screen, int pointerId = 0);
    // The touch going up: the pressed handler's pointer-up, then a click when the handler under
    // the point is the one pressed.
    static void PointerUp(Vector2 screen, int pointerId = 0);
    static GameObject* Tap(Vector2 screen, int pointerId = 0);
    // A pressed touch moving: once it is DragThreshold pixels from where it went down, the drag
    // handler at or above the pressed object gets its begin, and every move after that a drag;
    // the touch going up ends the drag and clicks nothing. A touch that is not pressed is ignored.
    static void PointerMove(Vector2 screen, int pointerId = 0);
    // The wheel at the point: the scroll handler at or above what the point hits.
    static void Scroll(Vector2 screen, Vector2 delta);
    static constexpr float DragThreshold = 10.0f;
    // While a click is being handled, the object the touch went down on; null otherwise. A
    // screen opened by the click shows above the one tapped.
    static GameObject* ClickedObject();

    // The first component at or above the object, active and enabled, that is a T.
    template <class T>
    static T* HandlerFor(GameObject* object) {
        for (GameObject* g = object; g != nullptr; g = g->Parent()) {
            for (const auto& c : g->Components()) {
                if (c->IsDestroyed()) continue;
                T* handler = As<T>(c.get());
                if (handler == nullptr) continue;
                auto* behaviour = ClassCast<Behaviour>(c.get());
                if (behaviour != nullptr && !behaviour->IsActiveAndEnabled()) continue;
                return handler;
            }
        }
        return nullptr;
    }

    // Forgets pressed touches.
    static void Reset();

private:
    // Every touch asks every component up the hierarchy for several handler kinds.
    template <class T>
    static T* As(Component* c) {
        return ClassCast<T>(c);
    }
};

}  // namespace engine
