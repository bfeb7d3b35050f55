#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/InstanceList.h"
#include "platform/core/Transform.h"
#include "platform/scene/HierarchyOrder.h"

namespace engine {

namespace {
// While one sweep of every collider runs, the ray as taken down to each parent is kept: the many
// boxes under one parent do not each redo the walk above it (the same arithmetic, the same bits).
struct RayDown {
    const Transform* level;
    Vector3 point, along;
};
thread_local bool sweeping = false;
thread_local std::vector<RayDown> keptDown;
thread_local RayDown keptParent{};  // the last box's parent, of those kept

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool Unturned(const Quaternion& q) { return SameBits(q, Quaternion::identity()); }
bool Unscaled(Vector3 s) { return SameBits(s, Vector3::one()); }
struct AlongDown {
    bool known = false;
    Vector3 in;
    Quaternion rotation;
    Vector3 scale;
    Vector3 out;
};
// Finite and not zero: no zero's sign or NaN a turn by the identity could change.
bool Plain(Vector3 v) {
    auto plain = [](float f) { return std::isfinite(f) && f != 0.0f; };
    return plain(v.x) && plain(v.y) && plain(v.z);
}
}  // namespace

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform* t = transform();
    if (t == nullptr) return std::nullopt;
    // Slab test in the box's own space; the ray's parameter stays the world one because the
    // direction is mapped with the same (linear) transform as the points.
    const Vector3 worldDir = ray.direction.normalized();
    // The point and the direction are taken down the parents together, from the root, with the
    // arithmetic of InverseTransformPoint and InverseTransformVector.
    static thread_local std::vector<const Transform*> chain;
    chain.clear();
    Vector3 point = ray.origin, along = worldDir;
    auto divide = [](Vector3 v, Vector3 by) {
        auto safe = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
        return Vector3{safe(v.x, by.x), safe(v.y, by.y), safe(v.z, by.z)};
    };
    size_t from = 0;
    const Transform* parent = t->Parent();
    if (sweeping && parent != nullptr && keptParent.level == parent) {
        // A sibling of the last box: the ray is already down to their parent.
        chain.push_back(t);
        chain.push_back(parent);
        point = keptParent.point;
        along = keptParent.along;
        from = 1;
    } else {
        for (const Transform* p = t; p != nullptr; p = p->Parent()) chain.push_back(p);
        from = chain.size();
    }
    if (sweeping && from == chain.size())
        for (size_t i = 1; i < chain.size() && from == chain.size(); ++i)
            for (const RayDown& kept : keptDown)
                if (kept.level == chain[i]) {
                    point = kept.point;
                    along = kept.along;
                    from = i;
                    if (i == 1) keptParent = kept;
                    break;
                }
    for (size_t i = from; i-- > 0;) {
        const Transform& level = *chain[i];
        const Quaternion rotation = level.LocalRotation();
        const Vector3 scale = level.LocalScale();
        const Vector3 moved = point - level.LocalPosition();
        // The identity's inverse hands a finite, non-zero vector back to the bit, and a division
        // by one changes nothing: only the position is taken off.
        if (Unturned(rotation) && Plain(moved))
            point = Unscaled(scale) ? moved : divide(moved, scale);
        else
            point = divide(Quaternion::Inverse(rotation) * moved, scale);
        // Boxes side by side meet the same direction, turn and scale: the last answer is kept.
        static thread_local AlongDown last;
        if (!last.known || !SameBits(last.in, along) || !SameBits(last.rotation, rotation) ||
            !SameBits(last.scale, scale)) {
            last = {true, along, rotation, scale, divide(Quaternion::Inverse(rotation) * along, scale)};
        }
        along = last.out;
        if (sweeping && i > 0) keptDown.push_back({&level, point, along});
        if (sweeping && i == 1) keptParent = {&level, point, along};
    }
    const Vector3 origin = point - center_;
    const Vector3 dir = along;
    float enter = 0.0f, leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = std::fabs(size_[axis]) * 0.5f;
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < -half || origin[axis] > half) return std::nullopt;
            continue;
        }
        float a = (-half - origin[axis]) / dir[axis];
        float b = (half - origin[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = enter;
    hit.point = ray.origin + worldDir * enter;
    return hit;
}

Collider::Collider() { InstanceList<Collider>::Add(this); }
Collider::~Collider() { InstanceList<Collider>::Remove(this); }

namespace {
// Every hit along the ray into `hits`, nearest first, equal distances in hierarchy order.
void HitsAlong(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits) {
    hits.clear();
    {
        struct Sweep {
            Sweep() {
                keptDown.clear();
                keptParent = {};
                sweeping = true;
            }
            ~Sweep() { sweeping = false; }
        } sweep;
        for (const Collider* c : InstanceList<Collider>::All()) {
            if (!c->Enabled() || !c->IsActiveAndEnabled()) continue;
            if (auto hit = c->Raycast(ray, maxDistance)) hits.push_back(*hit);
        }
    }
    if (hits.empty()) return;
    // Only colliders in the loaded scenes count; the keys also break ties of distance.
    const HierarchyOrder order;
    // Kept between sweeps (a sweep does not nest): a touch then allocates nothing here.
    static thread_local std::vector<std::pair<RaycastHit, std::vector<int>>> keyed;
    keyed.clear();
    for (const RaycastHit& hit : hits)
        if (hit.collider->gameObject() != nullptr && order.InLoadedScene(*hit.collider->gameObject()))
            keyed.emplace_back(hit, std::vector<int>{});
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first.distance < b.first.distance; });
    // Only hits at one distance need their keys (most touches meet one box): each such run is put
    // in hierarchy order.
    for (auto run = keyed.begin(); run != keyed.end();) {
        auto end = run + 1;
        while (end != keyed.end() && end->first.distance == run->first.distance) ++end;
        if (end - run > 1) {
            for (auto k = run; k != end; ++k) k->second = order.KeyOf(*k->first.collider);
            std::sort(run, end, [](const auto& a, const auto& b) { return a.second < b.second; });
        }
        run = end;
    }
    hits.clear();
    for (auto& k : keyed) hits.push_back(k.first);
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    HitsAlong(ray, maxDistance, hits);
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) {
    static thread_local std::vector<RaycastHit> hits;
    HitsAlong(ray, maxDistance, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

}  // namespace engine
