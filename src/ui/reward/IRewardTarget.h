#pragma once
// The two sides of the reward fly-in: a widget that receives reward particles, and a screen that
// names its widget for a reward kind.
#include <type_traits>

#include "framework/definitions/EconomyTypes.h"

namespace engine {
class Transform;
}

namespace Kestro::UI {

// A target must outlive the flight or be a scene object: the fly-in stops calling an object
// that is gone, but not a plain one.
class IRewardTarget {
public:
    virtual ~IRewardTarget() = default;
    // Where the particles fly to; null lets them fly without a target.
    virtual engine::Transform* GetRewardTargetTransform() = 0;
    // Once per particle that arrives, with the reward's whole quantity (not a share of it):
    // widgets re-read the saved amount rather than add it.
    virtual void OnRewardReachedTarget(int rewardAmount) = 0;
    // Once, after the reward's last particle.
    virtual void OnLastRewardReachedTarget() = 0;
    // Once per reward that flies, before its particles start: a hidden target shows itself.
    virtual void Appear() = 0;
};

// A screen with reward targets. The fly-in asks with a CurrencyType key for currency rewards and
// with a BoosterType key for every other reward; a screen overrides the kinds it shows.
class IContainRewardTarget {
public:
    virtual ~IContainRewardTarget() = default;
    // Asked once per kind at the start of a run, and only while the screen is open; null: the
    // reward still flies, to nowhere in particular.
    virtual IRewardTarget* GetRewardTarget(CurrencyType) { return nullptr; }
    virtual IRewardTarget* GetRewardTarget(BoosterType) { return nullptr; }

    // A key of any other enumeration names no target.
    template <class E>
    requires(std::is_enum_v<E> && !std::is_same_v<E, CurrencyType> &&
             !std::is_same_v<E, BoosterType>) IRewardTarget* GetRewardTarget(E) {
        return nullptr;
    }
};

}  // namespace Kestro::UI
