#include "platform/ui/UIParticle.h"

#include <algorithm>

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
    ParticleSystem* ps = System();
    if (ps == nullptr) return;
    Hook();
    // A timed play lasts just past its last emission: long enough to reach it, and short enough
    // that the system stops with its last particle.
    float last = 0.0f;
    for (const auto& burst : ps->emission.bursts) last = std::max(last, burst.time);
    if (!ps->emission.bursts.empty()) ps->main.duration = last + 0.01f;
    landed_ = false;
    // From the start again, keeping what is in flight.
    ps->Stop(false, ParticleSystemStopBehavior::StopEmitting);
    ps->Play(false);
}

void UIParticle::StopAndClear() {
    if (ParticleSystem* ps = System()) ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void UIParticle::ClearTimedEmissions() {
    if (ParticleSystem* ps = System()) ps->emission.bursts.clear();
}

void UIParticle::AddTimedEmission(float seconds, int count) {
    if (ParticleSystem* ps = System()) ps->emission.bursts.push_back({seconds, count});
}

void UIParticle::SetAttractor(Transform* target) {
    if (ParticleSystem* ps = System()) ps->attractor.target = target;
}

Transform* UIParticle::Attractor() const {
    ParticleSystem* ps = System();
    return ps != nullptr ? ps->attractor.target.Get() : nullptr;
}

void UIParticle::Hook() {
    ParticleSystem* ps = System();
    Ref<UIParticle> self(this);
    ps->onParticlesFinished = [self](int count) {
        if (UIParticle* emitter = self.Get()) emitter->Finished(count);
    };
}

void UIParticle::Finished(int count) {
    Ref<UIParticle> self(this);
    if (count > 0) landed_ = true;
    for (int i = 0; i < count && self; ++i) particleFinished_.Invoke();
    ParticleSystem* ps = self ? System() : nullptr;
    // Only a play whose particles landed has a last one; a cleared play has none.
    if (ps != nullptr && !ps->IsPlaying() && landed_) {
        landed_ = false;
        lastParticleFinished_.Invoke();
    }
}

}  // namespace engine
