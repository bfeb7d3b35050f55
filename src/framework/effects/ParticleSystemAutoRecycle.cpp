/*
 * Waits for an effect's particle system to stop, runs the stored callback and returns the object
 * to its pool. Init supplies the settings for each use, while Start subscribes to the stop.
 */
#include "framework/effects/ParticleSystemAutoRecycle.h"

#include "framework/core/CoreServices.h"
#include "framework/pools/PrefabPoolService.h"
#include "platform/core/Exceptions.h"

namespace Kestro::Utilities {

void ParticleSystemAutoRecycle::Init(bool autoRecycle, bool isGlobalFx, SimpleCallback callback) {
    _autoRecycle = autoRecycle;
    _isGlobalFx = isGlobalFx;
    _callback = std::move(callback);
}

void ParticleSystemAutoRecycle::Start() {
    auto* system = GetComponent<engine::ParticleSystem>();
    if (system == nullptr)
        throw engine::NullReferenceException("'" + gameObject()->Name() + "' has no particle system to recycle after");
    // Without this stop action the system would end without calling OnParticleSystemStopped, and
    // the object would never go back.
    system->main.stopAction = engine::ParticleSystemStopAction::Callback;
}

void ParticleSystemAutoRecycle::OnParticleSystemStopped() {
    if (!_autoRecycle) return;
    // Copied: the callback may re-initialise this component.
    SimpleCallback callback = _callback;
    if (callback) callback();
    // The callback may have destroyed this object, and a destroyed object must not enter the pool.
    if (IsDestroyed() || gameObject() == nullptr) return;
    // The flag given to Init has to name the pool the object was taken from.
    auto& pool = _isGlobalFx ? CoreAccess::GlobalPool() : CoreAccess::ScenePool();
    pool.Recycle(gameObject());
}

}  // namespace Kestro::Utilities
