#include "ads/analytics/AnalyticService.h"

#include <variant>

#include "platform/core/Text.h"
#include "platform/sdk/Analytics.h"

namespace Kestro::Services {

void AnalyticService::LogEvent(const std::string& eventName,
                               const std::optional<std::vector<AnalyticParameter>>& parameters) {
    FirebaseCustomEventData data{eventName, parameters};
    if (ready_) Send(data);
    else queue_.push_back(std::move(data));
}

void AnalyticService::SetReadyAndFlush() {
    ready_ = true;
    while (!queue_.empty()) {
        FirebaseCustomEventData next = std::move(queue_.front());
        queue_.pop_front();
        Send(next);
    }
}

void AnalyticService::Send(const FirebaseCustomEventData& data) {
    engine::sdk::AnalyticsEvent event;
    event.name = data.eventName;
    if (data.parameters)
        for (const auto& p : *data.parameters)
            event.parameters.emplace_back(p.name, std::visit([](const auto& v) { return engine::ToText(v); }, p.value));
    engine::sdk::Analytics::LogEvent(event);
}

}  // namespace Kestro::Services
