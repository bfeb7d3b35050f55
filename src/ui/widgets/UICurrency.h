#pragma once
// The counter of one currency (coin, gem, spin ticket): shows the saved amount, counts up to it
// as reward particles land, refreshes on instant changes of any currency, and its add button
// opens the shop. UICurrency_Gameplay also plays a show timeline when a reward starts towards it
// and a hide timeline after the last arrival.
//
// A screen places one with UICurrency::Create (or Create<UICurrency_Gameplay>) in its template
// and calls Init() when it is shown; as a reward target it hands the counter out through
// IContainRewardTarget::GetRewardTarget(CurrencyType).
#include <string>

#include "framework/core/Callbacks.h"
#include "framework/data/RecordEvents.h"
#include "platform/core/Object.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class Animator;
class RectTransform;
class Text;
class UIParticle;
}  // namespace engine

namespace Kestro::KSTimeline {
class KSAnimatorPlayer;
}

// Fired by a counter's add button after it has opened the shop.
struct OnClickAddCurrencyButton {
    CurrencyType Type = CurrencyType::Coin;
    // The currency icon, where a purchase's rewards may fly to.
    engine::RectTransform* TargetAtractor = nullptr;
};

namespace Kestro::UI {

class UICurrency : public engine::Behaviour, public IRewardTarget {
public:
    static constexpr const char* ShopId = "Shop";
    static constexpr const char* CollectedState = "Currency_Collected";
    static constexpr float CollectedLength = 0.3f;
    static constexpr float CountUpDuration = 1.0f;

    CurrencyType _currencyType = CurrencyType::Coin;
    engine::Text* _quantityText = nullptr;
    engine::Animator* _animator = nullptr;
    // The animator state played on an arrival.
    std::string _collectedAnimation = CollectedState;
    engine::UIParticle* _collectVFX = nullptr;
    engine::RectTransform* _currencyIconRectTransform = nullptr;
    // Run after the add button has opened the shop; a hosting screen may set it.
    SimpleEnumCallback<CurrencyType> onClick;

    // A counter of the currency on a new rectangle under parent: "_currencyIconRectTransform",
    // "_quantityText" and the add button "_addButton" (its click is Ins_OnClick).
    template <class C = UICurrency>
    static C* Create(engine::RectTransform* parent, const std::string& name, CurrencyType type, engine::Vector2 anchor,
                     engine::Vector2 size = {320.0f, 110.0f}) {
        engine::GameObject* object = MakeObject(parent, name, anchor, size);
        auto* counter = object->AddComponent<C>();
        counter->Wire(type);
        return counter;
    }

    // Listens for currency changes until destroyed.
    void Awake() override;
    // Shows the saved amount at once; stops the game when a part is not wired.
    void Init();
    // An instant change of any currency re-reads this one at once; other changes wait for the
    // particles.
    void OnCurrencyChanged(CurrencyChangedEvent e);
    // Stops the running count-up; instant: the text and the counted amount become target;
    // otherwise counts from the amount shown to target over a second.
    void UpdateQuantity(int targetQuantity, bool instant);
    // The add button: opens the shop on this currency, runs onClick, fires OnClickAddCurrencyButton.
    void Ins_OnClick();

    engine::RectTransform* CurrencyIconRectTransform() const { return _currencyIconRectTransform; }
    // The amount counted so far, which the text shows.
    int CurrentQuantity() const { return _currentQuantity; }

    // The icon.
    engine::Transform* GetRewardTargetTransform() override;
    // Plays the collect animation and counts up to the saved amount. With five or more the
    // sound plays on about half the arrivals, drawn from the shared generator.
    void OnRewardReachedTarget(int rewardAmount) override;
    void Appear() override {}
    void OnLastRewardReachedTarget() override {}

protected:
    // Builds the variant's own parts once the common ones exist.
    virtual void Wire(CurrencyType type);
    void PlayCollectedAnimation(int rewardAmount);

private:
    static engine::GameObject* MakeObject(engine::RectTransform* parent, const std::string& name,
                                          engine::Vector2 anchor, engine::Vector2 size);

    engine::Tween _quantityTween;
    int _currentQuantity = 0;
};

class UICurrency_Gameplay : public UICurrency {
public:
    static constexpr float ShowLength = 0.25f;
    static constexpr float HideDelay = 0.6f;
    static constexpr float HideLength = 0.25f;

    KSTimeline::KSAnimatorPlayer* _showAnimation = nullptr;
    KSTimeline::KSAnimatorPlayer* _hideAnimation = nullptr;

    // Plays the show timeline.
    void Appear() override;
    // Plays the hide timeline (which waits HideDelay before it hides).
    void OnLastRewardReachedTarget() override;

protected:
    void Wire(CurrencyType type) override;
};

}  // namespace Kestro::UI
