#include "platform/ui/RectTransform.h"

#include <typeinfo>
#include <vector>

namespace engine {

Rect RectTransform::ParentRect() const {
    if (auto* parent = dynamic_cast<RectTransform*>(Parent())) return parent->LocalRect();
    return {};
}

Rect RectTransform::RectIn(Rect p) const {
    Vector2 size = Vector2::Scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {Vector2{-pivot_.x * size.x, -pivot_.y * size.y}, size};
}

Vector2 RectTransform::AnchorReferenceIn(Rect p) const {
    Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return p.min() + Vector2::Scale(p.size(), a);
}

Rect RectTransform::LocalRect() const { return RectIn(ParentRect()); }

Vector2 RectTransform::AnchorReference() const { return AnchorReferenceIn(ParentRect()); }

Vector3 RectTransform::LocalPosition() const {
    Vector2 xy = AnchorReference() + anchoredPosition_;
    return {xy.x, xy.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 value) {
    DrawChanges::Set(anchoredPosition_, Vector2{value.x, value.y} - AnchorReference(), this);
    DrawChanges::Set(localPosition_.z, value.z, this);
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    DrawChanges::Set(sizeDelta_, sizeDelta_ - offset, this);
    DrawChanges::Set(anchoredPosition_, anchoredPosition_ + Vector2::Scale(offset, Vector2::one() - pivot_), this);
}

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    DrawChanges::Set(sizeDelta_, sizeDelta_ + offset, this);
    DrawChanges::Set(anchoredPosition_, anchoredPosition_ + Vector2::Scale(offset, pivot_), this);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    float parentSize = ParentRect().size()[i];
    DrawChanges::Set(sizeDelta_[i], size - parentSize * (anchorMax_[i] - anchorMin_[i]), this);
}

namespace {
// The class is final, so its type alone tells a rectangle apart, without a cast's walk of the
// class tree at every level up.
const RectTransform* AsRect(const Transform* t) {
    return typeid(*t) == typeid(RectTransform) ? static_cast<const RectTransform*>(t) : nullptr;
}
}  // namespace

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    // Each rectangle up the chain depends on its parent's: they are worked out once, from the top,
    // instead of again for every corner at every level. The arithmetic is LocalRect's and
    // TransformPoint's, so the corners come out the same to the bit.
    struct Level {
        const Transform* transform;
        const RectTransform* rect;
        Rect inParent;  // its parent's rectangle, when that parent is a rectangle
    };
    static thread_local std::vector<Level> levels;
    levels.clear();
    for (const Transform* t = this; t != nullptr; t = t->Parent()) levels.push_back({t, AsRect(t), {}});
    const size_t depth = levels.size();
    for (size_t i = depth - 1; i-- > 0;)
        if (levels[i + 1].rect != nullptr) levels[i].inParent = levels[i + 1].rect->RectIn(levels[i + 1].inParent);
    const Rect r = RectIn(levels[0].inParent);
    Vector3 points[4] = {
        {r.xMin(), r.yMin(), 0.0f}, {r.xMin(), r.yMax(), 0.0f}, {r.xMax(), r.yMax(), 0.0f}, {r.xMax(), r.yMin(), 0.0f}};
    for (size_t i = 0; i < depth; ++i) {
        const Level& level = levels[i];
        Vector3 position;
        if (level.rect != nullptr) {
            const Vector2 xy = level.rect->AnchorReferenceIn(level.inParent) + level.rect->anchoredPosition_;
            position = {xy.x, xy.y, level.rect->localPosition_.z};
        } else {
            position = level.transform->LocalPosition();
        }
        const Quaternion rotation = level.transform->LocalRotation();
        const Vector3 scale = level.transform->LocalScale();
        // Most levels are neither turned nor scaled: the turn and scale would hand each point back
        // as it was (but for a zero's sign), so only the position is added.
        if (rotation == Quaternion::identity() && scale == Vector3::one()) {
            for (Vector3& point : points) point = position + point;
        } else {
            for (Vector3& point : points) point = position + rotation * Vector3::Scale(scale, point);
        }
    }
    for (size_t k = 0; k < 4; ++k) corners[k] = points[k];
}

}  // namespace engine
