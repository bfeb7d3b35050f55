#include "platform/ui/UIParticle.h"

namespace engine {

bool UIParticle::IsPlaying() const {
    ParticleSystem* ps = System();
    return ps != nullptr && ps->IsPlaying();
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
