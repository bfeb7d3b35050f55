/*
 * Runs the air blower as one sequence: it appears, blows, hides again and goes back to the pool,
 * with the game panel faded out meanwhile. The caller's action fires partway through. Whichever
 * way it ends, by completion or Abort, the panel is faded in and the object recycled.
 */
#include "gameplay/controller/AirBlowerController.h"

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/effects/FxKeys.h"
#include "framework/extensions/AnimatorExtension.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/controller/GameHooks.h"
#include "gameplay/controller/IGamePanel.h"
#include "platform/core/Transform.h"

namespace Main::Scripts::AnimationHandler {

using Kestro::Extensions::AnimatorExtension;

namespace {
// Looked up at each use because there may be no panel, and it can change while the sequence runs.
Gameplay::IGamePanel* Panel() { return Gameplay::GameHooks::GamePanel(); }
}  // namespace

AirBlowerController::AirBlowerController()
    : k_HashAppear(engine::Animator::StringToHash("AirBlowerAppear")),
      k_HashBlowAir(engine::Animator::StringToHash("BlowAir")) {}

void AirBlowerController::Play(std::function<void()> execute) {
    if (auto* panel = Panel()) panel->FadeOut();
    engine::Ref<AirBlowerController> self(this);
    // A reused blower may still hold an earlier sequence, whose callbacks must not fire into this
    // run.
    m_Sequence.Kill();
    m_Sequence = engine::Sequence::Create();
    // The appended clips play back to back, but the inserted callbacks sit at fixed times from the
    // start, so changing clip lengths does not move them.
    m_Sequence.Append(AnimatorExtension::PlayNested(m_Animator, k_HashAppear, -1.0f, true))
        .Append(AnimatorExtension::PlayNested(m_Animator, k_HashBlowAir))
        .InsertCallback(VfxTime,
                        [self] {
                            if (self) self->SpawnVFX();
                        })
        .InsertCallback(ExecuteTime, std::move(execute))
        .AppendCallback([] {
            if (auto* panel = Panel()) panel->FadeIn();
        })
        .Append(AnimatorExtension::PlayNestedReverse(m_Animator, k_HashAppear))
        .OnComplete([self] {
            if (self) Gameplay::BoardRuntime::Recycle(self->gameObject());
        })
        .SetTarget(this);
}

void AirBlowerController::Abort() {
    // A finished run has already recycled itself, so a late Abort must do nothing.
    if (!m_Sequence.IsActive()) return;
    m_Sequence.Kill();
    if (auto* panel = Panel()) panel->FadeIn();
    Gameplay::BoardRuntime::Recycle(gameObject());
}

void AirBlowerController::SpawnVFX() {
    Gameplay::GameHooks::PlayWind();
    engine::Transform* t = transform();
    // Parented beside the blower, not under it, so the effect is not tied to the blower's own
    // object when that is recycled.
    Gameplay::BoardRuntime::Current().SpawnFx(Kestro::FxKeys::Game::BlowAir, t->TransformPoint({1.2f, 0.5f, 0.0f}),
                                              t->Parent(), true, true);
}

}  // namespace Main::Scripts::AnimationHandler
