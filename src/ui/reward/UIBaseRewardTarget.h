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

    engine::Transform* GetRewardTargetTransform() override;
    void OnRewardReachedTarget(int rewardAmount) override;
    void OnLastRewardReachedTarget() override {}
    void Appear() override {}
};

}  // namespace Kestro::UI
