/*
 * Records what is reported for attribution: named events in one list, ad revenue in another, and
 * the last host set. SetHost, SendEvent and LogAdRevenue store their data under the mutex, then
 * release it and pass the same facts to SdkEventLog as parameters. The readers return copies, so
 * callers can go through them without the lock.
 */
#include "platform/sdk/Attribution.h"

#include <mutex>

#include "platform/core/StaticResets.h"
#include "platform/sdk/SdkEventLog.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
std::vector<std::pair<std::string, std::map<std::string, std::string>>> g_sent;
std::vector<AdRevenue> g_revenues;
std::string g_host;
}  // namespace

const char* ToString(MediationNetwork network) {
    switch (network) {
        case MediationNetwork::GoogleAdMob: return "GoogleAdMob";
        case MediationNetwork::ApplovinMax: return "ApplovinMax";
    }
    // Reached only by a value that has no case above.
    return "Unknown";
}

void Attribution::SetHost(const std::string& prefix, const std::string& host) {
    {
        std::lock_guard lock(g_mutex);
        // Prefix "a" and host "b" give "a.b"; an empty prefix gives "b", without a leading dot.
        // The log entry keeps the two parts separate.
        g_host = prefix.empty() ? host : prefix + "." + host;
    }
    SdkEventLog::Append("attribution", "set_host", {{"prefix", prefix}, {"host", host}});
}

void Attribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    {
        std::lock_guard lock(g_mutex);
        g_sent.emplace_back(name, values);
    }
    std::vector<SdkParameter> params;
    // A std::map is walked in key order, so the logged parameters are sorted by key, whatever
    // order the caller filled them in.
    for (const auto& [k, v] : values) params.push_back({k, v});
    SdkEventLog::Append("attribution", name, params);
}

void Attribution::LogAdRevenue(const AdRevenue& revenue) {
    {
        std::lock_guard lock(g_mutex);
        // Kept apart from g_sent: ad revenue shows up in Revenues and in the event log, but not in
        // Sent or SentNames.
        g_revenues.push_back(revenue);
    }
    // The report's own fields first, under names the extra parameters do not use.
    std::vector<SdkParameter> params = {{"monetization_network", revenue.monetizationNetwork},
                                        {"mediation_network", std::string(ToString(revenue.mediationNetwork))},
                                        {"revenue", revenue.revenue},
                                        {"revenue_currency", revenue.currency}};
    for (const auto& [k, v] : revenue.additional) params.push_back({k, v});
    SdkEventLog::Append("attribution", "ad_revenue", params);
}

std::vector<std::pair<std::string, std::map<std::string, std::string>>> Attribution::Sent() {
    std::lock_guard lock(g_mutex);
    return g_sent;
}

std::vector<std::string> Attribution::SentNames() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> names;
    // Names come in the order sent, and an event sent twice is listed twice.
    for (const auto& [name, values] : g_sent) names.push_back(name);
    return names;
}

std::vector<AdRevenue> Attribution::Revenues() {
    std::lock_guard lock(g_mutex);
    return g_revenues;
}

std::string Attribution::Host() {
    std::lock_guard lock(g_mutex);
    return g_host;
}

void Attribution::Reset() {
    std::lock_guard lock(g_mutex);
    g_sent.clear();
    g_revenues.clear();
    g_host.clear();
}

namespace {
const engine::StaticReset AttributionReset("Attribution", engine::ResetStage::Process, &Attribution::Reset);
}  // namespace

}  // namespace engine::sdk
