#pragma once
// Stand-in for the analytics SDK: it records what it was sent.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/Attribution.h"

namespace engine::sdk {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;  // name, value as text
};

class Analytics {
public:
    static void LogEvent(const AnalyticsEvent& event);
    static std::vector<AnalyticsEvent> Sent();
    static void Reset();
};

}  // namespace engine::sdk
