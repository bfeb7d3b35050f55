#pragma once
// The transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
#include "platform/core/Rect.h"
#include "platform/core/Transform.h"

namespace engine {

class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v) { DrawChanges::Set(anchorMin_, v, this); }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v) { DrawChanges::Set(anchorMax_, v, this); }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v) { DrawChanges::Set(pivot_, v, this); }
    // Position of the pivot relative to the anchors' reference point.
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v) { DrawChanges::Set(anchoredPosition_, v, this); }
    Vector3 AnchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition_.z}; }
    // Size beyond the span between the anchors.
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) { DrawChanges::Set(sizeDelta_, v, this); }
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the element's own space: its pivot is the origin.
    Rect LocalRect() const;
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    void GetWorldCorners(Vector3 corners[4]) const;

    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 value) override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // LocalRect and AnchorReference, given the parent's rectangle.
    Rect RectIn(Rect parent) const;
    Vector2 AnchorReferenceIn(Rect parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
