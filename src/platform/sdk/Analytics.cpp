/*
 * Stores events and consent choices in two process-wide lists under one mutex, and passes each
 * call on to SdkEventLog under the "analytics" channel. The lists are written first and the lock
 * is released before the log is called, so g_mutex is not held while SdkEventLog works. Sent and
 * Consent return copies, which later calls do not change.
 */
#include "platform/sdk/Analytics.h"
#include "platform/core/StaticResets.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::vector<AnalyticsEvent> g_analytics;
std::vector<std::pair<std::string, std::string>> g_consent;
}  // namespace

void Analytics::LogEvent(const std::string& name) {
    {
        std::lock_guard lock(g_mutex);
        // nullopt marks a call without parameters; the other overload stores an empty list when
        // given one, so Sent can tell the two apart.
        g_analytics.push_back({name, std::nullopt});
    }
    SdkEventLog::Append("analytics", name, {});
}

void Analytics::LogEvent(const std::string& name, const std::vector<SdkParameter>& parameters) {
    {
        std::lock_guard lock(g_mutex);
        g_analytics.push_back({name, parameters});
    }
    SdkEventLog::Append("analytics", name, parameters);
}

void Analytics::SetConsent(const std::vector<std::pair<std::string, std::string>>& consent) {
    std::vector<SdkParameter> params;
    {
        std::lock_guard lock(g_mutex);
        for (const auto& [type, status] : consent) {
            // Appended, not replaced: setting the same type twice leaves both entries, the later
            // one last.
            g_consent.emplace_back(type, status);
            params.push_back({type, status});
        }
    }
    SdkEventLog::Append("analytics", "set_consent", params);
}

std::vector<AnalyticsEvent> Analytics::Sent() {
    std::lock_guard lock(g_mutex);
    return g_analytics;
}

std::vector<std::pair<std::string, std::string>> Analytics::Consent() {
    std::lock_guard lock(g_mutex);
    return g_consent;
}

void Analytics::Reset() {
    std::lock_guard lock(g_mutex);
    g_analytics.clear();
    g_consent.clear();
}

namespace {
const engine::StaticReset AnalyticsReset("Analytics", engine::ResetStage::Process, &Analytics::Reset);
}  // namespace

}  // namespace engine::sdk
