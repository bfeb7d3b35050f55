/*
 * Turns one ImpressionData into a list of named parameters and into an AdRevenue record for the
 * attribution SDK. The record is filled from the same list, so both reports carry the same six
 * names.
 */
#include "ads/networks/NetworkRevenue.h"

#include <fmt/format.h>

namespace Kestro::Ads {

std::vector<Services::AnalyticParameter> ImpressionParameters(const ImpressionData& data, bool currencyFirst) {
    std::vector<Services::AnalyticParameter> params = {
        {"ad_platform", data.platform},
        {"ad_source", data.source},
        {"ad_unit_name", data.unitName},
        {"ad_format", data.format},
    };
    if (currencyFirst) {
        params.push_back({"currency", data.currency});
        params.push_back({"value", data.value});
    } else {
        params.push_back({"value", data.value});
        params.push_back({"currency", data.currency});
    }
    return params;
}

void SendAttributionRevenue(const ImpressionData& data, engine::sdk::MediationNetwork network) {
    engine::sdk::AdRevenue revenue;
    revenue.monetizationNetwork = data.platform;
    revenue.mediationNetwork = network;
    revenue.revenue = data.value;
    revenue.currency = data.currency;
    for (const auto& p : ImpressionParameters(data, true)) {
        const auto* text = std::get_if<std::string>(&p.value);
        // The value parameter is the one entry not held as text, so get_if gives null for it and
        // data.value is formatted instead: 0.25 becomes "0.25".
        revenue.additional.emplace_back(p.name, text != nullptr ? *text : fmt::format("{}", data.value));
    }
    engine::sdk::Attribution::LogAdRevenue(revenue);
}

}  // namespace Kestro::Ads
