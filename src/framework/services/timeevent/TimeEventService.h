#pragma once
// Named end times, dropped once they have passed; checked at most once a second of unscaled time.
#include <string>

#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/core/DateTime.h"
#include "platform/core/OrderedMap.h"

namespace Kestro::Services {

class ITimeEventService : public virtual IService {};

struct TimeEventData {
    engine::DateTime endTime;
};

class TimeEventService final : public ITimeEventService, public IServiceLoad {
public:
    void Load() override;
    // Sets (or moves) the end time of a named event; one already passed goes at the next check.
    void SetEvent(const std::string& name, engine::DateTime endTime);
    bool HasEvent(const std::string& name) const { return _events.Contains(name); }
    size_t Count() const { return _events.Size(); }

private:
    void Tick(TimeHandler::TimeUpdateEvent e);

    engine::OrderedMap<std::string, TimeEventData> _events;
    float _lastUnscaledTime = 0.0f;
};

}  // namespace Kestro::Services
