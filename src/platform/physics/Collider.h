#pragma once
// Colliders that rays can hit, and the ray cast over every collider of the loaded scenes. Only a
// collider that is enabled, on an object active in the hierarchy, is hit.
#include <optional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/ui/Camera.h"

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0.0f;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;
    // The nearest point where the world ray enters the collider within maxDistance.
    virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;
};

// A box in the object's own space: centre and size, scaled and turned with the object.
class BoxCollider : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s) { size_ = s; }

    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;

private:
    Vector3 center_{};
    Vector3 size_ = Vector3::one();
};

class Physics {
public:
    static constexpr float DefaultMaxDistance = 1.0e6f;

    // The nearest hit along the ray; on equal distances the first in hierarchy order.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = DefaultMaxDistance);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = DefaultMaxDistance);
};

}  // namespace engine
