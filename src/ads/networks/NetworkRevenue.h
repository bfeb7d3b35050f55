#pragma once
// What both network adapters share: answers guarded against an adapter that is gone, and the
// ad-revenue report to analytics and attribution.
#include <memory>
#include <string>
#include <utility>

#include "framework/neighbours/IAnalyticService.h"
#include "platform/sdk/Attribution.h"

namespace Kestro::Ads {

// f, made to do nothing once the owner of life is gone.
template <class F>
auto WhileAlive(const std::shared_ptr<int>& life, F f) {
    return [weak = std::weak_ptr<int>(life), f = std::move(f)](auto&&... args) {
        if (weak.expired()) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

struct ImpressionData {
    std::string platform;  // "Admob", "AppLovin"
    std::string source;
    std::string unitName;
    std::string format;
    std::string currency;
    double value = 0.0;
};

// "ad_impression" with its six parameters, in the order the network's adapter lists them (the
// first network names the currency before the value, the second after).
std::vector<Services::AnalyticParameter> ImpressionParameters(const ImpressionData& data, bool currencyFirst);

// The same revenue to the attribution SDK, the parameters again as text, currency before value
// for both networks.
void SendAttributionRevenue(const ImpressionData& data, engine::sdk::MediationNetwork network);

}  // namespace Kestro::Ads
