#pragma once
// Fits the board camera to the screen when it wakes and whenever the screen is resized (a
// window): a fixed view on wide screens, a constant visible half-width of 5.25 units on narrower
// ones, so the widest boards stay on screen.
#include "platform/core/Object.h"

namespace engine {
class Camera;
}

namespace Kestro {

class MultipleResolutionCamera : public engine::Behaviour {
public:
    static constexpr float ReferenceAspect = 0.5625f;

    // The camera it fits; the camera on its own object when left empty.
    engine::Camera* m_Camera = nullptr;

    void Awake() override;
    // Listens to screen resizes while enabled.
    void OnEnable() override;
    void OnDisable() override;
    // Sets the camera's size for the screen as it is now.
    void Fit();

    // The orthographic size for a screen aspect (width / height).
    static float OrthographicSizeFor(float aspect) {
        if (aspect >= ReferenceAspect) return 10.0f;
        return 10.5f / aspect * 0.5f;
    }

private:
    int resizeListener_ = 0;
};

}  // namespace Kestro
