// libFuzzer target: any text as the saved entry "GameData", and each record text it holds (the
// input itself too) decoded as every player record. A refusal is a DecodeError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/data/GameData.h"
#include "framework/data/features/DailyRewardData.h"
#include "framework/data/features/DailyTargetData.h"
#include "framework/data/features/HomeBuildingData.h"
#include "framework/data/features/LiveData.h"
#include "framework/data/features/LuckyWheelData.h"
#include "framework/data/records/AdsData.h"
#include "framework/data/records/BoosterData.h"
#include "framework/data/records/CurrencyData.h"
#include "framework/data/records/LevelData.h"
#include "framework/data/records/RatingData.h"
#include "framework/data/records/SettingData.h"
#include "framework/data/records/SkinShopData.h"
#include "framework/data/records/TutorialData.h"
#include "framework/data/records/UserData.h"
#include "framework/data/records/VipAccessData.h"
#include "framework/serialization/Json.h"

namespace {

// Catches DecodeError alone: any other exception leaves the target uncaught, and libFuzzer reports
// it as a crash.
template <class T>
void DecodeAs(std::string_view text) {
    // A new record for each call, so nothing decoded from an earlier input can affect this one.
    T record;
    try {
        Kestro::Json::DecodeText(text, record);
    } catch (const Kestro::Json::DecodeError&) {
    }
}

// Each DecodeAs handles its own refusal, so a text that one record type rejects is still tried as
// all the others.
void DecodeEveryRecord(std::string_view text) {
    DecodeAs<AdsData>(text);
    DecodeAs<BoosterData>(text);
    DecodeAs<CurrencyData>(text);
    DecodeAs<LevelData>(text);
    DecodeAs<RatingData>(text);
    DecodeAs<SettingData>(text);
    DecodeAs<SkinShopData>(text);
    DecodeAs<TutorialData>(text);
    DecodeAs<UserData>(text);
    DecodeAs<VipAccessData>(text);
    DecodeAs<Kestro::Live::LiveData>(text);
    DecodeAs<HomeBuildingData>(text);
    DecodeAs<Kestro::DailyReward::Data::DailyRewardData>(text);
    DecodeAs<Kestro::LuckyWheel::LuckyWheelData>(text);
    DecodeAs<Kestro::DailyTarget::DailyTargetData>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input has no terminating zero and may hold zero bytes, so the view takes its length from
    // size.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Trying the raw input first lets the fuzzer reach the record decoders without having to build
    // a valid GameData entry around the text.
    DecodeEveryRecord(text);
    try {
        const GameData entry = GameData::FromText(text);
        for (const auto& [key, container] : entry.data)
            if (container._json) DecodeEveryRecord(*container._json);
    } catch (const Kestro::Json::DecodeError&) {
    }
    return 0;
}
