#include "platform/sdk/Analytics.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::vector<AnalyticsEvent> g_analytics;
}  // namespace

void Analytics::LogEvent(const AnalyticsEvent& event) {
    std::lock_guard lock(g_mutex);
    g_analytics.push_back(event);
}

std::vector<AnalyticsEvent> Analytics::Sent() {
    std::lock_guard lock(g_mutex);
    return g_analytics;
}

void Analytics::Reset() {
    std::lock_guard lock(g_mutex);
    g_analytics.clear();
}

}  // namespace engine::sdk
