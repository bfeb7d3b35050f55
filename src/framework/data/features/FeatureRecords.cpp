#include <algorithm>
#include <cstdint>
#include <limits>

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
    Kestro::Json::DecodeText(json, read);
    Default = std::move(read.Default);
    Data = std::move(read.Data);
}

void ShuffleInformation::ConvertToJson() const { engine::Console::Log(Kestro::Json::Encode(*this).dump(4)); }

}  // namespace Game::Config
