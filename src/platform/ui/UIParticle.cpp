#include "platform/ui/UIParticle.h"

namespace engine {

bool UIParticle::IsPlaying() const {
    ParticleSystem* ps = System();
    // A system stopped and cleared counts as stopped at once, not only from its next step.
    return ps != nullptr && ps->IsPlaying() && (ps->IsEmitting() || ps->ParticleCount() > 0);
}

bool UIParticle::IsLooping() const {
    ParticleSystem* ps = System();
    return ps != nullptr && ps->main.loop;
}

void UIParticle::Play() {
    if (ParticleSystem* ps = System()) ps->Play();
}

void UIParticle::StopAndClear() {
    if (ParticleSystem* ps = System()) ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace engine
