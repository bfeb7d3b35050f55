/*
 * Answers the particle system's stop by running the stored callback and then, unless IsNoDespawn
 * is set, giving the root object to the pool.
 */
#include "framework/tessara/utilities/ParticleSystemCallback.h"

#include "framework/tessara/pooling/SimplePool.h"

namespace Tessara::Utilities {

ParticleSystemCallback* ParticleSystemCallback::SetCallback(std::function<void()> callback) {
    actionCallback = std::move(callback);
    return this;
}

engine::ParticleSystemStopAction ParticleSystemCallback::GetStopAction() const {
    auto* system = GetComponent<engine::ParticleSystem>();
    return system != nullptr ? system->main.stopAction : engine::ParticleSystemStopAction::None;
}

void ParticleSystemCallback::SetRootObject() { rootObject = engine::Ref<engine::GameObject>::Lasting(gameObject()); }

void ParticleSystemCallback::OnParticleSystemStopped() {
    // Runs before the despawn, and IsNoDespawn is read afterwards, so the callback can still
    // decide whether the object is kept.
    if (actionCallback) actionCallback();
    if (!IsNoDespawn) Pooling::SimplePool::DeSpawn(rootObject.Get());
}

}  // namespace Tessara::Utilities
