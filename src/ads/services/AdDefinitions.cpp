/*
 * Loads the ad configuration from data assets: the priority lists come from one asset and the
 * network settings from the others in the folder. LoadAdAssets sends each path through ReadAsset,
 * which turns a missing, oversized or malformed file into nothing, then decodes the JSON through
 * the member tables. Decode errors are caught per asset, so one bad settings file does not cost
 * the others.
 */
#include "ads/services/AdDefinitions.h"

#include "framework/logging/QLogger.h"
#include "platform/assets/DataAssets.h"
#include "platform/loop/Application.h"

namespace Kestro::Ads {

namespace {
constexpr std::size_t MaxAssetBytes = 64 * 1024;

// The size is checked before decoding, so an overlong list is refused before it is built: 32
// entries pass, 33 throw. The exception reaches LoadAdAssets, which then drops the whole
// definition.
std::vector<AdProvider> ReadPriority(const Json::Value& json) {
    if (json.is_array() && json.size() > AdDefinition::MaxPriorityEntries)
        throw Json::DecodeError("more than " + std::to_string(AdDefinition::MaxPriorityEntries) + " networks");
    std::vector<AdProvider> list;
    Json::Codec<std::vector<AdProvider>>::Decode(json, list);
    return list;
}

template <class T>
Json::MemberTable<T>& PriorityField(Json::MemberTable<T>& table, const char* name, std::vector<AdProvider> T::*field) {
    // Registers the field as an array, then replaces its reader so that decoding goes through the
    // length check in ReadPriority.
    table.ArrayField(name, field).ReadWith([field](const Json::Value& json, T& object) {
        object.*field = ReadPriority(json);
    });
    return table;
}

std::optional<Json::Value> ReadAsset(const std::string& path) {
    std::optional<std::string> text = engine::DataAssets::LoadText(path);
    if (!text) return std::nullopt;
    // A text of exactly 65536 bytes is still parsed; one byte more is refused before the parser
    // sees it.
    if (text->size() > MaxAssetBytes) {
        QLogger::LogError("Ad asset '" + path + "' is too large");
        return std::nullopt;
    }
    try {
        return Json::Parse(*text);
    } catch (const Json::DecodeError& e) {
        QLogger::LogError("Ad asset '" + path + "' cannot be read: " + e.what());
        return std::nullopt;
    }
}
}  // namespace

const Json::MemberTable<AdDefinition>& AdDefinition::JsonMembers() {
    static const auto table = [] {
        Json::MemberTable<AdDefinition> t;
        PriorityField(t, "BannerAdPriority", &AdDefinition::BannerAdPriority);
        PriorityField(t, "InterstitialAdPriority", &AdDefinition::InterstitialAdPriority);
        PriorityField(t, "RewardedVideoAdPriority", &AdDefinition::RewardedVideoAdPriority);
        PriorityField(t, "AppOpenAdPriority", &AdDefinition::AppOpenAdPriority);
        t.Field("RewardedVideoPerDay", &AdDefinition::RewardedVideoPerDay);
        return t;
    }();
    return table;
}

const Json::MemberTable<BaseAdUnitDefinition>& BaseAdUnitDefinition::JsonMembers() {
    static const auto table = Json::MemberTable<BaseAdUnitDefinition>()
                                  .Field("UsingThisNetwork", &BaseAdUnitDefinition::UsingThisNetwork)
                                  .Field("Provider", &BaseAdUnitDefinition::Provider)
                                  .Field("GameId", &BaseAdUnitDefinition::GameId)
                                  .Field("BannerId", &BaseAdUnitDefinition::BannerId)
                                  .Field("InterstitialId", &BaseAdUnitDefinition::InterstitialId)
                                  .Field("RewardedVideoId", &BaseAdUnitDefinition::RewardedVideoId)
                                  .Field("AppOpenAdId", &BaseAdUnitDefinition::AppOpenAdId);
    return table;
}

void BaseAdUnitDefinition::OpenOfficialDocument() const {
    // Stays null for a Provider value outside the cases below, and then no page is opened.
    const char* url = nullptr;
    switch (Provider) {
        case AdProvider::ADMOB: url = ADMOB_DOCUMENT_URL; break;
        case AdProvider::ENGINE_ADS: url = ENGINE_ADS_DOCUMENT_URL; break;
        case AdProvider::FACEBOOK_AUDIENCE_NETWORK: url = FAN_DOCUMENT_URL; break;
        case AdProvider::IRON_SOURCE: url = IRONSOURCE_DOCUMENT_URL; break;
        case AdProvider::APPLOVIN: url = APPLOVIN_DOCUMENT_URL; break;
    }
    if (url != nullptr) engine::Application::OpenURL(url);
}

AdAssets LoadAdAssets() {
    AdAssets assets;
    if (auto json = ReadAsset(AdDefinition::ResourcePath)) {
        try {
            Json::DecodeInto(*json, assets.definition);
        } catch (const Json::DecodeError& e) {
            // Decoding may have filled some lists before it threw, so the definition goes back to
            // empty lists instead of staying half read.
            assets.definition = AdDefinition{};
            QLogger::LogError(std::string("Ad asset '") + AdDefinition::ResourcePath + "' cannot be read: " + e.what());
        }
    } else {
        QLogger::LogError(std::string("Ad asset '") + AdDefinition::ResourcePath + "' is missing");
    }
    for (const std::string& path : engine::DataAssets::ListFolder(BaseAdUnitDefinition::ResourceFolder)) {
        // The definition can be listed in the same folder as the settings and has already been
        // read above.
        if (path == AdDefinition::ResourcePath) continue;
        auto json = ReadAsset(path);
        // A file without a Provider member is passed over without a log, so other assets can lie
        // in the folder.
        if (!json || !json->is_object() || !json->contains("Provider")) continue;
        try {
            // Settings of whichever network are created as AdmobAdUnitDefinition, which adds no
            // members; the cast selects the base class's member table for decoding.
            auto settings = std::make_shared<AdmobAdUnitDefinition>();
            Json::DecodeInto(*json, static_cast<BaseAdUnitDefinition&>(*settings));
            assets.unitSettings.push_back(std::move(settings));
        } catch (const Json::DecodeError& e) {
            QLogger::LogError("Ad asset '" + path + "' cannot be read: " + e.what());
        }
    }
    return assets;
}

}  // namespace Kestro::Ads
