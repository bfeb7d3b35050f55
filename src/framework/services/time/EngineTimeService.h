#pragma once
// Fills the time snapshot from the engine clock at the start of every frame and fixed step,
// from the engine bridge's first time events.
#include <vector>

#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/time/TimeService.h"

namespace Kestro::Services {

class EngineTimeService final : public TimeService, public IServiceLoad {
public:
    static constexpr size_t HistoryLength = 10;

    EngineTimeService();
    void Load() override;

    const std::vector<float>& DeltaTimeHistory() const { return deltaTimeHistory; }
    const std::vector<float>& UnscaledDeltaTimeHistory() const { return unscaledDeltaTimeHistory; }

private:
    void PreUpdate(TimeHandler::TimePreUpdateEvent e);
    void PreFixedUpdate(TimeHandler::TimePreFixedUpdateEvent e);
    // The smoothed deltas: the plain mean of the last ten frame deltas, this one included.
    void CalculateSmoothDeltaTime();

    std::vector<float> deltaTimeHistory;
    std::vector<float> unscaledDeltaTimeHistory;
};

}  // namespace Kestro::Services
