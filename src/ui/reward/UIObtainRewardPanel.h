#pragma once
// The reward fly-in: credits a list of rewards at once (not instant, so counters keep their old
// amounts) and then, reward after reward, flies a short stream of particles from the overlay to
// the widget that shows that reward on the screen of class T; the widgets count up as particles
// land. Reached through Core::ShowObtainRewardPanel<T>(rewards), where T is a panel class that is
// also an IContainRewardTarget.
//
// Runs are queued: one asked for while another flies waits for it, so every particle of both
// reaches its counter. The rewards of a waiting run are credited when it is asked for.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/core/Core.h"
#include "framework/data/RewardData.h"
#include "platform/core/OrderedMap.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class UIParticle;
}

namespace Kestro::UI {

class UIObtainRewardPanel final : public UIBasePanel {
public:
    static constexpr const char* Id = "PanelObtainReward";
    static constexpr const char* TemplatePath = "UI/Panels/PanelObtainReward";
    // Between the rewards of one list, in scaled seconds.
    static constexpr float RewardInterval = 0.2f;
    // Between the particles of one reward.
    static constexpr float ParticleInterval = 0.1f;
    static constexpr int MaxParticles = 10;
    // How long one particle flies.
    static constexpr float FlightTime = 0.6f;

    engine::UIParticle* _coinParticle = nullptr;
    engine::UIParticle* _gemParticle = nullptr;
    engine::UIParticle* _booster1Particle = nullptr;
    engine::UIParticle* _booster2Particle = nullptr;
    engine::UIParticle* _booster3Particle = nullptr;
    engine::UIParticle* _booster4Particle = nullptr;

    static void BuildTemplate(engine::GameObject& root);

    // Credits the rewards now, then, in its turn, flies each one a reward interval apart to the
    // first loaded T's widget for its kind and ends once every particle has landed, closing the
    // overlay unless another run waits. The overlay must be open (the shortcut opens it). No T
    // loaded or open: nothing lands anywhere but the rewards stay credited. A reward with no
    // emitter (infinite lives, skins, a currency other than coins and gems) flies nothing.
    template <class T>
    engine::Task<> PlayAsync(std::vector<RewardData> rewards) {
        return RunAsync(std::move(rewards), [] {
            T* screen = Core::UI().Get<T>();
            return Screen{static_cast<IPanel*>(screen), static_cast<IContainRewardTarget*>(screen)};
        });
    }

    // The emitter of a reward kind; subType is the CurrencyType value of a Currency reward and
    // the BoosterType value of any other. Null for a kind that flies nothing.
    engine::UIParticle* GetParticle(RewardType rewardType, int subType) const;
    // Empties the target maps and takes every listener off the emitters.
    void ResetProperties();
    // What the shortcut does when no overlay is registered: the rewards are still credited, at
    // once, and an error is logged, so nothing is lost.
    static void ClaimWithoutOverlay(const std::vector<RewardData>& rewards);
    // Runs asked for and not yet finished, the one flying included.
    int PendingRuns() const { return static_cast<int>(nextTicket_ - servingTicket_); }

protected:
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    struct Screen {
        IPanel* panel = nullptr;
        IContainRewardTarget* targets = nullptr;
    };
    // A target, and whether the object behind it still lives.
    struct Slot {
        IRewardTarget* target = nullptr;
        engine::Ref<engine::Object> object;
        bool isObject = false;
        IRewardTarget* Get() const { return isObject && !object ? nullptr : target; }
    };

    engine::Task<> RunAsync(std::vector<RewardData> rewards, std::function<Screen()> findScreen);
    void FlyReward(const RewardData& reward, engine::UIParticle* emitter, const Slot& slot);
    std::vector<engine::UIParticle*> Emitters() const;

    engine::OrderedMap<CurrencyType, Slot> _currencyTargets;
    engine::OrderedMap<BoosterType, Slot> _boosterTargets;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t servingTicket_ = 0;
};

}  // namespace Kestro::UI
