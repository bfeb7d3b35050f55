#pragma once
// A scroll view: content moved inside a viewport by dragging, by the wheel or by a normalised
// position. Let go, a drag glides on and slows down (inertia); content dragged past its ends
// springs back. Its viewport (or its own object) carries a RectMask2D, so what the view hides is
// neither drawn nor touched.
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // Canvas units one notch of the wheel moves the content.
    static constexpr float WheelStep = 120.0f;
    // The share of its speed a glide keeps after a second.
    static constexpr float DecelerationRate = 0.135f;

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* c) { content_ = c; }
    // The visible window; the scroll view's own rectangle when unset.
    RectTransform* Viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* v) { viewport_ = v; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }

    // 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float HorizontalNormalizedPosition() const { return GetNormalized(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    float VerticalNormalizedPosition() const { return GetNormalized(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

    bool IsDraggingContent() const { return dragging_; }
    // The glide's speed, in the content's units a second.
    Vector2 Velocity() const { return velocity_; }

    // The event system's drag handlers.
    virtual void OnInitializePotentialDrag(const PointerEventData& eventData);
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void OnScroll(const PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    // The content's bounds in the view's space.
    Rect ContentBounds() const;
    float GetNormalized(int axis) const;
    void SetNormalized(int axis, float value);
    // The move, in the content's anchored units, that brings it back within the view.
    Vector2 OutOfBounds() const;
    float CanvasScale() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 velocity_;
    Vector2 lastPosition_;
    // Let go by the player: gliding on, or springing back within the view.
    bool settling_ = false;
};

// Conversions between screen points and UI rectangles. A null camera means an overlay canvas,
// whose world units are screen pixels.
class Camera;
class RectTransformUtility {
public:
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                                   Vector3& world);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera,
                                                   Vector2& local);
};

}  // namespace engine
