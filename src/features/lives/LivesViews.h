#pragma once
// The two views of the lives: the widget inside a screen ("FULL", or the time left of the refill
// or of infinite lives; a tap opens the popup) and the more-lives popup (the count, the time,
// and while a refill runs coins for the missing lives or a video for one).
#include <string>

#include "framework/core/Callbacks.h"
#include "framework/data/features/LiveData.h"
#include "platform/anim/Animator.h"
#include "platform/core/DateTime.h"
#include "ui/panels/UIBasePopup.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestro::Services {
class LiveService;
}

namespace Kestro::Live {

// "24m:59s": the span's minutes within the hour and its seconds, without sign.
std::string FormatLiveTime(engine::TimeSpan span);

class UICurrency_Live final : public engine::Behaviour {
public:
    engine::Text* _quantityText = nullptr;
    engine::Image* _inifiniteIcon = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void OnLiveChanged(EventLiveChanged e);
    void UpdateLiveChange();
    void Ins_OnClick();

    // The widget with its button under parent, named "UICurrency_Live".
    static UICurrency_Live* Build(engine::RectTransform* parent, engine::Vector2 anchor);

private:
    Kestro::Services::LiveService* _service = nullptr;
};

namespace UI {

class UIPopupMoreLives final : public Kestro::UI::UIBasePopup {
public:
    static constexpr const char* Id = "PopupMoreLives";
    static constexpr const char* TemplatePath = "UI/Popups/PopupMoreLives";

    engine::Button* _closeButton = nullptr;
    engine::GameObject* _groupButtons = nullptr;
    engine::Button* _buyButton = nullptr;
    engine::Text* _labelCost = nullptr;
    engine::Text* _labelLiveAmount_Coin = nullptr;
    engine::Button* _watchButton = nullptr;
    engine::Text* _labelLiveAmount_Ads = nullptr;
    engine::Text* _labelCurrentLives = nullptr;
    engine::Image* _iconInfinite = nullptr;
    engine::GameObject* _panelTime = nullptr;
    engine::Text* _labelTime = nullptr;
    engine::Text* _labelTimeMessage = nullptr;
    engine::GameObject* _panelTimeSpace = nullptr;
    engine::Text* _labelMessage = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnLiveChanged(EventLiveChanged e);
    void OnClickedCloseButton();
    void OnClickedBuyButton();
    void OnClickedWatchButton();
    void OnAdsShown(bool succeed);
    void UpdateUI();

protected:
    void OnBeforeFocus() override;
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;

private:
    // The lives missing to the most, never below 0.
    int MissingLives() const;
    Kestro::Services::LiveService* _service = nullptr;
};

}  // namespace UI

void RegisterLivesTemplates();

}  // namespace Kestro::Live
