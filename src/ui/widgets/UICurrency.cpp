/*
 * Shows the amount of one currency beside its icon, with an add button that opens the shop. Wire
 * builds the parts and Init fills in the saved amount, so Wire has to come first. After that the
 * amount changes by two paths: an instant change event runs Init again, while a reward landing on
 * the icon counts up to the saved amount. The in-game variant adds a fade in and a delayed fade
 * out over the same object.
 */
#include "ui/widgets/UICurrency.h"

#include <cmath>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIParticle.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/timeline/KSTimelineBuilder.h"
#include "ui/widgets/NiceButton.h"
#include "ui/widgets/NumberFormat.h"

namespace Kestro::UI {

namespace T = PanelTemplate;
using Kestro::Services::BehaviourEventBusExtensions;
using Kestro::Services::EventAction;

namespace {
// Types without an icon of their own share the general one.
const char* IconSprite(CurrencyType type) {
    switch (type) {
        case CurrencyType::Coin: return "UI/Icon/Coin";
        case CurrencyType::Gem: return "UI/Icon/Gem";
        case CurrencyType::SpinTicket: return "UI/Icon/SpinTicket";
        default: return "UI/Icon/Currency";
    }
}
}  // namespace

engine::GameObject* UICurrency::MakeObject(engine::RectTransform* parent, const std::string& name,
                                           engine::Vector2 anchor, engine::Vector2 size) {
    return T::Rect(parent, name, anchor, size)->gameObject();
}

void UICurrency::Wire(CurrencyType type) {
    _currencyType = type;
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    // The frame and the icon give up raycasts, so neither catches a tap.
    T::Image(rect, "UI/Currency/Frame")->SetRaycastTarget(false);
    _currencyIconRectTransform = T::Rect(rect, "_currencyIconRectTransform", {0.12f, 0.5f}, {100.0f, 100.0f});
    T::Image(_currencyIconRectTransform, IconSprite(type))->SetRaycastTarget(false);
    _quantityText = T::Text(T::Rect(rect, "_quantityText", {0.5f, 0.5f}, {170.0f, 90.0f}), "0");
    auto* add = T::Button<NiceButton>(T::Rect(rect, "_addButton", {0.9f, 0.5f}, {90.0f, 90.0f}), "UI/Button/Add", "+");
    add->onClick().AddPersistentListener(engine::Delegate<void()>::Bind<&UICurrency::Ins_OnClick>(this));
    _animator = T::Animator(gameObject(), {{CollectedState, CollectedLength}});
}

void UICurrency::Awake() {
    BehaviourEventBusExtensions::EventSubscribe<CurrencyChangedEvent>(
        this, EventAction<CurrencyChangedEvent>::Bind<&UICurrency::OnCurrencyChanged>(this));
}

void UICurrency::Init() {
    engine::RequireWired(this, _currencyIconRectTransform, "_currencyIconRectTransform");
    engine::RequireWired(this, _quantityText, "_quantityText");
    engine::RequireWired(this, _animator, "_animator");
    _currentQuantity = DataShortcut::Currency().GetCurrency(_currencyType);
    UpdateQuantity(_currentQuantity, true);
}

// A change that is not instant is ignored here; the shown amount catches up when
// OnRewardReachedTarget is called.
void UICurrency::OnCurrencyChanged(CurrencyChangedEvent e) {
    // Any instant change refreshes, whichever currency it names.
    if (e.isInstant) Init();
}

// A running count-up is stopped first, so two never write the same text. Each step stores the
// amount it shows, and the next count-up starts there: one from 100 to 200 stopped at 150.7 has
// stored 150, so a new target of 300 runs from 150 to 300.
void UICurrency::UpdateQuantity(int targetQuantity, bool instant) {
    _quantityTween.Kill();
    if (instant) {
        // The amount shown is the one a later count-up starts from.
        _currentQuantity = targetQuantity;
        _quantityText->SetText(FormatN0(targetQuantity));
        return;
    }
    // The tween holds a reference that is checked on every step, so a step that comes after the
    // counter is gone does nothing.
    engine::Ref<UICurrency> self(this);
    _quantityTween = engine::Tweens::Float(static_cast<float>(_currentQuantity), static_cast<float>(targetQuantity),
                                           CountUpDuration, [self](float value) {
                                               UICurrency* counter = self.Get();
                                               if (counter == nullptr) return;
                                               // The fraction is dropped, so on the way up a number
                                               // shows only once it is reached: 99.8 still reads
                                               // 99.
                                               counter->_currentQuantity = static_cast<int>(std::trunc(value));
                                               counter->_quantityText->SetText(FormatN0(counter->_currentQuantity));
                                           });
    _quantityTween.SetTarget(this);
}

// The shop panel is asked for first, then the direct callback runs, then the event goes out with
// the icon's transform. The panel gets the currency under the key "currency".
void UICurrency::Ins_OnClick() {
    auto args = std::make_shared<PanelArgs>();
    args->AddData("currency", _currencyType);
    Core::ShowPanel(ShopId, args);
    if (onClick) onClick(_currencyType);
    Core::Event().Fire(OnClickAddCurrencyButton{_currencyType, _currencyIconRectTransform});
}

engine::Transform* UICurrency::GetRewardTargetTransform() { return _currencyIconRectTransform; }

// The reward amount only decides the sound. The count-up's target is read from the saved data, so
// several landings in a row all head for the real balance instead of adding up their own shares.
void UICurrency::OnRewardReachedTarget(int rewardAmount) {
    PlayCollectedAnimation(rewardAmount);
    UpdateQuantity(DataShortcut::Currency().GetCurrency(_currencyType), false);
}

// A reward of 4 or less always sounds; from 5 on, a draw of 0 out of 0 and 1 is needed. The
// animation and the effect play either way, and the effect is optional.
void UICurrency::PlayCollectedAnimation(int rewardAmount) {
    // Big rewards land many particles: about half of them sound.
    const bool sound = rewardAmount < 5 || engine::Random::Range(0, 2) == 0;
    if (sound) Kestro::Audio::PresetAudios::PlayCollectItem();
    Kestro::Extensions::AnimatorExtension::PlayManual(_animator, engine::Animator::StringToHash(_collectedAnimation));
    if (_collectVFX != nullptr) _collectVFX->Play();
}

// ---- The in-game variant ----

void UICurrency_Gameplay::Wire(CurrencyType type) {
    // The base parts come first; the variant then adds one canvas group that both timelines fade.
    UICurrency::Wire(type);
    using namespace Kestro::KSTimeline;
    auto* group = gameObject()->AddComponent<engine::CanvasGroup>();
    _showAnimation = gameObject()->AddComponent<KSAnimatorPlayer>();
    // No From is given, so the fade starts from whatever alpha the group has when the clip enters;
    // the same holds for the hide below.
    KSTimelineBuilder(*_showAnimation).Add<ClipCanvasGroup>(group).At(0.0f, ShowLength).To(1.0f);
    _hideAnimation = gameObject()->AddComponent<KSAnimatorPlayer>();
    // The clip starts HideDelay seconds into its timeline, which keeps the final amount readable
    // for a moment before it fades.
    KSTimelineBuilder(*_hideAnimation).Add<ClipCanvasGroup>(group).At(HideDelay, HideLength).To(0.0f);
}

void UICurrency_Gameplay::Appear() {
    if (_showAnimation) _showAnimation->Play();
}

void UICurrency_Gameplay::OnLastRewardReachedTarget() {
    if (_hideAnimation) _hideAnimation->Play();
}

}  // namespace Kestro::UI
