#pragma once
// Stand-ins for the analytics and attribution SDKs: they record what they were sent.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

class Attribution {
public:
    static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    static std::vector<std::pair<std::string, std::map<std::string, std::string>>> Sent();
    static void Reset();
};

}  // namespace engine::sdk
