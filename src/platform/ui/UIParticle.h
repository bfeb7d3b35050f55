#pragma once
// Shows the particle system on its object inside a canvas, like any other UI element.
#include "platform/anim/ParticleSystem.h"
#include "platform/ui/Graphic.h"

namespace engine {

class UIParticle : public Graphic {
public:
    // Particles never take touches.
    UIParticle() { SetRaycastTarget(false); }

    // The system on the same object; null when there is none.
    ParticleSystem* System() const { return GetComponent<ParticleSystem>(); }
    bool IsPlaying() const;
    bool IsLooping() const;
    void Play();
    // Ends emission and removes the particles already shown.
    void StopAndClear();
};

}  // namespace engine
