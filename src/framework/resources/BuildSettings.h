#pragma once
// Settings assets: the build's version text, and the leaderboard settings.
#include <string>

#include "framework/serialization/MemberTable.h"

namespace Kestro {

// The resource "BuildSettings". The signing passwords belong to the build machine's
// configuration: they are not part of this asset, and a text that carries them is read without them.
struct KSBuildSettings {
    static constexpr const char* ResourcePath = "BuildSettings";

    std::string lastBuildTime;
    // Shown by the settings and pause popups.
    std::string buildVersion;
    // The pages outside the game the popups open: fixed https addresses of the build, never
    // taken from anything the player or a server sends.
    std::string privacyPolicyUrl;
    // The store's page of this application: the address, to which the identifier is appended.
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=";
    std::string applicationIdentifier = "com.kestro.petalpaint";

    static const Json::MemberTable<KSBuildSettings>& JsonMembers() {
        static const auto table = Json::MemberTable<KSBuildSettings>()
                                      .Field("lastBuildTime", &KSBuildSettings::lastBuildTime)
                                      .Field("buildVersion", &KSBuildSettings::buildVersion)
                                      .Field("privacyPolicyUrl", &KSBuildSettings::privacyPolicyUrl)
                                      .Field("storePageUrl", &KSBuildSettings::storePageUrl)
                                      .Field("applicationIdentifier", &KSBuildSettings::applicationIdentifier);
        return table;
    }
};

namespace Leaderboard {
struct LeaderboardSetting {
    static constexpr const char* DOCUMENT_URL = "https://petalpaint.example/docs/leaderboards";

    std::string LeaderboardId;

    static const Json::MemberTable<LeaderboardSetting>& JsonMembers() {
        static const auto table =
            Json::MemberTable<LeaderboardSetting>().Field("LeaderboardId", &LeaderboardSetting::LeaderboardId);
        return table;
    }
};
}  // namespace Leaderboard

}  // namespace Kestro
