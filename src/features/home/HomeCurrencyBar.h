#pragma once
// "UICurrencyHome": the home currency bar (coins, gems, spin tickets) that hands the lucky-wheel
// popup its counters' icons as fly targets. Its counters are the ones the home scene shows, so
// rewards flown at the home screen land on them.
#include "framework/data/features/LuckyWheelData.h"
#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePopup.h"
#include "ui/reward/IRewardTarget.h"

namespace engine {
class Text;
class UIParticle;
class Template;
}  // namespace engine
namespace Kestro::UI {
class UICurrency;
}

class UICurrencyHome final : public Kestro::UI::UIBasePanel, public Kestro::UI::IContainRewardTarget {
public:
    static constexpr const char* Id = "UICurrencyHome";
    static constexpr const char* TemplatePath = "UI/Panels/UICurrencyHome";
    // The ticket counter's height in its row and the seconds it slides back there when the wheel
    // opens or closes. SpinTicketHeightOnShow is read by nothing.
    static constexpr float SpinTicketHeight = 256.0f;
    static constexpr float SpinTicketHeightOnShow = -28.0f;
    static constexpr float SpinTicketMove = 0.2f;
    // The row's counters: their centres' distance apart, and the row's rectangle's height on the
    // screen, SpinTicketHeight below the row at the top edge.
    static constexpr float CounterSpacing = 350.0f;
    static constexpr float RowAnchorY = (1920.0f * 0.955f - SpinTicketHeight) / 1920.0f;

    const int _showAnimation = engine::Animator::StringToHash(Kestro::UI::UIBasePopup::ShowState);
    const int _hideAnimation = engine::Animator::StringToHash(Kestro::UI::UIBasePopup::HideState);
    engine::Animator* animator = nullptr;
    Kestro::UI::UICurrency* coinCurrency = nullptr;
    Kestro::UI::UICurrency* gemCurrency = nullptr;
    Kestro::UI::UICurrency* spinTicketCurrency = nullptr;

    // The row of three counters along the top and the lives widget.
    static void BuildTemplate(engine::GameObject& root);
    // Stops the game when the animator or a counter is not wired.
    void Init(const std::string& id) override;
    // The wheel opening or closing: the ticket counter slides back to its row; on opening, the
    // counters' icons are fired as OnLuckyWheelOpened for the wheel's prizes to fly to.
    void OnGoToLuckySpinHandle(Kestro::LuckyWheel::OnOpenLuckySpin e);
    using Kestro::UI::IContainRewardTarget::GetRewardTarget;
    // The counter for coins, gems or spin tickets; null for any other currency.
    Kestro::UI::IRewardTarget* GetRewardTarget(CurrencyType type) override;

protected:
    // Each show reads the counts afresh, puts the ticket counter back in its row and listens
    // for the wheel.
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    engine::RectTransform* _spinTicketRect = nullptr;
};
