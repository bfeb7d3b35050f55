#pragma once
// Animator state machines, reduced to what the game drives: named states with clip lengths,
// played at a normalised time and stepped by hand (forwards or backwards).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;    // a looping clip wraps its pose; others hold their last frame
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
};

class AnimatorController;

class RuntimeAnimatorController {
public:
    virtual ~RuntimeAnimatorController() = default;
    std::string name;
    // Every clip the controller plays, in state order.
    virtual std::vector<std::shared_ptr<AnimationClip>> AnimationClips() const = 0;
    virtual const AnimatorController* Base() const = 0;
    // The clip that plays for a state (an override's replacement where it has one).
    virtual std::shared_ptr<AnimationClip> ClipFor(const AnimatorState& state) const = 0;
};

class AnimatorController : public RuntimeAnimatorController {
public:
    // The first state added is the default one.
    AnimatorState& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip);
    const std::vector<AnimatorState>& States() const { return states_; }
    const AnimatorState* FindState(int nameHash) const;

    std::vector<std::shared_ptr<AnimationClip>> AnimationClips() const override;
    const AnimatorController* Base() const override { return this; }
    std::shared_ptr<AnimationClip> ClipFor(const AnimatorState& state) const override { return state.clip; }

private:
    std::vector<AnimatorState> states_;
};

// A controller that plays another's states with some clips replaced.
class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    using ClipPair = std::pair<std::shared_ptr<AnimationClip>, std::shared_ptr<AnimationClip>>;

    explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> base) : base_(std::move(base)) {}
    const std::shared_ptr<AnimatorController>& RuntimeController() const { return base_; }
    // Replaces a base clip; a null override plays the base clip again.
    void SetOverride(const std::shared_ptr<AnimationClip>& baseClip, std::shared_ptr<AnimationClip> overrideClip);
    // One (base clip, override clip or null) pair per distinct base clip, in state order.
    std::vector<ClipPair> GetOverrides() const;

    std::vector<std::shared_ptr<AnimationClip>> AnimationClips() const override;
    const AnimatorController* Base() const override { return base_.get(); }
    std::shared_ptr<AnimationClip> ClipFor(const AnimatorState& state) const override;

private:
    std::shared_ptr<AnimatorController> base_;
    std::vector<ClipPair> overrides_;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    float length = 0.0f;
    // Time in the state divided by its length; not wrapped, so 1.5 is half-way through a second pass.
    float normalizedTime = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

class Animator : public Behaviour {
public:
    // A stable 32-bit hash of a state or parameter name (CRC-32 of its bytes).
    static int StringToHash(std::string_view name);

    const std::shared_ptr<RuntimeAnimatorController>& Controller() const { return controller_; }
    void SetController(std::shared_ptr<RuntimeAnimatorController> controller);
    float Speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    // Whether the frame loop advances the animator by itself (off for animators stepped by hand).
    bool AutoAdvance() const { return autoAdvance_; }
    void SetAutoAdvance(bool v) { autoAdvance_ = v; }

    // Starts a state on the (only) layer at a normalised time; -infinity keeps the time when the
    // state is the current one and starts from 0 otherwise. An unknown state logs a warning.
    void Play(int stateNameHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity()) {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    bool HasState(int layer, int stateNameHash) const;
    // Whether the state is the one playing.
    bool IsPlaying(int stateNameHash) const { return hasState_ && currentHash_ == stateNameHash; }
    // Advances by seconds (negative goes back), scaled by the animator's and the state's speed.
    void Update(float deltaSeconds);
    using Behaviour::Update;
    void Update() override;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The current state's clip length in seconds (0 with no state): the info's length alone.
    float CurrentLength() const;
    // The pose shown: time into the clip, in seconds.
    float PoseTime() const;

    // Raised after every play or step: (state hash, pose time in seconds).
    Signal<int, float> onPose;

private:
    const AnimatorState* Current() const;

    std::shared_ptr<RuntimeAnimatorController> controller_;
    int currentHash_ = 0;
    bool hasState_ = false;
    float time_ = 0.0f;  // seconds into the current state
    float speed_ = 1.0f;
    bool autoAdvance_ = true;
};

}  // namespace engine
