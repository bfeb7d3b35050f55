#pragma once
// The magnet's air blower: it appears, blows, hands its target to the magnet's pull while it
// blows, and leaves again; the in-game panel is out of the way meanwhile.
#include <functional>
#include <memory>

#include "gameplay/board/AttemptWork.h"
#include "platform/anim/Animator.h"
#include "platform/tween/Tween.h"

namespace Main::Scripts::AnimationHandler {

class AirBlowerController : public engine::Behaviour, public Gameplay::Interfaces::IAttemptWork {
public:
    static constexpr float VfxTime = 0.5f;
    static constexpr float ExecuteTime = 1.25f;

    AirBlowerController();
    void SetAnimator(engine::Animator* animator) { m_Animator = animator; }
    engine::Animator* animator() const { return m_Animator; }

    template <class T>
    void Active(T target, std::function<void(T)> onExecute) {
        auto shared = std::make_shared<T>(std::move(target));
        Play([shared, onExecute = std::move(onExecute)] {
            if (onExecute) onExecute(*shared);
        });
    }
    void SpawnVFX();

    // The show under way, if any.
    const engine::Sequence& sequence() const { return m_Sequence; }
    bool IsShowing() const { return m_Sequence.IsActive(); }
    // Stops the show where it is: nothing more runs, the panel comes back, the blower goes back
    // to the pool.
    void Abort();
    // Its show is only stopped by the tweens' kill; whether it was on show.
    Gameplay::Interfaces::EndedWork EndAttemptWork() override { return {.wasShowing = IsShowing()}; }

    int hashAppear() const { return k_HashAppear; }
    int hashBlowAir() const { return k_HashBlowAir; }

private:
    void Play(std::function<void()> execute);

    int k_HashAppear;
    int k_HashBlowAir;
    engine::Animator* m_Animator = nullptr;
    engine::Sequence m_Sequence;
};

}  // namespace Main::Scripts::AnimationHandler
