/*
 * Turns a screen point into a hit object and hands pointer events to that object's handlers.
 * RaycastUI ranks the root canvases, gathers the graphics under the point and picks the front one;
 * RaycastWorld sends a ray through each caster's camera, and Raycast asks it when the UI gives no
 * hit. PointerDown stores a press per pointer id, and PointerMove and PointerUp do nothing without
 * one, so a touch has to begin with PointerDown. Handlers run in the middle of these methods and
 * may destroy the pressed object, so it is held through a Ref and looked up again after some of
 * the calls.
 */
#include "platform/ui/PointerEvents.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/InstanceList.h"
#include "platform/core/StaticResets.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/scene/HierarchyOrder.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Climbs from the object to the top, asking the enabled canvas groups on the way. The nearest
// group that lets rays through decides false; a blocking group that ignores its parents ends the
// climb with true, so a non-blocking group further up no longer counts. With no groups at all the
// answer is true.
bool BlocksRaycasts(const GameObject* object) {
    for (const GameObject* g = object; g != nullptr; g = g->Parent()) {
        for (const auto& c : g->Components()) {
            if (c->IsDestroyed()) continue;
            auto* group = ClassCast<CanvasGroup>(c.get());
            if (group == nullptr || !group->Enabled()) continue;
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
        // The cross product's sign tells which side of the edge the point is on. For corners
        // (0,0), (0,10), (10,10), (10,0) the point (5,5) gives -50 on each edge and is inside;
        // (15,5) gives -150 on the first and +50 on the third, so it is outside.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0.0f) anyPositive = true;
        if (cross < 0.0f) anyNegative = true;
    }
    // Asking for mixed signs instead of one fixed sign accepts corners in either winding, as a
    // mirrored rectangle has. A zero counts for neither side, so a point on an edge is inside.
    return !(anyPositive && anyNegative);
}

// Tests in screen space, as the root canvas is shown. For an overlay the world corners already are
// screen points, and a camera-space canvas with no camera is treated the same way. Other canvases
// project the corners through their own camera or else the main one; with neither, nothing is
// covered.
bool Covers(const Canvas& root, const RectTransform* rt, Vector2 screen) {
    if (rt == nullptr) return false;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    Vector2 quad[4];
    Camera* camera = root.WorldCamera();
    const bool overlay = root.GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                         (root.GetRenderMode() == RenderMode::ScreenSpaceCamera && camera == nullptr);
    if (!overlay && camera == nullptr) camera = Camera::Main();
    if (!overlay && camera == nullptr) return false;
    for (int i = 0; i < 4; ++i)
        quad[i] = overlay ? Vector2(corners[i]) : Vector2(camera->WorldToScreenPoint(corners[i]));
    return InQuad(quad, screen);
}

// Looks at the object's own components, not its parents', and one refusing filter is enough. A
// filter that is a disabled behaviour is skipped; one that is no behaviour at all has no enabled
// state and is always asked.
bool Filtered(const GameObject* object, Vector2 screen) {
    for (const auto& c : object->Components()) {
        if (c->IsDestroyed()) continue;
        const auto* filter = ClassCast<ICanvasRaycastFilter>(c.get());
        if (filter == nullptr) continue;
        const auto* behaviour = ClassCast<Behaviour>(c.get());
        if (behaviour != nullptr && !behaviour->Enabled()) continue;
        if (!filter->IsRaycastLocationValid(screen)) return true;
    }
    return false;
}

// Whether a rect mask above the object cuts the point away: what a scroll view's viewport hides
// takes no touch.
// `maskObjects`: the objects holding a mask, sorted; no other object can cut the point away.
bool Masked(const Canvas& root, const GameObject* object, Vector2 screen,
            const std::vector<const GameObject*>& maskObjects) {
    if (maskObjects.empty()) return false;
    // Starting at the parent leaves a mask's own graphic unclipped by it. Nested masks all have to
    // contain the point, since the first one that does not ends the walk.
    for (const GameObject* g = object->Parent(); g != nullptr; g = g->Parent()) {
        if (!std::binary_search(maskObjects.begin(), maskObjects.end(), g)) continue;
        const auto* mask = g->GetComponent<RectMask2D>();
        if (mask == nullptr || !mask->IsActiveAndEnabled()) continue;
        if (!Covers(root, ClassCast<RectTransform>(g->transform()), screen)) return true;
    }
    return false;
}

struct Press {
    Ref<GameObject> object;  // what the touch went down on
    Vector2 at;              // where it went down
    Vector2 last;            // where it was last seen
    // Once set it stays set until release, even if the finger comes back to where it started, so
    // such a touch ends as a drag and not as a click.
    bool dragging = false;
};

Ref<GameObject>& Clicked() {
    static Ref<GameObject> clicked;
    return clicked;
}

// The touches held down, by pointer id.
std::unordered_map<int, Press>& PressedTouches() {
    static std::unordered_map<int, Press> touches;
    return touches;
}

// The press position starts out equal to the point; PointerMove and PointerUp replace it with
// where the touch really went down.
PointerEventData EventAt(Vector2 screen, int pointerId) {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = screen;
    data.pressPosition = screen;
    return data;
}

}  // namespace

// RaycastWorld finds its casters through this list, so the destructor has to take the entry out
// again or the list would keep a dead pointer.
PhysicsRaycaster::PhysicsRaycaster() { InstanceList<PhysicsRaycaster>::Add(this); }
PhysicsRaycaster::~PhysicsRaycaster() { InstanceList<PhysicsRaycaster>::Remove(this); }

std::optional<PointerHit> PointerEvents::RaycastUI(Vector2 screen) {
    // The instance lists stand in for a walk over the scenes; what they find is put in the order
    // that walk would meet it.
    const HierarchyOrder order;
    // The object lists are kept between touches; a touch asked from inside one (a raycast filter's
    // own) gets lists of its own.
    static thread_local std::vector<const GameObject*> keptCanvasObjects, keptMaskObjects;
    static thread_local bool listsInUse = false;
    std::vector<const GameObject*> ownCanvasObjects, ownMaskObjects;
    const bool nested = listsInUse;
    // Clears the flag on every way out, early returns and exceptions included. A nested call
    // leaves it set, because the outer call is still using the kept lists.
    struct InUse {
        bool nested;
        ~InUse() {
            if (!nested) listsInUse = false;
        }
    } inUse{nested};
    listsInUse = true;
    std::vector<const GameObject*>& canvasObjects = nested ? ownCanvasObjects : keptCanvasObjects;
    std::vector<const GameObject*>& maskObjects = nested ? ownMaskObjects : keptMaskObjects;
    canvasObjects.clear();
    maskObjects.clear();
    // Objects carrying a canvas, to find each graphic's topmost one without asking every component.
    for (const Canvas* c : InstanceList<Canvas>::All())
        if (!c->IsDestroyed() && c->gameObject() != nullptr) canvasObjects.push_back(c->gameObject());
    // Sorted by address for the binary searches below. Disabled canvases are listed too, so a
    // canvas below a disabled one is not a root.
    std::sort(canvasObjects.begin(), canvasObjects.end());
    // Canvas::IsRootCanvas's answer (no canvas above), from the list.
    auto isRoot = [&](const Canvas& c) {
        for (const GameObject* p = c.gameObject()->Parent(); p != nullptr; p = p->Parent())
            if (std::binary_search(canvasObjects.begin(), canvasObjects.end(), p)) return false;
        return true;
    };

    struct Root {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Root> roots;
    for (Canvas* c : InstanceList<Canvas>::All()) {
        if (!c->IsActiveAndEnabled() || !order.InLoadedScene(*c->gameObject()) || !isRoot(*c)) continue;
        const auto* raycaster = c->GetComponent<GraphicRaycaster>();
        if (raycaster == nullptr || raycaster->Enabled()) roots.push_back({c, {}});
    }
    if (roots.empty()) return std::nullopt;
    // Sort order first, the hierarchy among equals: only roots sharing a sort order need a key.
    for (size_t i = 0; i < roots.size(); ++i)
        for (size_t j = i + 1; j < roots.size(); ++j) {
            // Keys are filled in for ties alone: with sort orders 5, 5 and 0 the first two roots
            // get one and the third stays empty. The sort below compares keys only between equal
            // orders, where both have been filled.
            if (roots[i].canvas->SortingOrder() != roots[j].canvas->SortingOrder()) continue;
            if (roots[i].key.empty()) roots[i].key = order.KeyOf(*roots[i].canvas);
            if (roots[j].key.empty()) roots[j].key = order.KeyOf(*roots[j].canvas);
        }
    std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.canvas->SortingOrder() != b.canvas->SortingOrder())
            return a.canvas->SortingOrder() > b.canvas->SortingOrder();
        return a.key < b.key;
    });
    for (const RectMask2D* m : InstanceList<RectMask2D>::All())
        if (m->gameObject() != nullptr) maskObjects.push_back(m->gameObject());
    std::sort(maskObjects.begin(), maskObjects.end());
    // The index in the sorted roots, where a lower one is further in front. It is -1 when the
    // topmost canvas was left out above, for example because it is disabled or its raycaster is,
    // and its graphics then take no touch.
    auto rootRank = [&](const GameObject* top) {
        for (size_t r = 0; r < roots.size(); ++r)
            if (roots[r].canvas->gameObject() == top) return static_cast<int>(r);
        return -1;
    };

    struct Candidate {
        Graphic* graphic;
        int rank;
        std::vector<int> key;
    };
    std::vector<Candidate> under;
    for (Graphic* g : InstanceList<Graphic>::All()) {
        if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
        // The climb does not stop at the first canvas: the last one met is the topmost, so a
        // graphic in a nested canvas is ranked by its root.
        const GameObject* top = nullptr;
        for (const GameObject* p = g->gameObject(); p != nullptr; p = p->Parent())
            if (std::binary_search(canvasObjects.begin(), canvasObjects.end(), p)) top = p;
        const int rank = top == nullptr ? -1 : rootRank(top);
        if (rank < 0) continue;
        const Canvas& root = *roots[static_cast<size_t>(rank)].canvas;
        if (!Covers(root, ClassCast<RectTransform>(g->transform()), screen)) continue;
        if (Masked(root, g->gameObject(), screen, maskObjects)) continue;
        // Whether it takes the touch at all is asked before its place in the order: most that a
        // board touch finds under it let it through, and then none needs a key.
        if (!BlocksRaycasts(g->gameObject()) || Filtered(g->gameObject(), screen)) continue;
        under.push_back({g, rank, order.KeyOf(*g)});
    }
    if (under.empty()) return std::nullopt;
    // Canvases by sort order, within one the element drawn last first.
    const auto top = std::min_element(under.begin(), under.end(), [](const Candidate& a, const Candidate& b) {
        // The smallest rank wins, then the greatest key, the reverse of the key order used for
        // roots. Among rank 0 with key {0, 1}, rank 0 with {0, 2} and rank 1 with {5}, the second
        // is taken.
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.key > b.key;
    });
    PointerHit hit;
    hit.object = top->graphic->gameObject();
    hit.isUI = true;
    return hit;
}

// Geometry alone: masks, canvas groups, filters and the enabled state are not asked. An element
// with no canvas at or above it contains no point.
bool PointerEvents::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen) {
    if (rect == nullptr) return false;
    const Canvas* canvas = nullptr;
    for (const GameObject* g = rect->gameObject(); g != nullptr && canvas == nullptr; g = g->Parent())
        canvas = g->GetComponent<Canvas>();
    if (canvas == nullptr) return false;
    return Covers(*canvas->RootCanvas(), rect, screen);
}

std::optional<PointerHit> PointerEvents::RaycastWorld(Vector2 screen) {
    const HierarchyOrder order;
    std::vector<std::pair<std::vector<int>, PhysicsRaycaster*>> casters;
    for (PhysicsRaycaster* caster : InstanceList<PhysicsRaycaster>::All())
        if (caster->IsActiveAndEnabled() && order.InLoadedScene(*caster->gameObject()))
            casters.emplace_back(std::vector<int>{}, caster);
    // The hierarchy's order matters only between casters (a board has one camera).
    if (casters.size() > 1) {
        for (auto& [key, caster] : casters) key = order.KeyOf(*caster);
        std::sort(casters.begin(), casters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::optional<PointerHit> best;
    for (const auto& [key, caster] : casters) {
        Camera* camera = caster->GetComponent<Camera>();
        if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
        auto hit = Physics::Raycast(camera->ScreenPointToRay(screen), caster->MaxDistance());
        // An equal distance keeps the earlier caster's hit: distances 12, 7 and 7 give the second
        // one.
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
    // Dropped before the hit is checked, so a touch that lands on nothing leaves no older press
    // under this id for a later move or release to act on.
    PressedTouches().erase(pointerId);
    if (!hit) return nullptr;
    // Stored before the handlers run, so one that calls back for this pointer finds the press.
    PressedTouches()[pointerId] = Press{hit->object, screen, screen, false};
    // A touch selects the control it went down on, or nothing.
    if (EventSystem* events = EventSystem::Current()) {
        auto* selectable = HandlerFor<Selectable>(hit->object);
        events->SetSelectedGameObject(selectable ? selectable->gameObject() : nullptr);
    }
    if (auto* handler = HandlerFor<IPointerDownHandler>(hit->object))
        handler->OnPointerDown(EventAt(screen, pointerId));
    return hit->object;
}

void PointerEvents::PointerMove(Vector2 screen, int pointerId) {
    auto found = PressedTouches().find(pointerId);
    if (found == PressedTouches().end()) return;
    Press& press = found->second;
    GameObject* pressedObject = press.object.Get();
    if (pressedObject == nullptr) return;
    PointerEventData data = EventAt(screen, pointerId);
    data.pressPosition = press.at;
    // Measured from the last seen point, which moves on even below the threshold. Down at x 100, a
    // move to 106 sends nothing; a move to 112 sends a begin at 100 with no delta, then a drag at
    // 112 with delta 6.
    data.delta = screen - press.last;
    press.last = screen;
    if (!press.dragging) {
        if ((screen - press.at).magnitude() < DragThreshold) return;
        press.dragging = true;
        // The drag starts where the touch went down, so the content follows the finger from there.
        PointerEventData begin = data;
        begin.position = press.at;
        begin.delta = {};
        if (auto* handler = HandlerFor<IBeginDragHandler>(pressedObject)) handler->OnBeginDrag(begin);
        // The begin handler may have destroyed the object, so it is looked up again before the
        // drag goes out.
        pressedObject = press.object.Get();
        if (pressedObject == nullptr) return;
    }
    if (auto* handler = HandlerFor<IDragHandler>(pressedObject)) handler->OnDrag(data);
}

void PointerEvents::PointerUp(Vector2 screen, int pointerId) {
    auto found = PressedTouches().find(pointerId);
    if (found == PressedTouches().end()) return;
    // Copied and erased before any handler runs, so the touch already counts as released inside
    // them and the copy stays valid whatever they do to the map.
    const Press press = found->second;
    PressedTouches().erase(found);
    GameObject* pressedObject = press.object.Get();
    if (pressedObject == nullptr) return;
    PointerEventData data = EventAt(screen, pointerId);
    data.pressPosition = press.at;
    if (auto* up = HandlerFor<IPointerUpHandler>(pressedObject)) up->OnPointerUp(data);
    if (press.dragging) {
        if (GameObject* still = press.object.Get())
            if (auto* end = HandlerFor<IEndDragHandler>(still)) end->OnEndDrag(data);
        return;
    }
    auto* clickHandler = HandlerFor<IPointerClickHandler>(pressedObject);
    if (clickHandler == nullptr) return;
    auto now = Raycast(screen);
    // Handlers are compared, not hit objects: going down on a button's label and up on its icon
    // still clicks when both lead to the same handler.
    if (now && HandlerFor<IPointerClickHandler>(now->object) == clickHandler) {
        // Put back on the way out, a throwing handler included; a click inside another keeps its own.
        struct Scope {
            Ref<GameObject> outer = Clicked();
            ~Scope() { Clicked() = outer; }
        } scope;
        // The object the touch went down on, which may lie below the one that holds the click
        // handler.
        Clicked() = press.object;
        clickHandler->OnPointerClick(data);
    }
}

GameObject* PointerEvents::ClickedObject() { return Clicked().Get(); }

GameObject* PointerEvents::Tap(Vector2 screen, int pointerId) {
    GameObject* taken = PointerDown(screen, pointerId);
    PointerUp(screen, pointerId);
    return taken;
}

// Asks the UI alone, so colliders get no scroll. No press is needed or changed.
void PointerEvents::Scroll(Vector2 screen, Vector2 delta) {
    auto hit = RaycastUI(screen);
    if (!hit) return;
    if (auto* handler = HandlerFor<IScrollHandler>(hit->object)) {
        PointerEventData data = EventAt(screen, -1);
        data.scrollDelta = delta;
        handler->OnScroll(data);
    }
}

// Held touches are dropped without a pointer-up or end-drag reaching their handlers.
void PointerEvents::Reset() {
    PressedTouches().clear();
    Clicked() = nullptr;
}

namespace {
// Registered while statics are being set up. The state that Reset clears sits in function-local
// statics, built on first call, so it does not depend on initialisation order.
const StaticReset PointerEventsReset("PointerEvents", ResetStage::Process, &PointerEvents::Reset);
}  // namespace

}  // namespace engine
