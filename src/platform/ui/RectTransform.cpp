#include "platform/ui/RectTransform.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    if (auto* parent = dynamic_cast<RectTransform*>(Parent())) return parent->LocalRect();
    return {};
}

Rect RectTransform::LocalRect() const {
    Rect p = ParentRect();
    Vector2 size = Vector2::Scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {Vector2{-pivot_.x * size.x, -pivot_.y * size.y}, size};
}

Vector2 RectTransform::AnchorReference() const {
    Rect p = ParentRect();
    Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return p.min() + Vector2::Scale(p.size(), a);
}

Vector3 RectTransform::LocalPosition() const {
    Vector2 xy = AnchorReference() + anchoredPosition_;
    return {xy.x, xy.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    anchoredPosition_ = Vector2{value.x, value.y} - AnchorReference();
    localPosition_.z = value.z;
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
}

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    float parentSize = ParentRect().size()[i];
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = LocalRect();
    corners[0] = TransformPoint({r.xMin(), r.yMin(), 0.0f});
    corners[1] = TransformPoint({r.xMin(), r.yMax(), 0.0f});
    corners[2] = TransformPoint({r.xMax(), r.yMax(), 0.0f});
    corners[3] = TransformPoint({r.xMax(), r.yMin(), 0.0f});
}

}  // namespace engine
