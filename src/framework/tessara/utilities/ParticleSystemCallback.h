#pragma once
// Runs a callback when its object's particle system stops, then hands the root object back
// through SimplePool. The template must carry the system's notify-on-stop action itself.
#include <functional>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Object.h"

namespace Tessara::Utilities {

class ParticleSystemCallback : public engine::Behaviour, public engine::ParticleSystemStopListener {
public:
    // rootObject is what goes back to the pool: its own object once SetRootObject has run, and
    // before that nothing. IsNoDespawn keeps the object out of the pool; the callback runs either way.
    bool IsRoot = false;
    engine::Ref<engine::GameObject> rootObject;
    std::function<void()> actionCallback;
    bool IsNoDespawn = false;

    ParticleSystemCallback* SetCallback(std::function<void()> callback);
    // The stop action of the system on this object (None when there is no system).
    engine::ParticleSystemStopAction GetStopAction() const;
    void SetRootObject();

    void OnParticleSystemStopped() override;
};

}  // namespace Tessara::Utilities
