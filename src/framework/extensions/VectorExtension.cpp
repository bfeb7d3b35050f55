/*
 * Limits vector operations to chosen components by reading the axis argument as a bit mask, with 1
 * for x, 2 for y and 4 for z. The setters and arithmetic helpers build a full candidate vector and
 * let Pick merge its selected components into the original, while Approx tests component by
 * component. Each public helper checks the axis first, but only Approx stops on a bad one.
 */
#include "framework/extensions/VectorExtension.h"

#include <string>

#include "framework/extensions/ArithmeticExtension.h"
#include "platform/loop/Console.h"

namespace Kestro::Extensions {

namespace {
// An axis value outside 1 to 7 is the caller's mistake: said once per call; the call goes on
// with the bits it has, as before.
bool IsKnownAxis(VectorExtension::InfluenceAxis axis, const char* operation) {
    const int a = static_cast<int>(axis);
    if (a >= 1 && a <= 7) return true;
    engine::Console::LogError(std::string("VectorExtension.") + operation + ": axis " + std::to_string(a) +
                              " is outside 1 to 7");
    return false;
}

bool Has(VectorExtension::InfluenceAxis axis, int bit) { return (static_cast<int>(axis) & bit) != 0; }

// Both vectors are copies, so the caller's stay untouched. With axis 5 (XZ), keep (1, 2, 3) and
// value (9, 9, 9) give (9, 2, 9); an axis of 0 or 8 selects nothing and returns keep.
engine::Vector3 Pick(engine::Vector3 keep, engine::Vector3 value, VectorExtension::InfluenceAxis axis) {
    if (Has(axis, 1)) keep.x = value.x;
    if (Has(axis, 2)) keep.y = value.y;
    if (Has(axis, 4)) keep.z = value.z;
    return keep;
}
}  // namespace

bool VectorExtension::Approx(engine::Vector3 arg, engine::Vector3 value, float tolerance, InfluenceAxis axis) {
    // Without this return, axis 0 would skip every test below and count as a match.
    if (!IsKnownAxis(axis, "Approx")) return false;
    const int a = static_cast<int>(axis);
    for (int i = 0; i < 3; ++i)
        if ((a & (1 << i)) && !ArithmeticExtension::Approx(arg[i], value[i], tolerance)) return false;
    return true;
}

void VectorExtension::SetLocalPosition(engine::Transform* src, engine::Vector3 value, InfluenceAxis axis) {
    IsKnownAxis(axis, "SetLocalPosition");
    src->SetLocalPosition(Pick(src->LocalPosition(), value, axis));
}

void VectorExtension::SetPosition(engine::Transform* src, engine::Vector3 value, InfluenceAxis axis) {
    IsKnownAxis(axis, "SetPosition");
    src->SetPosition(Pick(src->Position(), value, axis));
}

engine::Vector3 VectorExtension::Addition(engine::Vector3 src, float value, InfluenceAxis axis) {
    IsKnownAxis(axis, "Addition");
    return Pick(src, src + engine::Vector3{value, value, value}, axis);
}

engine::Vector3 VectorExtension::Modify(engine::Vector3 src, float value, InfluenceAxis axis) {
    IsKnownAxis(axis, "Modify");
    return Pick(src, {value, value, value}, axis);
}

}  // namespace Kestro::Extensions
