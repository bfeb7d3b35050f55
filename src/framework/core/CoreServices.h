#pragma once
// The services the pools, effects, sounds and performance code reach as Core.GlobalPool,
// Core.ScenePool, Core.Fx, Core.Audio and Core.Performance. Until the Core facade exists, this
// is the one place that resolves them: from the service container, on every call, nothing kept.
namespace Kestro::Services {
class IPrefabPoolService;
class EffectService;
class PerformanceService;
}  // namespace Kestro::Services
namespace Kestro::Audio {
class AudioService;
}

namespace Kestro::CoreAccess {

// Each throws engine::Exception when the service is not registered.
Services::IPrefabPoolService& GlobalPool();
Services::IPrefabPoolService& ScenePool();
Services::EffectService& Fx();
Audio::AudioService& Audio();
Services::PerformanceService& Performance();

}  // namespace Kestro::CoreAccess
