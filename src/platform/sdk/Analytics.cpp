#include "platform/sdk/Analytics.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::vector<AnalyticsEvent> g_analytics;
std::vector<std::pair<std::string, std::map<std::string, std::string>>> g_attribution;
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

void Attribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    std::lock_guard lock(g_mutex);
    g_attribution.emplace_back(name, values);
}

std::vector<std::pair<std::string, std::map<std::string, std::string>>> Attribution::Sent() {
    std::lock_guard lock(g_mutex);
    return g_attribution;
}

void Attribution::Reset() {
    std::lock_guard lock(g_mutex);
    g_attribution.clear();
}

}  // namespace engine::sdk
