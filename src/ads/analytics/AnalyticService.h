#pragma once
// The one door to the analytics SDK. Until the SDK is usable, events wait in order in a queue
// that the native start-up flushes once.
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

    // The SDK became usable. Events that came after the flush but before this are sent now
    // rather than held for the rest of the run.
    void ConfirmFirebaseReadyToUse();
    // Sends and empties the queue, ready or not (the start-up's time limit may have passed).
    void FirebaseLogQueuedEvents();

    bool IsReady() const { return _isFirebaseReadyToUse; }
    size_t QueuedCount() const { return _fireBaseCustomEventQueue.size(); }

    // Straight to the SDK, past the queue.
    static void Send(const std::string& eventName, const std::optional<std::vector<AnalyticParameter>>& parameters);

private:
    void SendQueued();

    bool _isFirebaseReadyToUse = false;
    bool flushed_ = false;
    std::deque<FirebaseCustomEventData> _fireBaseCustomEventQueue;
};

}  // namespace Kestro::Services
