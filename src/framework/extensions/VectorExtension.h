#pragma once
// Vector helpers that touch only some components.
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

namespace Kestro::Extensions {

class VectorExtension {
public:
    enum class InfluenceAxis : int { X = 1, Y = 2, XY = 3, Z = 4, XZ = 5, YZ = 6, XYZ = 7 };

    // Every selected component pair within tolerance. An axis value outside 1 to 7 is logged by each
    // helper; Approx then gives false, the others go on with the bits it has.
    static bool Approx(engine::Vector3 arg, engine::Vector3 value, float tolerance = 0.00001f,
                       InfluenceAxis axis = InfluenceAxis::XYZ);
    // The transform must not be null.
    static void SetLocalPosition(engine::Transform* src, engine::Vector3 value,
                                 InfluenceAxis axis = InfluenceAxis::XYZ);
    static void SetPosition(engine::Transform* src, engine::Vector3 value, InfluenceAxis axis = InfluenceAxis::XYZ);
    static engine::Vector3 Addition(engine::Vector3 src, float value, InfluenceAxis axis = InfluenceAxis::XYZ);
    static engine::Vector3 Modify(engine::Vector3 src, float value, InfluenceAxis axis = InfluenceAxis::XYZ);
};

}  // namespace Kestro::Extensions
