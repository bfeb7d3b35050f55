#pragma once
// Stand-ins for the analytics and attribution SDKs: they keep what they were sent and record
// each call in the SDK event record (SdkEventLog).
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/SdkEventLog.h"

namespace engine::sdk {

struct AnalyticsEvent {
    std::string name;
    // None when the event was sent without a parameter array.
    std::optional<std::vector<SdkParameter>> parameters;
};

class Analytics {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<SdkParameter>& parameters);
    // Consent type -> "granted" / "denied", in the order given.
    static void SetConsent(const std::vector<std::pair<std::string, std::string>>& consent);

    static std::vector<AnalyticsEvent> Sent();
    static std::vector<std::pair<std::string, std::string>> Consent();
    static void Reset();
};

class Attribution {
public:
    static void SetHost(const std::string& prefix, const std::string& host);
    static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    static std::vector<std::pair<std::string, std::map<std::string, std::string>>> Sent();
    static std::string Host();
    static void Reset();
};

}  // namespace engine::sdk
