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

    static void BuildTemplate(engine::GameObject& root);
    void Init(const std::string& id) override;
    void OnClaimButtonClicked();

protected:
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
    void Init(const std::string& id) override;
    // The store page of the build settings' identifier: an https address and an identifier of
    // letters, digits, dots and underscores; nothing for any other settings.
    static std::optional<std::string> StorePage(const std::string& settingsText);
    void OnRateButtonClicked();
    void OnNoButtonClicked();

protected:
    void OnBeforeFocus() override;
    void Listen(bool on) override;
};

}  // namespace Kestro::UI
