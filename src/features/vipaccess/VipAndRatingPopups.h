#pragma once
// "PopupVipAccessRewards": a VIP subscriber's daily rewards, claimed once a local day.
// "Rating": asks the player to rate the game; rating opens the store's page of the game.
#include <optional>
#include <string>

#include "ui/panels/UIBasePopup.h"

namespace engine {
class Text;
}

namespace Kestro::UI {

class UIPopupVipAccessRewards final : public UIBasePopup {
public:
    static constexpr const char* Id = "PopupVipAccessRewards";
    static constexpr const char* TemplatePath = "UI/Popups/PopupVipAccessRewards";

    engine::Button* _claimButton = nullptr;
    engine::Text* _labelUndoQuantity = nullptr;
    engine::Text* _labelMoreBoltQuantity = nullptr;

    // The window shows fixed pictures and quantities, written to agree with the VIP definition.
    static void BuildTemplate(engine::GameObject& root);
    // Stops the game when a wired part is missing.
    void Init(const std::string& id) override;
    // Once a calendar date: records the claim, flies the definition's daily rewards to the
    // screen beneath and closes; claimed already, it only closes (with a log line). It does not
    // check the subscription: whoever opens the popup decides that.
    void OnClaimButtonClicked();

protected:
    // The claim button listens only while the popup is open.
    void Listen(bool on) override;
};

class UIPopupRating final : public UIBasePopup {
public:
    static constexpr const char* Id = "Rating";
    static constexpr const char* TemplatePath = "UI/Popups/Rating";
    // Longest application identifier a store page is opened for.
    static constexpr size_t MaxIdentifierLength = 150;

    engine::Button* _rateButton = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::GameObject* _vipIcon = nullptr;

    static void BuildTemplate(engine::GameObject& root);
    // Stops the game when a wired part is missing.
    void Init(const std::string& id) override;
    // The store page of the build settings' identifier: an https address and an identifier of
    // letters, digits, dots and underscores; nothing for any other settings. Settings that do
    // not read or do not qualify are logged.
    static std::optional<std::string> StorePage(const std::string& settingsText);
    // Opens the store page and marks the player as having rated (saved); without a page
    // nothing is marked. Closes either way.
    void OnRateButtonClicked();
    // Closes; the rating is asked again on a later level of the rating list.
    void OnNoButtonClicked();

protected:
    // The VIP badge shows for subscribers.
    void OnBeforeFocus() override;
    // The buttons listen only while the popup is open.
    void Listen(bool on) override;
};

}  // namespace Kestro::UI
