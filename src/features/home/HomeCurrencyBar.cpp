/*
 * Builds the home screen's row of currency counters and ties it to the lucky wheel. The template
 * step creates the counters, and Init then checks them and caches the ticket counter's rectangle,
 * which the later steps move without checking again. Each focus refreshes the counters and
 * subscribes to the wheel's event. When that event reports an opening, the counters' icon
 * rectangles go back out on the event bus, while reward flights ask for a counter by currency
 * type.
 */
#include "features/home/HomeCurrencyBar.h"

#include <string>

#include "features/lives/LivesViews.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/widgets/UICurrency.h"

namespace T = Kestro::UI::PanelTemplate;
using Kestro::LuckyWheel::OnLuckyWheelOpened;
using Kestro::LuckyWheel::OnOpenLuckySpin;
using Kestro::Services::BehaviourEventBusExtensions;
using Kestro::Services::EventAction;
using Kestro::UI::UICurrency;

// ---- The currency bar ----

void UICurrencyHome::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UICurrencyHome>();
    using Kestro::UI::UIBasePopup;
    // The popups' states, never played: the bar shows and hides at once.
    panel->animator = T::Animator(container->gameObject(), {{UIBasePopup::ShowState, UIBasePopup::ShowLength},
                                                            {UIBasePopup::HideState, UIBasePopup::HideLength}});
    // One row along the top edge, the only counters the home scene shows. The spin-ticket counter's
    // height is set by code (SpinTicketHeight), so the row's rectangle sits that far below the row.
    engine::RectTransform* row = T::Rect(container, "Counters", {0.5f, RowAnchorY}, {1080.0f, 120.0f});
    // On a screen 1920 high the row's centre lies at 1577.6 (1920 * 0.955 - 256). Lifting a
    // counter by 256 puts it at 1833.6, which is 95.5% of the height. All three are lifted alike,
    // so they line up.
    const auto place = [row](const char* name, CurrencyType type, float x) {
        UICurrency* counter = UICurrency::Create(row, name, type, {0.5f, 0.5f});
        dynamic_cast<engine::RectTransform*>(counter->transform())->SetAnchoredPosition({x, SpinTicketHeight});
        return counter;
    };
    panel->coinCurrency = place("coinCurrency", CurrencyType::Coin, -CounterSpacing);
    panel->gemCurrency = place("gemCurrency", CurrencyType::Gem, 0.0f);
    panel->spinTicketCurrency = place("spinTicketCurrency", CurrencyType::SpinTicket, CounterSpacing);
    Kestro::Live::UICurrency_Live::Build(container, {0.15f, 0.88f});
}

void UICurrencyHome::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, animator, "animator");
    engine::RequireWired(this, coinCurrency, "coinCurrency");
    engine::RequireWired(this, gemCurrency, "gemCurrency");
    engine::RequireWired(this, spinTicketCurrency, "spinTicketCurrency");
    // The cast gives null for a transform that is not a RectTransform, and the check catches that
    // here. It has to follow the check of spinTicketCurrency, which it dereferences.
    _spinTicketRect = engine::RequireWired(this, dynamic_cast<engine::RectTransform*>(spinTicketCurrency->transform()),
                                           "spinTicketCurrency's RectTransform");
}

void UICurrencyHome::OnBeforeFocus() {
    for (UICurrency* counter : {coinCurrency, gemCurrency, spinTicketCurrency}) counter->Init();
    // Only y changes, so the counter keeps its place across the row, 350 right of the centre.
    engine::Vector2 at = _spinTicketRect->AnchoredPosition();
    at.y = SpinTicketHeight;
    _spinTicketRect->SetAnchoredPosition(at);
    BehaviourEventBusExtensions::EventSubscribe<OnOpenLuckySpin>(
        this, EventAction<OnOpenLuckySpin>::Bind<&UICurrencyHome::OnGoToLuckySpinHandle>(this));
}

// Callers must be ready for null, the answer for a currency without a counter in this row.
Kestro::UI::IRewardTarget* UICurrencyHome::GetRewardTarget(CurrencyType type) {
    switch (type) {
        case CurrencyType::Coin: return coinCurrency;
        case CurrencyType::Gem: return gemCurrency;
        case CurrencyType::SpinTicket: return spinTicketCurrency;
        default: return nullptr;
    }
}

engine::Task<> UICurrencyHome::TransitionInAsync(engine::CancellationToken) { co_await engine::NextFrame(); }
engine::Task<> UICurrencyHome::TransitionOutAsync(engine::CancellationToken) { co_await engine::NextFrame(); }

void UICurrencyHome::OnGoToLuckySpinHandle(OnOpenLuckySpin e) {
    // The slide runs for opening and closing alike, so it stands before the State check. From the
    // height set in OnBeforeFocus it has no distance to cover.
    engine::Tweens::AnchorPosY(_spinTicketRect, SpinTicketHeight, SpinTicketMove)
        .SetTarget(static_cast<const engine::Object*>(_spinTicketRect));
    if (!e.State) return;
    Core::Event().Fire(OnLuckyWheelOpened{coinCurrency->CurrencyIconRectTransform(),
                                          gemCurrency->CurrencyIconRectTransform(),
                                          spinTicketCurrency->CurrencyIconRectTransform()});
}
