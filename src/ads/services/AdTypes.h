#pragma once
// The ad networks the mediation knows, and the states of the shows in progress.
#include <cstdint>
#include <string>

namespace Kestro::Ads {

enum class AdProvider : std::int32_t {
    ADMOB = 0,
    ENGINE_ADS = 1,
    FACEBOOK_AUDIENCE_NETWORK = 2,
    IRON_SOURCE = 3,
    APPLOVIN = 4,
};

// The member name ("ADMOB"), for log lines.
std::string ToString(AdProvider provider);
// The display name adapters prefix their log lines with; "Unknown" for other values.
std::string ProviderDisplayName(AdProvider provider);
// The build symbol of the network; empty for other values.
std::string DefineSymbolOf(AdProvider provider);
// Appended to "prefs_watched_video_today_" for the network's daily counter; empty for other values.
std::string PrefsKeyOf(AdProvider provider);

}  // namespace Kestro::Ads

namespace Kestro::Services {

enum class InterstitialTypes : std::int32_t { GENERAL = 0, RESUME = 1, AD_BREAK = 2 };
enum class WatchRewardedVideoState : std::int32_t { NONE = 0, SKIP = 1, SUCCEED = 2 };
enum class ShowInterstitialStates : std::int32_t {
    NONE = 0,
    CALL_SHOWING = 1,
    SHOW_SUCCESS = 2,
    SHOW_FAILED = 3,
    CLICKED = 4,
    CLOSED = 5,
};
enum class ShowAOAStates : std::int32_t { NONE = 0, CALL_SHOWING = 1, SHOW_SUCCESS = 2, CLOSED = 3 };

const char* ToString(ShowInterstitialStates state);

}  // namespace Kestro::Services
