/*
 * Keeps named end times and, on frame updates, removes those the local wall clock has passed. The
 * pause between checks is measured on the unscaled game clock instead.
 */
#include "framework/services/timeevent/TimeEventService.h"

#include <vector>

#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/time/ITimeService.h"
#include "platform/loop/WallClock.h"

namespace Kestro::Services {

void TimeEventService::Load() {
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimeUpdateEvent>(
        this, EventAction<TimeHandler::TimeUpdateEvent>::Bind<&TimeEventService::Tick>(this));
}

void TimeEventService::SetEvent(const std::string& name, engine::DateTime endTime) { _events.Set(name, {endTime}); }

void TimeEventService::Tick(TimeHandler::TimeUpdateEvent) {
    float now = ServiceContainer::Get<ITimeService>().UnscaledTime();
    // The last check time starts at 0, so the first check waits until the unscaled clock reads at
    // least 1 second.
    if (now - _lastUnscaledTime < 1.0f) return;
    _lastUnscaledTime = now;
    engine::DateTime localNow = engine::WallClock::Now();
    std::vector<std::string> passed;
    for (const auto& [name, data] : _events)
        if (data.endTime < localNow) passed.push_back(name);
    // Names are gathered first and erased here, so the map does not change while it is being
    // iterated.
    for (const auto& name : passed) _events.Erase(name);
}

}  // namespace Kestro::Services
