/*
 * Sends events to the analytics SDK, holding those logged before it is confirmed ready in a
 * first-in, first-out queue. The queue is emptied by the start-up flush, ready or not, and by the
 * confirmation if a flush came first. Whichever of the two calls comes last therefore leaves
 * nothing waiting.
 */
#include "ads/analytics/AnalyticService.h"

#include "framework/logging/QLogger.h"
#include "platform/sdk/Analytics.h"

namespace Kestro::Services {

void AnalyticService::LogEvent(const std::string& eventName,
                               const std::optional<std::vector<AnalyticParameter>>& parameters) {
    if (_isFirebaseReadyToUse) {
        Send(eventName, parameters);
        QLogger::Log("Instantly Firebase Log: " + eventName);
    } else {
        _fireBaseCustomEventQueue.push_back({eventName, parameters});
    }
}

void AnalyticService::ConfirmFirebaseReadyToUse() {
    _isFirebaseReadyToUse = true;
    // Before the first flush the queue is left for that flush to send.
    if (flushed_) SendQueued();
}

void AnalyticService::FirebaseLogQueuedEvents() {
    QLogger::Log("Log queued events! Count: " + std::to_string(_fireBaseCustomEventQueue.size()));
    flushed_ = true;
    SendQueued();
}

void AnalyticService::SendQueued() {
    while (!_fireBaseCustomEventQueue.empty()) {
        // The event leaves the queue before it is sent, so the loop holds no reference into the
        // deque during the SDK call.
        FirebaseCustomEventData next = std::move(_fireBaseCustomEventQueue.front());
        _fireBaseCustomEventQueue.pop_front();
        Send(next.eventName, next.parameters);
        QLogger::Log("Queued Firebase Log: " + next.eventName);
    }
}

void AnalyticService::Send(const std::string& eventName,
                           const std::optional<std::vector<AnalyticParameter>>& parameters) {
    // No list at all takes the name-only call; an empty list still goes through the call with
    // parameters.
    if (!parameters) {
        engine::sdk::Analytics::LogEvent(eventName);
        return;
    }
    std::vector<engine::sdk::SdkParameter> sdk;
    sdk.reserve(parameters->size());
    for (const auto& p : *parameters) sdk.push_back({p.name, p.value});
    engine::sdk::Analytics::LogEvent(eventName, sdk);
}

}  // namespace Kestro::Services
