/*
 * Turns ad networks and interstitial show states into text. The four network lookups share one
 * constant table, searched by Find, and differ in the column they return and in their answer for a
 * value that has no row. State names come from a switch instead.
 */
#include "ads/services/AdTypes.h"

namespace Kestro::Ads {

namespace {
struct ProviderRow {
    AdProvider provider;
    const char* member;
    const char* display;
    const char* symbol;
    const char* prefsKey;
};
constexpr ProviderRow Providers[] = {
    {AdProvider::ADMOB, "ADMOB", "Admob", "USING_ADMOB", "admob"},
    {AdProvider::ENGINE_ADS, "ENGINE_ADS", "EngineAds", "USING_ENGINE_ADS", "engine"},
    {AdProvider::FACEBOOK_AUDIENCE_NETWORK, "FACEBOOK_AUDIENCE_NETWORK", "Fan", "USING_FAN", "fan"},
    {AdProvider::IRON_SOURCE, "IRON_SOURCE", "IronSource", "USING_IRONSOURCE", "iron"},
    {AdProvider::APPLOVIN, "APPLOVIN", "Applovin", "USING_APPLOVIN", "applovin"},
};
// Compares values rather than indexing, so row order need not follow the enum numbers. Gives null
// when no row matches, which callers must check before reading a column.
const ProviderRow* Find(AdProvider provider) {
    for (const auto& row : Providers)
        if (row.provider == provider) return &row;
    return nullptr;
}
}  // namespace

// A value without a row prints as its number: 7 cast to AdProvider gives "7".
std::string ToString(AdProvider provider) {
    const ProviderRow* row = Find(provider);
    return row ? row->member : std::to_string(static_cast<std::int32_t>(provider));
}
std::string ProviderDisplayName(AdProvider provider) {
    const ProviderRow* row = Find(provider);
    return row ? row->display : "Unknown";
}
std::string DefineSymbolOf(AdProvider provider) {
    const ProviderRow* row = Find(provider);
    return row ? row->symbol : "";
}
// ADMOB gives "admob", so its counter key is "prefs_watched_video_today_admob"; changing a key
// here would lose touch with counts already saved.
std::string PrefsKeyOf(AdProvider provider) {
    const ProviderRow* row = Find(provider);
    return row ? row->prefsKey : "";
}

}  // namespace Kestro::Ads

namespace Kestro::Services {

const char* ToString(ShowInterstitialStates state) {
    switch (state) {
        case ShowInterstitialStates::NONE: return "NONE";
        case ShowInterstitialStates::CALL_SHOWING: return "CALL_SHOWING";
        case ShowInterstitialStates::SHOW_SUCCESS: return "SHOW_SUCCESS";
        case ShowInterstitialStates::SHOW_FAILED: return "SHOW_FAILED";
        case ShowInterstitialStates::CLICKED: return "CLICKED";
        case ShowInterstitialStates::CLOSED: return "CLOSED";
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return "?";
}

}  // namespace Kestro::Services
