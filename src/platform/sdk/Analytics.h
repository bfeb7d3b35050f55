#pragma once
// Stand-in for the analytics SDK: it keeps what it was sent and records each call in the SDK
// event record (SdkEventLog).
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Attribution.h"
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

}  // namespace engine::sdk
