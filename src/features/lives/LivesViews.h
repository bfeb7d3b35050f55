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

// Without the lives service loaded when it wakes, the widget keeps its text and its taps still open
// the popup.
class UICurrency_Live final : public engine::Behaviour {
public:
    engine::Text* _quantityText = nullptr;
    engine::Image* _inifiniteIcon = nullptr;

    // Takes the lives service if loaded and follows EventLiveChanged until destroyed.
    void Awake() override;
    void OnDestroy() override;
    void OnLiveChanged(EventLiveChanged e);
    // Infinite lives show their time left, a refill its time, else "FULL"; the count itself is
    // not shown. The service's times are as of its last tick.
    void UpdateLiveChange();
    // Opens "PopupMoreLives" as a persistent panel (no shadow, other popups stay).
    void Ins_OnClick();

    // The widget with its button under parent, named "UICurrency_Live".
    static UICurrency_Live* Build(engine::RectTransform* parent, engine::Vector2 anchor);

private:
    Kestro::Services::LiveService* _service = nullptr;
};

namespace UI {

// Buttons are live only while the popup is open. Without the lives service loaded it shows its
// template as built and its buttons give nothing.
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
    // Stops the game when a wired part is missing; takes the lives service if loaded.
    void Init(const std::string& id) override;
    void OnLiveChanged(EventLiveChanged e);
    void OnClickedCloseButton();
    // Pays the definition's price per missing life in coins and gives them all; too few coins
    // open "PopupNotEnoughCoin" (history) and charge nothing; none missing does nothing.
    void OnClickedBuyButton();
    // Shows a rewarded video, or the no-ads message when none is loaded.
    void OnClickedWatchButton();
    // The video's end: one life when watched through; either way the callback is dropped.
    void OnAdsShown(bool succeed);
    // The count, and by state: infinite lives with their time, a refill with its time and the
    // two offers, or the full-lives message.
    void UpdateUI();

protected:
    void OnBeforeFocus() override;
    // Listens for life changes and the buttons until the close starts.
    void OnAfterFocus() override;
    void OnBeforeLostFocus() override;

private:
    // The lives missing to the most, never below 0.
    int MissingLives() const;
    Kestro::Services::LiveService* _service = nullptr;
};

}  // namespace UI

// The popup's template under its path; a second call replaces it.
void RegisterLivesTemplates();

}  // namespace Kestro::Live
