/*
 * Scrolls by changing the content's anchored position, with its bounds measured in the view's
 * space. A drag must begin before it can move anything: the start is recorded, each move places
 * the content relative to it, and LateUpdate meanwhile measures the speed. Letting go hands over
 * to LateUpdate, which glides or springs the content until it rests. The wheel moves it at once
 * and ends any glide.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport_.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Goes through world corners, so for content that is scaled or turned this is the upright box
// around it as the view sees it. Without a content or a view it is an empty rectangle.
Rect ScrollRect::ContentBounds() const {
    RectTransform* content = content_.Get();
    RectTransform* view = View();
    if (content == nullptr || view == nullptr) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    // Starts inside out, so the first corner sets both ends.
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
    for (auto& c : corners) {
        Vector2 p = view->InverseTransformPoint(c);
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return {lo, hi - lo};
}

float ScrollRect::GetNormalized(int axis) const {
    RectTransform* view = View();
    if (content_.Get() == nullptr || view == nullptr) return 0.0f;
    Rect b = ContentBounds();
    Rect v = view->LocalRect();
    float hidden = b.size()[axis] - v.size()[axis];
    // With nothing hidden the division below would blow up, so the answer is just one end or the
    // other.
    if (std::fabs(hidden) < 1e-4f) return v.min()[axis] > b.min()[axis] ? 1.0f : 0.0f;
    // With a view from -200 to 200 and content 1000 long, 600 is hidden: content starting at -200
    // gives 0, at -800 gives 1, at -500 gives 0.5.
    return (v.min()[axis] - b.min()[axis]) / hidden;
}

// The inverse of GetNormalized: it works out where the content's low edge should be and moves it
// by the difference. The value is not clamped, so one outside 0 to 1 places the content past its
// end.
void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* content = content_.Get();
    RectTransform* view = View();
    if (content == nullptr || view == nullptr) return;
    Rect b = ContentBounds();
    Rect v = view->LocalRect();
    float hidden = b.size()[axis] - v.size()[axis];
    float wantMin = v.min()[axis] - value * hidden;
    float shift = wantMin - b.min()[axis];
    if (std::fabs(shift) < 1e-6f) return;
    // The shift is in the view's space; carry it into the content's parent space.
    Vector3 dir = axis == 0 ? Vector3::right() : Vector3::up();
    Vector3 worldShift = view->TransformVector(dir * shift);
    Transform* parent = content->Parent();
    Vector3 local = parent ? parent->InverseTransformVector(worldShift) : worldShift;
    content->SetAnchoredPosition(content->AnchoredPosition() + Vector2{local.x, local.y});
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(0, v.x);
    // Measures the bounds afresh, after the sideways move has been applied.
    SetNormalized(1, v.y);
}

// Works on each enabled axis by itself and gives zero for content that already fills the view. It
// only measures; the callers apply the move, at once for the wheel and gradually for the spring.
Vector2 ScrollRect::OutOfBounds() const {
    RectTransform* content = content_.Get();
    RectTransform* view = View();
    if (content == nullptr || view == nullptr) return {};
    const Rect b = ContentBounds();
    const Rect v = view->LocalRect();
    Vector2 move;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_)) continue;
        float shift = 0.0f;
        // Content no longer than the view is held at the top or left. Longer content can leave a
        // gap at one end only, and the shift closes it: with a view from -200 to 200 and content
        // from -150 to 850, it is -50.
        if (b.size()[axis] <= v.size()[axis])
            shift = axis == 1 ? v.max()[axis] - b.max()[axis] : v.min()[axis] - b.min()[axis];  // top / left kept
        else if (b.min()[axis] > v.min()[axis])
            shift = v.min()[axis] - b.min()[axis];
        else if (b.max()[axis] < v.max()[axis])
            shift = v.max()[axis] - b.max()[axis];
        // Dropping tiny shifts leaves an exact zero, which LateUpdate needs to choose gliding over
        // springing and to see that the content has come to rest.
        if (std::fabs(shift) < 1e-4f) continue;
        // The shift is in the view's space; carry it into the content's parent space.
        const Vector3 worldShift = view->TransformVector((axis == 0 ? Vector3::right() : Vector3::up()) * shift);
        Transform* parent = content->Parent();
        const Vector3 local = parent ? parent->InverseTransformVector(worldShift) : worldShift;
        move += Vector2{local.x, local.y};
    }
    return move;
}

// Screen pixels per canvas unit, from the root of the nearest canvas at or above this object. It
// is always above zero, since OnDrag divides by it.
float ScrollRect::CanvasScale() const {
    Canvas* canvas = nullptr;
    for (GameObject* g = gameObject(); g != nullptr && canvas == nullptr; g = g->Parent())
        canvas = g->GetComponent<Canvas>();
    const float scale = canvas != nullptr ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
}

void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* content = content_.Get();
    if (content == nullptr) return;
    pointerStart_ = eventData.position;
    contentStart_ = content->AnchoredPosition();
    // The first speed sample is measured from here; a position left from an earlier drag would
    // read as a sudden jump.
    lastPosition_ = contentStart_;
    // Taking hold of gliding content stops it.
    velocity_ = {};
    settling_ = false;
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* content = content_.Get();
    if (content == nullptr) return;
    // Measured from where the drag began, not from the last move, so rounding does not build up.
    // At a scale of 2, 100 pixels move the content 50 units.
    const Vector2 delta = (eventData.position - pointerStart_) / CanvasScale();
    Vector2 pos = contentStart_ + delta;
    // A locked axis keeps the position it has now. Neither axis is limited here: content may be
    // pulled past its ends until it is let go.
    if (!horizontal_) pos.x = content->AnchoredPosition().x;
    if (!vertical_) pos.y = content->AnchoredPosition().y;
    content->SetAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // An end without a begun drag must not start the content settling.
    if (dragging_) settling_ = true;
    dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& eventData) {
    RectTransform* content = content_.Get();
    if (content == nullptr || !IsActiveAndEnabled()) return;
    Vector2 turn = eventData.scrollDelta;
    // A wheel that only turns up and down moves a view that only goes sideways.
    if (horizontal_ && !vertical_ && std::fabs(turn.x) < 1e-6f) turn.x = -turn.y;
    Vector2 pos = content->AnchoredPosition();
    if (horizontal_) pos.x -= turn.x * WheelStep;
    if (vertical_) pos.y -= turn.y * WheelStep;
    // OutOfBounds measures the content where it stands, so the step is applied first and then
    // corrected: with 50 units left, a step of 120 is taken back by 70.
    content->SetAnchoredPosition(pos);
    // The wheel stops at the ends, with no spring.
    content->SetAnchoredPosition(content->AnchoredPosition() + OutOfBounds());
    velocity_ = {};
    settling_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    const float dt = Time::UnscaledDeltaTime();
    if (content == nullptr || dt <= 0.0f) return;
    if (dragging_) {
        // The speed of the last frames carries on as the glide once the finger lets go.
        const Vector2 now = content->AnchoredPosition();
        // Blending evens out jerky frames, and a finger held still lets the speed fade. With dt
        // 0.02 the new sample weighs 0.2, so from rest a sample of 500 gives 100.
        velocity_ = Vector2::Lerp(velocity_, (now - lastPosition_) / dt, dt * 10.0f);
        lastPosition_ = now;
        return;
    }
    if (!settling_) return;
    // Measured before this frame's move; both axes below go by it.
    const Vector2 out = OutOfBounds();
    Vector2 pos = content->AnchoredPosition();
    constexpr float springSeconds = 0.1f;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(out[axis]) > 0.0f) {
            velocity_[axis] = 0.0f;
            // Closes a share of the gap that depends on the time passed: about 18% in 0.02
            // seconds, 63% in 0.1. That alone would never quite arrive, so the last half unit is
            // taken in one go.
            pos[axis] += std::fabs(out[axis]) < 0.5f ? out[axis] : out[axis] * (1.0f - std::exp(-dt / springSeconds));
        } else {
            pos[axis] += velocity_[axis] * dt;
            // The power of dt makes the slowing independent of frame rate: 1000 units a second
            // falls to 135 after one second, however many frames that took.
            velocity_[axis] *= std::pow(DecelerationRate, dt);
            // Decay never reaches zero by itself, and settling ends only at exactly zero.
            if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        }
    }
    content->SetAnchoredPosition(pos);
    // Since out predates the move, settling ends only after a frame that began within bounds; a
    // glide that has just crossed an end is still sprung back next frame.
    if (velocity_ == Vector2{} && out == Vector2{}) settling_ = false;
}

// A drag cut off here does not resume: OnDrag does nothing until another OnBeginDrag.
void ScrollRect::OnDisable() {
    dragging_ = false;
    settling_ = false;
    velocity_ = {};
}

// ---- RectTransformUtility ----

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (camera == nullptr) return {world.x, world.y};
    return camera->WorldToScreenPoint(world);
}

// Meets the pointer's ray with the endless plane the rectangle lies in, so true does not mean that
// the point is inside the rectangle's edges.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
    world = Vector3::zero();
    if (rect == nullptr) return false;
    Ray ray = camera ? camera->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, -1000.0f}, Vector3::forward()};
    Vector3 normal = rect->Rotation() * Vector3::back();
    float denom = Vector3::Dot(normal, ray.direction);
    // The ray runs along the plane and has no single meeting point; world stays zero.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(rect->Position() - ray.origin, normal) / denom;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
    local = Vector2::zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    // Relative to the rectangle's pivot, the origin of its own space.
    local = rect->InverseTransformPoint(world);
    return true;
}

}  // namespace engine
