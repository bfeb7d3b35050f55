#pragma once
// The one way the game reaches the player's records: one accessor per record (each access runs
// the record's migration) and the crediting of rewards.
#include <vector>

#include "framework/data/DataService.h"
#include "framework/data/RewardData.h"
#include "framework/data/features/DailyRewardData.h"
#include "framework/data/features/DailyTargetData.h"
#include "framework/data/features/HomeBuildingData.h"
#include "framework/data/features/LevelShuffleData.h"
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

class DataShortcut {
public:
    // The data service, taken from the service container on first use and kept while it lives; throws
    // when none is registered. Every accessor below hands out the live record (see DataService::GetData).
    static DataService& Instance();

    static UserData& User() { return Instance().GetData<UserData>("UserData"); }
    static LevelData& Level() { return Instance().GetData<LevelData>("LevelData"); }
    static BoosterData& Booster() { return Instance().GetData<BoosterData>("BoosterData"); }
    static SkinShopData& SkinShop() { return Instance().GetData<SkinShopData>("SkinShopData"); }
    static SettingData& Setting() { return Instance().GetData<SettingData>("SettingData"); }
    static CurrencyData& Currency() { return Instance().GetData<CurrencyData>("CurrencyData"); }
    static ::Kestro::DailyReward::Data::DailyRewardData& DailyReward() {
        return Instance().GetData<::Kestro::DailyReward::Data::DailyRewardData>("DailyRewardData");
    }
    static RatingData& Rating() { return Instance().GetData<RatingData>("RatingData"); }
    static VipAccessData& VipAccess() { return Instance().GetData<VipAccessData>("VipAccessData"); }
    static AdsData& Ads() { return Instance().GetData<AdsData>("AdsData"); }
    static ::Kestro::LuckyWheel::LuckyWheelData& LuckyWheel() {
        return Instance().GetData<::Kestro::LuckyWheel::LuckyWheelData>("LuckyWheelData");
    }
    static ::Kestro::DailyTarget::DailyTargetData& DailyTarget() {
        return Instance().GetData<::Kestro::DailyTarget::DailyTargetData>("DailyTargetData");
    }
    static ::Kestro::Live::LiveData& Live() { return Instance().GetData<::Kestro::Live::LiveData>("LiveData"); }
    static HomeBuildingData& HomeBuilding() { return Instance().GetData<HomeBuildingData>("HomeBuildingData"); }
    static TutorialData& Tutorial() { return Instance().GetData<TutorialData>("TutorialData"); }
    static ::Game::Config::LevelShuffleData& LevelShuffleData() {
        return Instance().GetData<::Game::Config::LevelShuffleData>("LevelShuffleData");
    }

    // Credits the rewards in order: currencies and boosters are added, infinite lives granted
    // (firing EventInfiniteLiveEarned), NoAds removes the ads once (firing OnRemoveAds), a Skin
    // reward credits nothing. A kind outside the five is an std::out_of_range; the rewards before
    // it stay credited.
    // Saves once they are credited.
    static void ClaimRewards(const std::vector<RewardData>& rewards, bool isInstant);
    // Saves now (a level won, a purchase), so that a crash loses little.
    static void Save() { Instance().Save(); }
};
