/*
 * Answers each arriving reward particle with the collect sound, then with an animation and an
 * effect that may each be left unset; the particles fly to the object's own transform.
 */
#include "ui/reward/UIBaseRewardTarget.h"

#include "framework/audio/AudioService.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/anim/Animator.h"
#include "platform/ui/UIParticle.h"

namespace Kestro::UI {

engine::Transform* UIBaseRewardTarget::GetRewardTargetTransform() { return transform(); }

void UIBaseRewardTarget::OnRewardReachedTarget(int) {
    Kestro::Audio::PresetAudios::PlayCollectItem();
    // Without an animator or a state name the arrival still has its sound.
    if (_animator != nullptr && !_collectedAnimation.empty())
        Kestro::Extensions::AnimatorExtension::PlayManual(_animator,
                                                          engine::Animator::StringToHash(_collectedAnimation));
    if (_collectVFX != nullptr) _collectVFX->Play();
}

}  // namespace Kestro::UI
