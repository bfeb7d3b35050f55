/*
 * Plays the rewarded video by calling the subscribers straight away: ShowRewardedVideo returns
 * only after each has been told true, so a caller has to subscribe first.
 */
#include "ads/services/DummyAdService.h"

#include <algorithm>

#include "platform/core/Wiring.h"

namespace Kestro::Services {

void DummyAdService::SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) {
    if (!callback) engine::MissingWiredPart("DummyAdService", "rewarded video callback");
    _onWatchVideoReward.push_back(std::move(callback));
}

void DummyAdService::UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) {
    // Drops one equal entry per call: a callback subscribed twice needs two calls, and an unknown
    // one is ignored.
    auto it = std::find(_onWatchVideoReward.begin(), _onWatchVideoReward.end(), callback);
    if (it != _onWatchVideoReward.end()) _onWatchVideoReward.erase(it);
}

void DummyAdService::ShowRewardedVideo() {
    // Callbacks unsubscribe themselves while they run.
    auto callbacks = _onWatchVideoReward;
    for (const auto& cb : callbacks) cb(true);
}

}  // namespace Kestro::Services
