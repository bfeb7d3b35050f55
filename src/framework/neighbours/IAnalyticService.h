#pragma once
// What the player records need of analytics, which lives with the ads layer. The records find
// it in the service container under this type; without one, their events are dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/services/container/IService.h"

namespace Kestro::Services {

struct AnalyticParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

class IAnalyticService : public virtual IService {
public:
    // Sends the event now, or queues it until analytics is ready. No parameters is not the same
    // as an empty list.
    virtual void LogEvent(const std::string& eventName,
                          const std::optional<std::vector<AnalyticParameter>>& parameters) = 0;
    void LogEvent(const std::string& eventName) { LogEvent(eventName, std::nullopt); }
};

// Analytics of a run without it (Core::Analytic() when none is registered): every event is dropped.
class NullAnalyticService : public IAnalyticService {
public:
    using IAnalyticService::LogEvent;
    void LogEvent(const std::string&, const std::optional<std::vector<AnalyticParameter>>&) override {}
};

}  // namespace Kestro::Services
