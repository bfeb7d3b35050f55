#pragma once
// The petal records of the board's flowers and of the pots, filled from the templates.
#include "platform/anim/SpringBones.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace Main::Scripts::Structures {

// One petal of a pot.
struct Petal {
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::SpringBones> springBones;
    engine::Ref<engine::SkinnedMeshRenderer> renderer;
    int reservedPaintId = -1;
    engine::Vector3 targetPosition;

    engine::Vector3 currentAngle() const { return transform ? transform->LocalEulerAngles() : engine::Vector3{}; }
    engine::Vector3 rotateAngle() const { return currentAngle() + engine::Vector3{0.0f, -60.0f, 0.0f}; }
    void ReservePainting(int id, engine::Vector3 worldPosition) {
        reservedPaintId = id;
        targetPosition = worldPosition;
    }
};

// One petal of a board flower: a deformable mesh while the spring bones work, else a static
// open or closed mesh.
struct PetalMain {
    engine::Ref<engine::SpringBones> springBones;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedRenderer;
    engine::Ref<engine::MeshRenderer> florelMeshRenderer;
    engine::Ref<engine::MeshRenderer> closeMeshRenderer;
};

}  // namespace Main::Scripts::Structures
