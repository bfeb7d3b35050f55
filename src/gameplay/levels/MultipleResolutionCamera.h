#pragma once
// Fits the board camera to the screen: a fixed view on wide screens, a constant visible half-width
// of 5.25 units on narrower ones.
namespace Kestro {

class MultipleResolutionCamera {
public:
    static constexpr float ReferenceAspect = 0.5625f;

    // The orthographic size for a screen aspect (width / height).
    static float OrthographicSizeFor(float aspect) {
        if (aspect >= ReferenceAspect) return 10.0f;
        return 10.5f / aspect * 0.5f;
    }
};

}  // namespace Kestro
