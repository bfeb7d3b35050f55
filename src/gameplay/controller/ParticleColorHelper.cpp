/*
 * Tints a particle effect through its system's main module, which is looked up once and kept as a
 * pointer.
 */
#include "gameplay/controller/ParticleColorHelper.h"

namespace Main::Scripts::AnimationHandler {

void ParticleColorHelper::Awake() {
    if (m_PsToChangeColor == nullptr) m_PsToChangeColor = GetComponent<engine::ParticleSystem>();
    m_PsMainModule = m_PsToChangeColor ? &m_PsToChangeColor->main : nullptr;
}

void ParticleColorHelper::ChangeColor(const engine::Color& color) {
    // A colour may arrive before the module was found, so the lookup runs here too; with no system
    // on the object the colour is dropped.
    if (m_PsMainModule == nullptr) Awake();
    if (m_PsMainModule != nullptr) m_PsMainModule->startColor = color;
}

ParticleColorHelper* ParticleColorHelper::On(engine::GameObject* effect) {
    if (effect == nullptr) return nullptr;
    if (auto* helper = effect->GetComponent<ParticleColorHelper>()) return helper;
    auto* helper = effect->AddComponent<ParticleColorHelper>();
    helper->Awake();
    return helper;
}

}  // namespace Main::Scripts::AnimationHandler
