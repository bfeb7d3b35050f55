#pragma once
// The one door to the analytics SDK. Until the SDK is usable, events wait in order in a queue.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/neighbours/IAnalyticService.h"

namespace Kestro::Services {

struct FirebaseCustomEventData {
    std::string eventName;
    std::optional<std::vector<AnalyticParameter>> parameters;
};

class AnalyticService final : public IAnalyticService, public IServiceLoad {
public:
    void Load() override {}
    using IAnalyticService::LogEvent;
    void LogEvent(const std::string& eventName,
                  const std::optional<std::vector<AnalyticParameter>>& parameters) override;

    bool IsReady() const { return ready_; }
    // The SDK became usable: the queued events go out in the order they came.
    void SetReadyAndFlush();
    size_t QueuedCount() const { return queue_.size(); }

private:
    void Send(const FirebaseCustomEventData& data);

    bool ready_ = false;
    std::deque<FirebaseCustomEventData> queue_;
};

}  // namespace Kestro::Services
