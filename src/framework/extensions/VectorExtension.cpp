#include "framework/extensions/VectorExtension.h"

#include "framework/extensions/ArithmeticExtension.h"

namespace Kestro::Extensions {

namespace {
bool Has(VectorExtension::InfluenceAxis axis, int bit) { return (static_cast<int>(axis) & bit) != 0; }

engine::Vector3 Pick(engine::Vector3 keep, engine::Vector3 value, VectorExtension::InfluenceAxis axis) {
    if (Has(axis, 1)) keep.x = value.x;
    if (Has(axis, 2)) keep.y = value.y;
    if (Has(axis, 4)) keep.z = value.z;
    return keep;
}
}  // namespace

bool VectorExtension::Approx(engine::Vector3 arg, engine::Vector3 value, float tolerance, InfluenceAxis axis) {
    int a = static_cast<int>(axis);
    if (a < 1 || a > 7) return false;
    for (int i = 0; i < 3; ++i)
        if ((a & (1 << i)) && !ArithmeticExtension::Approx(arg[i], value[i], tolerance)) return false;
    return true;
}

void VectorExtension::SetLocalPosition(engine::Transform* src, engine::Vector3 value, InfluenceAxis axis) {
    src->SetLocalPosition(Pick(src->LocalPosition(), value, axis));
}

void VectorExtension::SetPosition(engine::Transform* src, engine::Vector3 value, InfluenceAxis axis) {
    src->SetPosition(Pick(src->Position(), value, axis));
}

engine::Vector3 VectorExtension::Addition(engine::Vector3 src, float value, InfluenceAxis axis) {
    return Pick(src, src + engine::Vector3{value, value, value}, axis);
}

engine::Vector3 VectorExtension::Modify(engine::Vector3 src, float value, InfluenceAxis axis) {
    return Pick(src, {value, value, value}, axis);
}

}  // namespace Kestro::Extensions
