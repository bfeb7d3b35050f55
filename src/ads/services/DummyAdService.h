#pragma once
// The development environment's ad service: no networks, every rewarded video watched at once.
#include <vector>

#include "framework/neighbours/IAdService.h"

namespace Kestro::Services {

class DummyAdService final : public NullAdService {
public:
    // A missing callback is a wiring mistake and stops the game, as with the real service.
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) override;
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) override;
    bool IsAppOpenAdLoaded() override { return true; }
    void ShowRewardedVideo() override;
    bool IsRewardedVideoLoaded() override { return true; }

private:
    std::vector<SimpleBoolCallback> _onWatchVideoReward;
};

}  // namespace Kestro::Services
