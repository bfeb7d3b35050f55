#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/data/features/HomeBuildingData.h"
#include "framework/data/features/LevelShuffleData.h"
#include "framework/data/features/LiveData.h"
#include "platform/loop/Console.h"

namespace Kestro::Live {

void LiveData::Refill(std::int64_t durationInSeconds) {
    isRefilling_ = true;
    refillEndTime_ = engine::DateTime::Now().AddSeconds(static_cast<double>(durationInSeconds));
}

void LiveData::FinishRefill() {
    isRefilling_ = false;
    refillEndTime_ = engine::DateTime::MinValue();
}

void LiveData::EarnInfiniteLive(std::int64_t durationInSeconds) {
    isInfinite_ = true;
    infiniteLiveEndTime_ = engine::DateTime::Now().AddSeconds(static_cast<double>(durationInSeconds));
    FinishRefill();
}

void LiveData::FinishInfiniteLive() {
    isInfinite_ = false;
    infiniteLiveEndTime_ = engine::DateTime::MinValue();
}

}  // namespace Kestro::Live

void HomeBuildingData::AddFlower(int value) {
    std::int64_t sum = static_cast<std::int64_t>(flower_) + value;
    flower_ = static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

namespace Game::Config {

void ShuffleInformation::CopyFromJson(const std::string& json) {
    if (json.empty()) return;
    ShuffleInformation read;
    Kestro::Json::DecodeInto(Kestro::Json::Parse(json), read);
    Default = std::move(read.Default);
    Data = std::move(read.Data);
}

std::string ShuffleInformation::Fault() const {
    auto range = [](const std::string& where, const std::string& value, const char* bounds) {
        return where + " is " + value + ", not " + bounds;
    };
    auto stageFault = [&](const StageShuffleInformation& stage, const std::string& where) -> std::string {
        const int type = static_cast<int>(stage.ShuffleType);
        if (type > static_cast<int>(ShuffleType::ALL_LEVEL)) return range(where + ".ShuffleType", std::to_string(type), "0 to 3");
        if (stage.PercentLevelShuffle < 0 || stage.PercentLevelShuffle > 100)
            return range(where + ".PercentLevelShuffle", std::to_string(stage.PercentLevelShuffle), "0 to 100");
        if (!(stage.RatioShuffle >= 0.0f && stage.RatioShuffle <= 3.0f))
            return range(where + ".RatioShuffle", Kestro::Json::Value(Kestro::Json::FloatToJsonNumber(stage.RatioShuffle)).dump(), "0 to 3");
        return {};
    };
    for (size_t i = 0; i < Default.size(); ++i)
        if (auto fault = stageFault(Default[i], "Default[" + std::to_string(i) + "]"); !fault.empty()) return fault;
    for (size_t i = 0; i < Data.size(); ++i) {
        const std::string where = "Data[" + std::to_string(i) + "]";
        if (Data[i].Level < 0) return range(where + ".Level", std::to_string(Data[i].Level), "0 or more");
        for (size_t s = 0; s < Data[i].Stages.size(); ++s)
            if (auto fault = stageFault(Data[i].Stages[s], where + ".Stages[" + std::to_string(s) + "]"); !fault.empty())
                return fault;
    }
    return {};
}

void ShuffleInformation::ConvertToJson() const { engine::Console::Log(Kestro::Json::Encode(*this).dump(4)); }

}  // namespace Game::Config
