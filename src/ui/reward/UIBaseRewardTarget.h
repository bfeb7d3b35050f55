#pragma once
// Lets any object (a play button, say) receive reward particles: each arrival plays the collect
// sound, the object's collected animation and, when set, its effect.
#include <string>

#include "platform/core/Object.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class Animator;
class UIParticle;
}  // namespace engine

namespace Kestro::UI {

class UIBaseRewardTarget : public engine::Behaviour, public IRewardTarget {
public:
    engine::Animator* _animator = nullptr;
    // The animator state played on each arrival.
    std::string _collectedAnimation;
    engine::UIParticle* _collectVFX = nullptr;

    // Its own transform.
    engine::Transform* GetRewardTargetTransform() override;
    // The sound (with the audio service loaded), the animation (when named) and the effect
    // (when set); the amount is not shown.
    void OnRewardReachedTarget(int rewardAmount) override;
    // Always visible, nothing to count: both do nothing.
    void OnLastRewardReachedTarget() override {}
    void Appear() override {}
};

}  // namespace Kestro::UI
