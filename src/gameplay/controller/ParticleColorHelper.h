#pragma once
// Tints the collect effect: the start colour of the effect's particle system.
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Color.h"

namespace Main::Scripts::AnimationHandler {

class ParticleColorHelper : public engine::Behaviour {
public:
    // The effect's system; the one on the helper's own object unless set.
    void SetSystem(engine::ParticleSystem* system) { m_PsToChangeColor = system; }
    void Awake() override;
    void ChangeColor(const engine::Color& color);

    // The effect copy's helper, added on first use when its template carries none.
    static ParticleColorHelper* On(engine::GameObject* effect);

private:
    engine::ParticleSystem* m_PsToChangeColor = nullptr;
    engine::ParticleSystem::MainModule* m_PsMainModule = nullptr;
};

}  // namespace Main::Scripts::AnimationHandler
