#pragma once
// "UICurrencyHome": the home currency bar (coins, gems, spin tickets) that hands the lucky-wheel
// popup its counters' icons as fly targets.
#include "framework/data/features/LuckyWheelData.h"
#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePanel.h"

namespace engine {
class Text;
class UIParticle;
class Template;
}  // namespace engine
namespace Kestro::UI {
class UICurrency;
}

class UICurrencyHome final : public Kestro::UI::UIBasePanel {
public:
    static constexpr const char* Id = "UICurrencyHome";
    static constexpr const char* TemplatePath = "UI/Panels/UICurrencyHome";
    static constexpr float SpinTicketHeight = 256.0f;
    static constexpr float SpinTicketHeightOnShow = -28.0f;
    static constexpr float SpinTicketMove = 0.2f;

    const int _showAnimation = engine::Animator::StringToHash("Popup_TransitionIn");
    const int _hideAnimation = engine::Animator::StringToHash("Popup_TransitionOut");
    engine::Animator* animator = nullptr;
    Kestro::UI::UICurrency* coinCurrency = nullptr;
    Kestro::UI::UICurrency* gemCurrency = nullptr;
    Kestro::UI::UICurrency* spinTicketCurrency = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnGoToLuckySpinHandle(Kestro::LuckyWheel::OnOpenLuckySpin e);

protected:
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    engine::RectTransform* _spinTicketRect = nullptr;
};
