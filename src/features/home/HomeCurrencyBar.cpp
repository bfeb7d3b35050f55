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
    panel->animator =
        T::Animator(container->gameObject(), {{"Popup_TransitionIn", 0.3f}, {"Popup_TransitionOut", 0.2f}});
    // A column at the right edge, the spin tickets lowest; their rectangle is moved by code.
    engine::RectTransform* column = T::Rect(container, "Counters", {0.86f, 0.2f}, {320.0f, 400.0f});
    panel->coinCurrency = UICurrency::Create(column, "coinCurrency", CurrencyType::Coin, {0.5f, 0.5f});
    dynamic_cast<engine::RectTransform*>(panel->coinCurrency->transform())->SetAnchoredPosition({0.0f, 512.0f});
    panel->gemCurrency = UICurrency::Create(column, "gemCurrency", CurrencyType::Gem, {0.5f, 0.5f});
    dynamic_cast<engine::RectTransform*>(panel->gemCurrency->transform())->SetAnchoredPosition({0.0f, 384.0f});
    panel->spinTicketCurrency =
        UICurrency::Create(column, "spinTicketCurrency", CurrencyType::SpinTicket, {0.5f, 0.5f});
    Kestro::Live::UICurrency_Live::Build(container, {0.15f, 0.88f});
}

void UICurrencyHome::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, animator, "animator");
    engine::RequireWired(this, coinCurrency, "coinCurrency");
    engine::RequireWired(this, gemCurrency, "gemCurrency");
    engine::RequireWired(this, spinTicketCurrency, "spinTicketCurrency");
    _spinTicketRect = engine::RequireWired(this, dynamic_cast<engine::RectTransform*>(spinTicketCurrency->transform()),
                                           "spinTicketCurrency's RectTransform");
}

void UICurrencyHome::OnBeforeFocus() {
    for (UICurrency* counter : {coinCurrency, gemCurrency, spinTicketCurrency}) counter->Init();
    engine::Vector2 at = _spinTicketRect->AnchoredPosition();
    at.y = SpinTicketHeight;
    _spinTicketRect->SetAnchoredPosition(at);
    BehaviourEventBusExtensions::EventSubscribe<OnOpenLuckySpin>(
        this, EventAction<OnOpenLuckySpin>::Bind<&UICurrencyHome::OnGoToLuckySpinHandle>(this));
}

engine::Task<> UICurrencyHome::TransitionInAsync(engine::CancellationToken) { co_await engine::NextFrame(); }
engine::Task<> UICurrencyHome::TransitionOutAsync(engine::CancellationToken) { co_await engine::NextFrame(); }

void UICurrencyHome::OnGoToLuckySpinHandle(OnOpenLuckySpin e) {
    engine::Tweens::AnchorPosY(_spinTicketRect, SpinTicketHeight, SpinTicketMove)
        .SetTarget(static_cast<const engine::Object*>(_spinTicketRect));
    if (!e.State) return;
    Core::Event().Fire(OnLuckyWheelOpened{coinCurrency->CurrencyIconRectTransform(),
                                          gemCurrency->CurrencyIconRectTransform(),
                                          spinTicketCurrency->CurrencyIconRectTransform()});
}
