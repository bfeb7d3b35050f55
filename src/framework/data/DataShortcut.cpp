/*
 * Keeps hold of the data service and turns a list of rewards into changes on the player's records.
 * ClaimRewards reaches the records through the accessors, which all go through Instance, and ends
 * in a save. The records change before the related events fire, so listeners already see the new
 * state.
 */
#include "framework/data/DataShortcut.h"

#include <stdexcept>

#include "framework/data/CoreAccess.h"
#include "framework/data/RecordEvents.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace {
engine::Ref<DataService>& Kept() {
    static engine::Ref<DataService> instance;
    return instance;
}
}  // namespace

DataService& DataShortcut::Instance() {
    engine::Ref<DataService>& kept = Kept();
    // Taken again only when the kept one is gone (a new run of the services, as in tests).
    if (!kept) kept = &Kestro::CoreAccess::Get<DataService>();
    return *kept;
}

void DataShortcut::ClaimRewards(const std::vector<RewardData>& rewards, bool isInstant) {
    for (const RewardData& reward : rewards) {
        switch (reward.RewardType) {
            case RewardType::Currency: Currency().AddCurrency(reward.CurrencyType(), reward.Quantity, isInstant); break;
            case RewardType::Booster: Booster().AddBooster(reward.BoosterType(), reward.Quantity, isInstant); break;
            case RewardType::Skin: break;
            case RewardType::InfiniteLive:
                Live().EarnInfiniteLive(reward.Quantity);
                Kestro::Services::ServiceCache::EventBus().Fire(Kestro::Live::EventInfiniteLiveEarned{});
                break;
            case RewardType::NoAds: {
                AdsData& ads = Ads();
                // A repeated NoAds reward changes nothing and fires no second event.
                if (ads.isAdsRemoved) break;
                ads.isAdsRemoved = true;
                Kestro::Services::ServiceCache::EventBus().Fire(OnRemoveAds{});
                break;
            }
            default:
                // Saved before the throw, so earlier rewards are stored too: with 50 coins
                // followed by an unknown kind, the coins are kept.
                Instance().Save();
                throw std::out_of_range(
                    "Specified argument was out of the range of valid values. (Parameter 'RewardType')");
        }
    }
    Instance().Save();
}
