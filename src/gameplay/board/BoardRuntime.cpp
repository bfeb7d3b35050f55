/*
 * Passes the board's spawning, effects and sounds on to the scene pool, the effect service and the
 * audio presets. One shared pointer, kept in Installed(), decides which backend answers: Current()
 * fills it when it is empty and Use() replaces it. Painting takes two steps on the same effect
 * object, first its colour and then single particles, and both find the emitter through the
 * object's component.
 */
#include "gameplay/board/BoardRuntime.h"

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/effects/EffectService.h"
#include "framework/effects/ParticleEmitter.h"
#include "framework/pools/PrefabPoolService.h"
#include "platform/anim/ParticleSystem.h"

namespace Main::Scripts::Gameplay {

namespace {
std::shared_ptr<IBoardRuntime>& Installed() {
    static std::shared_ptr<IBoardRuntime> runtime;
    return runtime;
}
}  // namespace

IBoardRuntime& BoardRuntime::Current() {
    auto& installed = Installed();
    // Checked at each call, so after Use(nullptr) the next call builds a new ServiceBoardRuntime.
    // The returned reference lasts no longer than the installed backend, so fetch it again after a
    // Use().
    if (!installed) installed = std::make_shared<ServiceBoardRuntime>();
    return *installed;
}

void BoardRuntime::Use(std::shared_ptr<IBoardRuntime> runtime) { Installed() = std::move(runtime); }

engine::GameObject* ServiceBoardRuntime::Spawn(const engine::Template* prefab, engine::Transform* parent,
                                               engine::Vector3 position, const engine::Quaternion& rotation) {
    return Core::ScenePool().Spawn(prefab, parent, position, rotation);
}

void ServiceBoardRuntime::Recycle(engine::GameObject* target) { Core::ScenePool().Recycle(target); }

engine::GameObject* ServiceBoardRuntime::SpawnFx(const std::string& key, engine::Vector3 position,
                                                 engine::Transform* parent, bool autoRecycle, bool autoPlay) {
    return Core::Fx().Spawn(key, position, parent, autoRecycle, autoPlay);
}

engine::GameObject* ServiceBoardRuntime::SpawnFx(const std::string& key, engine::Vector3 position,
                                                 engine::Vector3 scale, engine::Transform* parent, bool autoRecycle,
                                                 bool autoPlay) {
    return Core::Fx().Spawn(key, position, scale, parent, autoRecycle, autoPlay);
}

void ServiceBoardRuntime::SetupPaintColor(engine::GameObject* paintFx, const engine::Color& color) {
    // A null effect, or one without an emitter, is skipped quietly: SpawnFx may have returned
    // none.
    if (auto* emitter = paintFx ? paintFx->GetComponent<Kestro::Utilities::ParticleEmitter>() : nullptr)
        emitter->SetupColor(color);
}

void ServiceBoardRuntime::EmitPaint(engine::GameObject* paintFx, engine::Vector3 worldPosition) {
    auto* emitter = paintFx ? paintFx->GetComponent<Kestro::Utilities::ParticleEmitter>() : nullptr;
    if (emitter == nullptr) return;
    engine::ParticleSystem::EmitParams params;
    // Position is the one value set per particle; the colour was given to the emitter beforehand.
    params.position = worldPosition;
    emitter->Emit(params, 1);
}

void ServiceBoardRuntime::PlayPetalPaint() { Kestro::Audio::PresetAudios::PlayPetalPaint(); }
void ServiceBoardRuntime::PlayPetalSwish() { Kestro::Audio::PresetAudios::PlayPetalSwish(); }
void ServiceBoardRuntime::PlayPotDissappear() { Kestro::Audio::PresetAudios::PlayPotDissappear(); }

}  // namespace Main::Scripts::Gameplay
