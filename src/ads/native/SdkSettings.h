#pragma once
// The outside SDKs' keys and hosts: the data asset "SdkSettings" under the game's Resources,
// never constants in code (the ad-unit ids are the ad networks' own assets under "Ads"). The shipped asset holds placeholders; a release build
// puts its own asset there. None of these values is ever written to the log.
#include <string>

#include "framework/serialization/MemberTable.h"

namespace Kestro::Services {

struct SdkSettings {
    static constexpr const char* ResourcePath = "SdkSettings";
    // Longer values are refused: these are short identifiers.
    static constexpr size_t MaxValueLength = 256;

    std::string attributionHost;
    std::string attributionDevKey;
    std::string admobAppId;
    std::string applovinSdkKey;

    static const Json::MemberTable<SdkSettings>& JsonMembers() {
        static const auto table = Json::MemberTable<SdkSettings>()
                                      .Field("attributionHost", &SdkSettings::attributionHost)
                                      .Field("attributionDevKey", &SdkSettings::attributionDevKey)
                                      .Field("admobAppId", &SdkSettings::admobAppId)
                                      .Field("applovinSdkKey", &SdkSettings::applovinSdkKey);
        return table;
    }

    // The asset as read once per run; when it is missing or unreadable the error is logged
    // (without its values) and every setting is empty.
    static const SdkSettings& Get();
};

}  // namespace Kestro::Services
