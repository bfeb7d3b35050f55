#pragma once
// Shows the particle system on its object inside a canvas, like any other UI element, and flies
// its particles to an attractor: timed emissions, a target, and events as particles land.
//
//   emitter->ClearTimedEmissions();
//   emitter->AddTimedEmission(0.0f, 1);          // one particle at once
//   emitter->AddTimedEmission(0.1f, 1);          // and one a tenth of a second later
//   emitter->SetAttractor(counterIcon);          // they end their flight on it
//   emitter->OnParticleFinished().Add(...);      // each landing
//   emitter->Play();
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Signal.h"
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
    // Starts the emissions from their start; particles still in flight fly on.
    void Play();
    // Ends emission and removes the particles already shown.
    void StopAndClear();

    void ClearTimedEmissions();
    // count particles, seconds after Play.
    void AddTimedEmission(float seconds, int count);
    // Null: the particles fly by their own velocity.
    void SetAttractor(Transform* target);
    Transform* Attractor() const;

    // Raised for each particle that ends its flight (on the attractor when there is one).
    Signal<>& OnParticleFinished() { return particleFinished_; }
    // Raised once the last particle of a play has ended its flight.
    Signal<>& OnLastParticleFinished() { return lastParticleFinished_; }

private:
    void Hook();
    void Finished(int count);

    Signal<> particleFinished_;
    Signal<> lastParticleFinished_;
    // A particle of the current play has ended its flight.
    bool landed_ = false;
};

}  // namespace engine
