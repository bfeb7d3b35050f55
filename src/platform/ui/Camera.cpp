/*
 * Converts points between world, viewport and screen space for orthographic and perspective views.
 * The viewport pair holds the projection maths and the screen pair only scales by the pixel
 * rectangle, so a change to the projection has to be made in both viewport methods to keep them
 * inverse. ScreenPointToRay uses the way back to the world to build a ray.
 */
#include "platform/ui/Camera.h"

#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Screen.h"

namespace engine {

float Camera::Aspect() const {
    if (aspect_) return *aspect_;
    return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 1.0f;
}

Rect Camera::PixelRect() const {
    return {0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

Camera* Camera::Main() {
    for (Camera* c : SceneManager::FindObjectsOfType<Camera>())
        if (c->isMain_ && c->Enabled()) return c;
    return nullptr;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(transform()->Rotation()) * (world - transform()->Position());
    float halfH, halfW;
    if (orthographic_) {
        halfH = orthographicSize_;
    } else {
        // A point exactly in the camera's plane would make both half extents zero, and the
        // divisions below would divide by zero.
        float depth = local.z != 0.0f ? local.z : 1e-6f;
        halfH = depth * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    }
    halfW = halfH * Aspect();
    // With an orthographic size of 5 and an aspect of 2, halfW is 10, so local x = 5 gives 5 / 20
    // + 0.5 = 0.75.
    return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float halfH = orthographic_ ? orthographicSize_ : viewport.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * Aspect();
    Vector3 local{(viewport.x - 0.5f) * 2.0f * halfW, (viewport.y - 0.5f) * 2.0f * halfH, viewport.z};
    return transform()->Position() + transform()->Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect r = PixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z});
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 forward = transform()->Forward();
    // Orthographic rays run parallel, each from its own point on the camera's plane; perspective
    // rays all leave the camera's position.
    if (orthographic_) return {ScreenToWorldPoint({screen.x, screen.y, 0.0f}), forward};
    Vector3 origin = transform()->Position();
    Vector3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    return {origin, (far - origin).normalized()};
}

}  // namespace engine
