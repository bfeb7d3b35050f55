/*
 * Computes world values by combining a transform's local ones with those of its parents, and
 * converts world values back when they are set. The hierarchy itself belongs to the GameObjects;
 * the methods here look it up through gameObject() on each call and recurse or loop towards the
 * root. No world value is cached, so a parent's change shows at once and the cost grows with
 * depth.
 */
#include "platform/core/Transform.h"

#include <cmath>
#include <string>

#include "platform/loop/Console.h"

namespace engine {

namespace {
// An axis scaled to zero cannot be undone, so it gives 0 instead of infinity or NaN.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
}  // namespace

Transform* Transform::Parent() const {
    GameObject* go = gameObject();
    if (go == nullptr || go->Parent() == nullptr) return nullptr;
    return go->Parent()->transform();
}

// Scales, rotates, then shifts, and hands the result to the parent. With scale 2, position (5, 0,
// 0) and no rotation or parent, (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 inParent = LocalPosition() + localRotation_ * Vector3::Scale(localScale_, local);
    Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse: the outermost parent first, then this shift, rotation and
// scale. In the same example, 7 goes back to (7 - 5) / 2 = 1.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = Parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - LocalPosition());
    return {SafeDivide(v.x, localScale_.x), SafeDivide(v.y, localScale_.y), SafeDivide(v.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 local) const {
    Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
    Transform* p = Parent();
    return p ? p->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    Transform* p = Parent();
    Vector3 v = Quaternion::Inverse(localRotation_) * (p ? p->InverseTransformVector(world) : world);
    return {SafeDivide(v.x, localScale_.x), SafeDivide(v.y, localScale_.y), SafeDivide(v.z, localScale_.z)};
}

Vector3 Transform::Position() const {
    Transform* p = Parent();
    return p ? p->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 world) {
    Transform* p = Parent();
    // Goes through the virtual setter, and reads use LocalPosition(), so a subclass that overrides
    // them keeps control of the position.
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    Transform* p = Parent();
    return p ? p->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    Transform* p = Parent();
    // The world rotation is parent * local, so the parent's inverse has to stand on the left.
    SetLocalRotation(p ? Quaternion::Inverse(p->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
    Transform* p = Parent();
    return p ? Vector3::Scale(p->LossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (go == nullptr || parent == Parent()) return;
    if (!worldPositionStays) {
        go->SetParent(parent ? parent->gameObject() : nullptr);
        return;
    }
    // Must be read before the move, because they are worked out through the old parent.
    Vector3 pos = Position(), scale = LossyScale();
    Quaternion rot = Rotation();
    go->SetParent(parent ? parent->gameObject() : nullptr);
    // If the object did not end up under the requested parent, its local values are left alone.
    if (Parent() != parent) return;
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent ? parent->LossyScale() : Vector3::one();
    // The scale is divided by the new parent's: a world scale of 6 under a parent scale of 2
    // becomes 3 locally.
    DrawChanges::Set(localScale_,
                     Vector3{SafeDivide(scale.x, ps.x), SafeDivide(scale.y, ps.y), SafeDivide(scale.z, ps.z)}, this);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return const_cast<Transform*>(t);
}

// Walks upwards from this transform and stops at null before comparing, so a null ancestor gives
// false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

int Transform::ChildCount() const {
    GameObject* go = gameObject();
    return go ? static_cast<int>(go->Children().size()) : 0;
}

// A missing object or an index outside the children gives null.
Transform* Transform::GetChild(int index) const {
    GameObject* go = gameObject();
    if (go == nullptr || index < 0 || index >= static_cast<int>(go->Children().size())) return nullptr;
    return go->Children()[static_cast<size_t>(index)]->transform();
}

// Takes one name per round: "Arm/Hand" looks for Arm among the direct children, then for Hand
// below it. The first name not found ends the search with null. A leading or doubled slash
// produces an empty name, which is looked up like the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (at != nullptr) {
        size_t slash = path.find('/');
        // Without a slash, npos makes substr take the whole rest, which is the last name.
        std::string name(path.substr(0, slash));
        GameObject* child = at->gameObject() ? at->gameObject()->FindChild(name) : nullptr;
        if (child == nullptr) return nullptr;
        if (slash == std::string_view::npos) return child->transform();
        at = child->transform();
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject() ? gameObject()->SiblingIndex() : 0; }

void Transform::SetSiblingIndex(int index) {
    if (gameObject()) gameObject()->SetSiblingIndex(index);
}

// Passes an index far beyond a realistic child count, so this relies on
// GameObject::SetSiblingIndex accepting one past the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Only logs, and leaves the transform in place, since the other code expects an object to have
// one.
void Transform::DestroyNow() {
    Console::LogError("Destroying the transform component is not permitted. Destroy the GameObject instead.");
}

}  // namespace engine
