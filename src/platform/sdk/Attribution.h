#pragma once
// Stand-in for the attribution SDK: it records every event it is sent, in order, from any thread.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk {

class Attribution {
public:
    static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    static std::vector<std::pair<std::string, std::map<std::string, std::string>>> Sent();
    // The names sent, in order.
    static std::vector<std::string> SentNames();
    static void Reset();
};

}  // namespace engine::sdk
