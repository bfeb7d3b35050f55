/*
 * Reads the SDK settings from a JSON asset on the first Get and keeps the result for the run,
 * including the empty result of a failed read.
 */
#include "ads/native/SdkSettings.h"

#include <optional>

#include "framework/logging/QLogger.h"
#include "platform/assets/DataAssets.h"

namespace Kestro::Services {

namespace {
std::optional<SdkSettings> g_settings;

SdkSettings Read() {
    std::optional<std::string> text = engine::DataAssets::LoadText(SdkSettings::ResourcePath);
    if (!text) {
        QLogger::LogError(std::string("The SDK settings asset '") + SdkSettings::ResourcePath + "' is missing");
        return {};
    }
    SdkSettings settings;
    try {
        Json::DecodeInto(Json::Parse(*text), settings);
    } catch (const Json::DecodeError& e) {
        // The reason names where, never the text itself.
        QLogger::LogError(std::string("The SDK settings asset cannot be read: ") + e.what());
        // A fresh object is returned, so fields filled before the error do not get out.
        return {};
    }
    bool tooLong = false;
    // One long value refuses the whole set: 256 characters pass, 257 empty all four settings.
    for (const std::string* v :
         {&settings.attributionHost, &settings.attributionDevKey, &settings.admobAppId, &settings.applovinSdkKey})
        tooLong = tooLong || v->size() > SdkSettings::MaxValueLength;
    if (tooLong) {
        QLogger::LogError("The SDK settings asset has a value longer than " +
                          std::to_string(SdkSettings::MaxValueLength) + " characters");
        return {};
    }
    return settings;
}
}  // namespace

const SdkSettings& SdkSettings::Get() {
    // The optional tells "not read yet" from "read but empty", so a failed read is neither
    // repeated nor logged again.
    if (!g_settings) g_settings = Read();
    return *g_settings;
}

}  // namespace Kestro::Services
