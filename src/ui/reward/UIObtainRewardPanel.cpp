/*
 * Credits rewards first and flies particles afterwards, so the animation has no say in what the
 * player owns. Each run takes a ticket on entry and flies in ticket order, because the runs share
 * one set of emitters and two target maps; these are reset before and after a flight, so no
 * listener carries over. For each reward a run looks up the screen's target and the emitter, and
 * FlyReward schedules the particles and attaches the callbacks. The panel can go away during a
 * wait, so it is checked through a Ref after each one.
 */
#include "ui/reward/UIObtainRewardPanel.h"

#include <algorithm>

#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/async/Awaitables.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIParticle.h"
#include "ui/panels/PanelTemplate.h"

namespace Kestro::UI {

namespace T = PanelTemplate;

namespace {

engine::UIParticle* Emitter(engine::RectTransform* container, const char* name, engine::Vector2 anchor,
                            engine::Color colour) {
    engine::RectTransform* rect = T::Rect(container, name, anchor, {80.0f, 80.0f});
    // Set up while inactive, or the system would play its defaults at once.
    rect->gameObject()->SetActive(false);
    auto* system = rect->gameObject()->AddComponent<engine::ParticleSystem>();
    system->main.loop = false;
    system->main.playOnAwake = false;
    // Long enough for the longest stream: ten particles 0.1 s apart leave between 0 and 0.9 s.
    // Raise it together with MaxParticles or ParticleInterval.
    system->main.duration = 1.0f;
    system->main.startLifetime = UIObtainRewardPanel::FlightTime;
    system->main.startSpeed = 0.0f;
    system->main.startColor = colour;
    // No steady emission: particles leave only at the times FlyReward adds.
    system->emission.rateOverTime = 0.0f;
    auto* emitter = rect->gameObject()->AddComponent<engine::UIParticle>();
    rect->gameObject()->SetActive(true);
    return emitter;
}

}  // namespace

void UIObtainRewardPanel::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIObtainRewardPanel>();
    // The rewards leave from the middle of the screen.
    panel->_coinParticle = Emitter(container, "_coinParticle", {0.5f, 0.5f}, {1.0f, 0.85f, 0.2f, 1.0f});
    panel->_gemParticle = Emitter(container, "_gemParticle", {0.5f, 0.5f}, {0.4f, 0.9f, 0.4f, 1.0f});
    panel->_booster1Particle = Emitter(container, "_booster1Particle", {0.5f, 0.5f}, engine::Color::white());
    panel->_booster2Particle = Emitter(container, "_booster2Particle", {0.5f, 0.5f}, engine::Color::white());
    panel->_booster3Particle = Emitter(container, "_booster3Particle", {0.5f, 0.5f}, engine::Color::white());
    panel->_booster4Particle = Emitter(container, "_booster4Particle", {0.5f, 0.5f}, engine::Color::white());
}

// Both transitions end at once: the overlay has no look of its own to fade, only the particles.
engine::Task<> UIObtainRewardPanel::TransitionInAsync(engine::CancellationToken) { co_return; }
engine::Task<> UIObtainRewardPanel::TransitionOutAsync(engine::CancellationToken) { co_return; }

void UIObtainRewardPanel::ClaimWithoutOverlay(const std::vector<RewardData>& rewards) {
    QLogger::LogError("[UIObtainRewardPanel] No reward fly-in is registered; " + std::to_string(rewards.size()) +
                      " reward(s) credited without it");
    // Instant here, unlike in RunAsync: no particle will land to make the counters catch up.
    DataShortcut::ClaimRewards(rewards, true);
}

engine::UIParticle* UIObtainRewardPanel::GetParticle(RewardType rewardType, int subType) const {
    switch (rewardType) {
        case RewardType::Currency:
            if (subType == static_cast<int>(CurrencyType::Coin)) return _coinParticle;
            if (subType == static_cast<int>(CurrencyType::Gem)) return _gemParticle;
            return nullptr;
        case RewardType::Booster:
            switch (static_cast<BoosterType>(subType)) {
                case BoosterType::UNDO: return _booster1Particle;
                case BoosterType::MORE_SLOTS: return _booster2Particle;
                case BoosterType::SHUFFLE: return _booster3Particle;
                case BoosterType::MAGNET: return _booster4Particle;
            }
            // Reached by a booster value outside the four above; RunAsync then flies nothing for
            // that reward.
            return nullptr;
        default: return nullptr;
    }
}

// Leaves out emitters that were not wired, so callers can use each entry without a null check.
std::vector<engine::UIParticle*> UIObtainRewardPanel::Emitters() const {
    std::vector<engine::UIParticle*> all;
    for (engine::UIParticle* emitter :
         {_coinParticle, _gemParticle, _booster1Particle, _booster2Particle, _booster3Particle, _booster4Particle})
        if (emitter != nullptr) all.push_back(emitter);
    return all;
}

void UIObtainRewardPanel::ResetProperties() {
    _currencyTargets.Clear();
    _boosterTargets.Clear();
    for (engine::UIParticle* emitter : Emitters()) {
        emitter->OnParticleFinished().RemoveAll();
        emitter->OnLastParticleFinished().RemoveAll();
    }
}

engine::Task<> UIObtainRewardPanel::RunAsync(std::vector<RewardData> rewards, std::function<Screen()> findScreen) {
    // Credited before the run waits its turn, so a quit while it waits loses nothing.
    DataShortcut::ClaimRewards(rewards, false);
    // When idle both counters are equal, say 3 and 3: this run takes 3, nextTicket_ becomes 4 and
    // it flies at once. A second call takes 4 and waits until servingTicket_ reaches 4.
    const std::uint64_t ticket = nextTicket_++;
    engine::Ref<UIObtainRewardPanel> self(this);
    engine::CancellationToken token = _cancellationToken;
    // Hands the turn on however this run ends.
    struct Turn {
        engine::Ref<UIObtainRewardPanel> panel;
        ~Turn() {
            if (UIObtainRewardPanel* p = panel.Get()) ++p->servingTicket_;
        }
    };
    if (servingTicket_ != ticket) {
        // A panel that is gone also ends the wait; the check after it then leaves without touching
        // any member.
        engine::Task<> turn = engine::ToTask(engine::WaitUntil(
            [self, ticket] { return !self || self->servingTicket_ == ticket; }, engine::LoopTiming::Frame, token));
        co_await turn;
        if (!self) co_return;
        // The run before closed the overlay while this one was being asked for.
        if (!pIsOpen()) Show(nullptr);
    }
    // Made only once the turn has come, so a run cannot pass on a turn it does not hold. It is
    // destroyed after the last statement, so the count that decides on closing still includes this
    // run: counters 4 and 3 mean nobody waits, 5 and 3 mean one does.
    Turn turn{self};

    ResetProperties();
    // Looked up when the turn comes, not when the run was asked for, as the screen may have
    // changed during the wait.
    Screen screen = findScreen();
    engine::Ref<engine::Object> screenObject(dynamic_cast<engine::Object*>(screen.panel));
    // Tells a screen that never was an engine object, whose Ref is empty from the start, from one
    // that was and has been destroyed.
    const bool screenIsObject = screen.panel != nullptr && dynamic_cast<engine::Object*>(screen.panel) != nullptr;

    for (const RewardData& reward : rewards) {
        const bool currency = reward.RewardType == RewardType::Currency;
        // Checked anew for each reward, since the screen can be destroyed during the gap between
        // two of them.
        const bool screenAlive = screen.panel != nullptr && (!screenIsObject || screenObject);
        if (screenAlive && screen.targets != nullptr) {
            Slot slot;
            if (screen.panel->pIsOpen())
                slot.target = currency ? screen.targets->GetRewardTarget(reward.CurrencyType())
                                       : screen.targets->GetRewardTarget(reward.BoosterType());
            // Remembers the target's object, so that Slot::Get gives null once it is destroyed
            // instead of a dangling pointer.
            if (auto* object = dynamic_cast<engine::Object*>(slot.target)) {
                slot.object = object;
                slot.isObject = true;
            }
            // The first entry for a key, an empty one included, stays for the run.
            if (currency) {
                if (!_currencyTargets.Contains(reward.CurrencyType()))
                    _currencyTargets.Set(reward.CurrencyType(), slot);
            } else if (!_boosterTargets.Contains(reward.BoosterType())) {
                _boosterTargets.Set(reward.BoosterType(), slot);
            }
        }
        const int subType = currency ? static_cast<int>(reward.CurrencyType()) : static_cast<int>(reward.BoosterType());
        if (engine::UIParticle* emitter = GetParticle(reward.RewardType, subType)) {
            const Slot* stored =
                currency ? _currencyTargets.Find(reward.CurrencyType()) : _boosterTargets.Find(reward.BoosterType());
            FlyReward(reward, emitter, stored ? *stored : Slot{});
        }
        // The gap follows each reward, the last one and those that fly nothing included.
        engine::Task<> gap = engine::ToTask(
            engine::Delay(RewardInterval, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token));
        co_await gap;
        if (!self) co_return;
    }

    engine::Task<> landed = engine::ToTask(engine::WaitUntil(
        [self] {
            if (!self) return true;
            auto all = self->Emitters();
            return std::none_of(all.begin(), all.end(), [](engine::UIParticle* e) { return e->IsPlaying(); });
        },
        engine::LoopTiming::Frame, token));
    co_await landed;
    if (!self) co_return;
    ResetProperties();
    // A run waiting behind this one keeps the overlay open.
    if (nextTicket_ - servingTicket_ <= 1) Close();
}

void UIObtainRewardPanel::FlyReward(const RewardData& reward, engine::UIParticle* emitter, const Slot& slot) {
    IRewardTarget* target = slot.Get();
    // Comes before the transform is asked for, so a hidden target has shown itself by then.
    if (target != nullptr) target->Appear();
    emitter->SetAttractor(target != nullptr ? target->GetRewardTargetTransform() : nullptr);
    // Emitters are reused, so the schedule of an earlier reward would otherwise be emitted again.
    emitter->ClearTimedEmissions();
    // A quantity of 3 flies 3 particles, 500 flies 10, and 0 still flies 1, so the callbacks have
    // an arrival to run on.
    const int n = std::clamp(reward.Quantity, 1, MaxParticles);
    for (int i = 0; i < n; ++i) emitter->AddTimedEmission(static_cast<float>(i) * ParticleInterval, 1);
    emitter->Play();
    const int quantity = reward.Quantity;
    // The slot is captured by value because the maps are cleared at the end of the run, and Get is
    // asked at each arrival because the target can be destroyed in mid-flight.
    emitter->OnParticleFinished().Add(engine::Delegate<void()>([slot, quantity] {
        if (IRewardTarget* t = slot.Get()) t->OnRewardReachedTarget(quantity);
    }));
    emitter->OnLastParticleFinished().Add(engine::Delegate<void()>([slot] {
        if (IRewardTarget* t = slot.Get()) t->OnLastRewardReachedTarget();
    }));
}

}  // namespace Kestro::UI
