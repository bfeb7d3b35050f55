#pragma once
// A camera: turns world points into screen points and back. It looks along its transform's +Z.
#include <optional>

#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool v) { DrawChanges::Set(orthographic_, v, this); }
    // Half the height of the view in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float v) { DrawChanges::Set(orthographicSize_, v, this); }
    // Vertical field of view in degrees (perspective cameras).
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float v) { DrawChanges::Set(fieldOfView_, v, this); }
    // Width / height; the screen's shape unless set.
    float Aspect() const;
    void SetAspect(float v) { DrawChanges::Set(aspect_, std::optional<float>(v), this); }
    void ResetAspect() { DrawChanges::Set(aspect_, std::optional<float>(), this); }
    // The whole screen, in pixels.
    Rect PixelRect() const;
    float PixelWidth() const { return PixelRect().width; }
    float PixelHeight() const { return PixelRect().height; }

    // The scene's main camera: the first enabled camera marked main.
    bool IsMainCamera() const { return isMain_; }
    void SetMainCamera(bool v) { DrawChanges::Set(isMain_, v, this); }
    static Camera* Main();

    // Screen point in pixels; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // (0, 0) lower-left to (1, 1) upper-right of the view.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;

private:
    bool orthographic_ = true;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    std::optional<float> aspect_;
    bool isMain_ = false;
};

}  // namespace engine
