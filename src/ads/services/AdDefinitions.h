#pragma once
// The data assets that configure mediation: which networks are tried for each format, in order,
// and each network's ad-unit identifiers.
#include <memory>
#include <string>
#include <vector>

#include "ads/services/AdTypes.h"
#include "framework/serialization/MemberTable.h"

namespace Kestro::Ads {

// One instance, the asset "Ads/AdDefinition".
class AdDefinition {
public:
    static constexpr const char* ResourcePath = "Ads/AdDefinition";
    // A list longer than this is refused: the asset is authored, but still read from disk.
    static constexpr std::size_t MaxPriorityEntries = 32;

    std::vector<AdProvider> BannerAdPriority;
    std::vector<AdProvider> InterstitialAdPriority;
    std::vector<AdProvider> RewardedVideoAdPriority;
    std::vector<AdProvider> AppOpenAdPriority;
    int RewardedVideoPerDay = 0;  // authored, never read

    static const Json::MemberTable<AdDefinition>& JsonMembers();
};

// The settings of one network; every asset under "Ads" with a "Provider" member is one.
class BaseAdUnitDefinition {
public:
    static constexpr const char* ResourceFolder = "Ads";

    static constexpr const char* ADMOB_DOCUMENT_URL = "https://developers.google.com/admob";
    static constexpr const char* ENGINE_ADS_DOCUMENT_URL = "https://docs.unity.com/ads";
    static constexpr const char* FAN_DOCUMENT_URL = "https://developers.facebook.com/docs/audience-network";
    static constexpr const char* IRONSOURCE_DOCUMENT_URL = "https://developers.is.com";
    static constexpr const char* APPLOVIN_DOCUMENT_URL = "https://developers.applovin.com";
    static constexpr const char* ADMOB_DEFINE_SYMBOL = "USING_ADMOB";
    static constexpr const char* ENGINE_ADS_DEFINE_SYMBOL = "USING_ENGINE_ADS";
    static constexpr const char* FAN_DEFINE_SYMBOL = "USING_FAN";
    static constexpr const char* IRONSOURCE_DEFINE_SYMBOL = "USING_IRONSOURCE";
    static constexpr const char* APPLOVIN_DEFINE_SYMBOL = "USING_APPLOVIN";

    virtual ~BaseAdUnitDefinition() = default;

    bool UsingThisNetwork = false;
    AdProvider Provider = AdProvider::ADMOB;
    std::string GameId;
    std::string BannerId;
    std::string InterstitialId;
    std::string RewardedVideoId;
    std::string AppOpenAdId;

    void EnableNetwork() { UsingThisNetwork = true; }
    void DisableNetwork() { UsingThisNetwork = false; }
    // Opens the network's integration guide (an authoring aid).
    void OpenOfficialDocument() const;
    std::string ProviderToString() const { return ProviderDisplayName(Provider); }
    std::string GetDefineSymbolByProvider() const { return DefineSymbolOf(Provider); }

    static const Json::MemberTable<BaseAdUnitDefinition>& JsonMembers();
};

class AdmobAdUnitDefinition final : public BaseAdUnitDefinition {};

// What the ad service loads: the priority lists and every settings asset found.
struct AdAssets {
    AdDefinition definition;
    std::vector<std::shared_ptr<const BaseAdUnitDefinition>> unitSettings;
};

// Reads the assets; a missing or unreadable one is logged and left out (no lists, no settings),
// so the service then simply has no network to try.
AdAssets LoadAdAssets();

}  // namespace Kestro::Ads
