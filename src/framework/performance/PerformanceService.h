#pragma once
// Device performance: at start the frame rate (90), no vertical sync, a screen that never
// sleeps, and a tier from the device's memory and cores that sets the render width and the
// multisampling. Every second the frame rate is kept at 60 or more; a low-memory warning runs
// the game at 30 frames per second for 10 seconds of real time.
#include <memory>

#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace Kestro::Services {

class PerformanceService final : public IServiceLoad, public IServiceUnload {
public:
    enum class DevicePerformanceLevel : int { LOW = 0, MEDIUM = 1 };

    static constexpr int MemoryThresholdMb = 4000;
    static constexpr int ProcessorThreshold = 8;

    PerformanceService();

    // Applies the start settings and the tier, and subscribes to low memory and the frame tick.
    void Load() override;
    // Cancels a reduction still running.
    void Unload() override;

    // On while a low-memory reduction holds; reading it after more than 10 seconds turns it off.
    bool IsLowMemory();
    // The tier's render width: 1080 or 720.
    int GetWidthResolution() const;
    DevicePerformanceLevel PerformanceLevel() const { return _performanceLevel; }

    // MEDIUM above 4000 MB of memory or above 8 processors.
    static DevicePerformanceLevel LevelFor(int systemMemoryMb, int processorCount);

private:
    void ApplyResolution() const;
    void OnLowMemory(EngineAppLowMemoryEvent e);
    void OnUpdate(TimeHandler::TimeUpdateEvent e);
    engine::Task<> ReducePerformanceAsync(engine::CancellationToken token);

    bool _isLowMemory = false;
    double _lastLowMemoryDetectedTime = 0.0;
    double _lastCheckedTargetFrameRateTime = 0.0;
    DevicePerformanceLevel _performanceLevel = DevicePerformanceLevel::LOW;
    std::shared_ptr<engine::CancellationTokenSource> _cancellationTokenSource;
};

// The member's name.
const char* ToString(PerformanceService::DevicePerformanceLevel level);

}  // namespace Kestro::Services
