#pragma once
// Stand-in for the attribution SDK: it records every call, in order, from any thread, and
// writes each to the SDK event record (SdkEventLog).
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk {

// The mediation platform an ad-revenue report comes through.
enum class MediationNetwork { GoogleAdMob, ApplovinMax };
const char* ToString(MediationNetwork network);

struct AdRevenue {
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::GoogleAdMob;
    double revenue = 0.0;
    std::string currency;
    // Extra text parameters, in the order given.
    std::vector<std::pair<std::string, std::string>> additional;
};

class Attribution {
public:
    static void SetHost(const std::string& prefix, const std::string& host);
    static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    static void LogAdRevenue(const AdRevenue& revenue);

    static std::vector<std::pair<std::string, std::map<std::string, std::string>>> Sent();
    // The names sent, in order.
    static std::vector<std::string> SentNames();
    static std::vector<AdRevenue> Revenues();
    static std::string Host();
    static void Reset();
};

}  // namespace engine::sdk
