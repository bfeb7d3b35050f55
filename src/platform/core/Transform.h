#pragma once
// Position, rotation and scale of a scene object, relative to its parent object.
#include <string_view>

#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

namespace engine {

// Every GameObject has exactly one, reached with gameObject->transform(); the hierarchy is the
// GameObject's own parent/children. World values compose the parents' position, rotation and scale.
class Transform : public Component {
public:
    Transform() = default;

    virtual Vector3 LocalPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 value) { DrawChanges::Set(localPosition_, value, this); }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& value) { DrawChanges::Set(localRotation_, value.normalized(), this); }
    // Degrees, each in [0, 360), read back from the rotation.
    Vector3 LocalEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { DrawChanges::Set(localRotation_, Quaternion::Euler(degrees), this); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 value) { DrawChanges::Set(localScale_, value, this); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 EulerAngles() const { return Rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The parents' scales times the own one, axis by axis (rotated parents' skew is ignored).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::forward(); }
    Vector3 Up() const { return Rotation() * Vector3::up(); }
    Vector3 Right() const { return Rotation() * Vector3::right(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }
    // Rotation and scale, without position.
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;

    Transform* Parent() const;
    // Moves the object under parent (null: its scene's root). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    int ChildCount() const;
    Transform* GetChild(int index) const;
    // A direct child by name, or a slash-separated path of names below this transform.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

protected:
    // A transform goes with its object only.
    void DestroyNow() override;
    friend class GameObject;
    void CopyPoseFrom(const Transform& other) {
        SetLocalPosition(other.LocalPosition());
        DrawChanges::Set(localRotation_, other.localRotation_, this);
        DrawChanges::Set(localScale_, other.localScale_, this);
    }

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
