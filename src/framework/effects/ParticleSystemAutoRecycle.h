#pragma once
// Hands its effect back to a pool once the effect's particle system has stopped. It asks its
// system for the stop notification when it first starts; a reused copy keeps that.
#include "framework/core/Callbacks.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Object.h"

namespace Kestro::Utilities {

class ParticleSystemAutoRecycle : public engine::Behaviour, public engine::ParticleSystemStopListener {
public:
    // Replaces the earlier settings: whether to hand back, to which pool (global or scene), and
    // what runs just before.
    void Init(bool autoRecycle, bool isGlobalFx, SimpleCallback callback);

    bool AutoRecycle() const { return _autoRecycle; }
    bool IsGlobalFx() const { return _isGlobalFx; }

    // Start throws NullReferenceException when its object has no particle system. On the stop, with
    // auto recycle off nothing runs, not even the callback; the callback may destroy the object.
    void Start() override;
    void OnParticleSystemStopped() override;

private:
    bool _autoRecycle = true;
    bool _isGlobalFx = false;
    SimpleCallback _callback;
};

}  // namespace Kestro::Utilities
