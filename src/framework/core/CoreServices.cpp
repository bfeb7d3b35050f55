/*
 * Resolves the services by the classes they are registered under and hands them back as
 * references, the two pools through their common interface, so a caller works with either pool in
 * the same way.
 */
#include "framework/core/CoreServices.h"

#include "framework/audio/AudioService.h"
#include "framework/data/CoreAccess.h"
#include "framework/effects/EffectService.h"
#include "framework/performance/PerformanceService.h"
#include "framework/pools/PrefabPoolService.h"

namespace Kestro::CoreAccess {

Services::IPrefabPoolService& GlobalPool() { return Get<Services::GlobalPrefabPoolService>(); }
Services::IPrefabPoolService& ScenePool() { return Get<Services::ScenePrefabPoolService>(); }
Services::EffectService& Fx() { return Get<Services::EffectService>(); }
Audio::AudioService& Audio() { return Get<Audio::AudioService>(); }
Services::PerformanceService& Performance() { return Get<Services::PerformanceService>(); }

}  // namespace Kestro::CoreAccess
