#include "platform/ui/PointerEvents.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

bool BlocksRaycasts(const GameObject* object) {
    for (const GameObject* g = object; g != nullptr; g = g->Parent()) {
        for (const auto& c : g->Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (group == nullptr || group->IsDestroyed() || !group->Enabled()) continue;
            if (!group->BlocksRaycasts()) return false;
            if (group->IgnoreParentGroups()) return true;
        }
    }
    return true;
}

// Whether the point lies in the quad (corners in order round the rectangle).
bool InQuad(const Vector2 (&q)[4], Vector2 p) {
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const Vector2 a = q[i], b = q[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0.0f) anyPositive = true;
        if (cross < 0.0f) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

bool Covers(const Canvas& root, const Graphic& graphic, Vector2 screen) {
    auto* rt = dynamic_cast<RectTransform*>(graphic.transform());
    if (rt == nullptr) return false;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    Vector2 quad[4];
    Camera* camera = root.WorldCamera();
    const bool overlay = root.GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                         (root.GetRenderMode() == RenderMode::ScreenSpaceCamera && camera == nullptr);
    if (!overlay && camera == nullptr) camera = Camera::Main();
    if (!overlay && camera == nullptr) return false;
    for (int i = 0; i < 4; ++i) quad[i] = overlay ? Vector2(corners[i]) : Vector2(camera->WorldToScreenPoint(corners[i]));
    return InQuad(quad, screen);
}

// The object each touch went down on.
std::unordered_map<int, Ref<GameObject>>& PressedTouches() {
    static std::unordered_map<int, Ref<GameObject>> touches;
    return touches;
}

PointerEventData EventAt(Vector2 screen, int pointerId) {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = screen;
    data.pressPosition = screen;
    return data;
}

}  // namespace

std::optional<PointerHit> PointerEvents::RaycastUI(Vector2 screen) {
    std::vector<Canvas*> roots;
    for (Canvas* c : SceneManager::FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) {
            const auto* raycaster = c->GetComponent<GraphicRaycaster>();
            if (raycaster == nullptr || raycaster->Enabled()) roots.push_back(c);
        }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() > b->SortingOrder(); });
    for (Canvas* root : roots) {
        auto graphics = root->gameObject()->GetComponentsInChildren<Graphic>();
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic* g = *it;
            if (!g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
            if (!BlocksRaycasts(g->gameObject())) continue;
            if (!Covers(*root, *g, screen)) continue;
            PointerHit hit;
            hit.object = g->gameObject();
            hit.isUI = true;
            return hit;
        }
    }
    return std::nullopt;
}

std::optional<PointerHit> PointerEvents::RaycastWorld(Vector2 screen) {
    std::optional<PointerHit> best;
    for (PhysicsRaycaster* caster : SceneManager::FindObjectsOfType<PhysicsRaycaster>()) {
        if (!caster->IsActiveAndEnabled()) continue;
        Camera* camera = caster->GetComponent<Camera>();
        if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
        auto hit = Physics::Raycast(camera->ScreenPointToRay(screen), caster->MaxDistance());
        if (!hit || (best && best->distance <= hit->distance)) continue;
        best = PointerHit{hit->collider->gameObject(), false, hit->point, hit->distance};
    }
    return best;
}

std::optional<PointerHit> PointerEvents::Raycast(Vector2 screen) {
    if (auto ui = RaycastUI(screen)) return ui;
    return RaycastWorld(screen);
}

GameObject* PointerEvents::PointerDown(Vector2 screen, int pointerId) {
    auto hit = Raycast(screen);
    PressedTouches().erase(pointerId);
    if (!hit) return nullptr;
    PressedTouches()[pointerId] = hit->object;
    // A touch selects the control it went down on, or nothing.
    if (EventSystem* events = EventSystem::Current()) {
        auto* selectable = HandlerFor<Selectable>(hit->object);
        events->SetSelectedGameObject(selectable ? selectable->gameObject() : nullptr);
    }
    if (auto* handler = HandlerFor<IPointerDownHandler>(hit->object)) handler->OnPointerDown(EventAt(screen, pointerId));
    return hit->object;
}

void PointerEvents::PointerUp(Vector2 screen, int pointerId) {
    auto found = PressedTouches().find(pointerId);
    if (found == PressedTouches().end()) return;
    GameObject* pressedObject = found->second.Get();
    PressedTouches().erase(found);
    if (pressedObject == nullptr) return;
    PointerEventData data = EventAt(screen, pointerId);
    if (auto* up = HandlerFor<IPointerUpHandler>(pressedObject)) up->OnPointerUp(data);
    auto* clickHandler = HandlerFor<IPointerClickHandler>(pressedObject);
    if (clickHandler == nullptr) return;
    auto now = Raycast(screen);
    if (now && HandlerFor<IPointerClickHandler>(now->object) == clickHandler) clickHandler->OnPointerClick(data);
}

GameObject* PointerEvents::Tap(Vector2 screen, int pointerId) {
    GameObject* taken = PointerDown(screen, pointerId);
    PointerUp(screen, pointerId);
    return taken;
}

void PointerEvents::Reset() { PressedTouches().clear(); }

}  // namespace engine
