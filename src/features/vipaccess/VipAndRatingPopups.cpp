/*
 * Builds and runs two popups: one pays out the daily VIP rewards, the other sends the player to
 * the game's store page. In both, BuildTemplate lays out the window and stores its parts in the
 * popup's fields through shared WiredPart constants, and Init requires those same constants to be
 * filled. Listen connects the buttons to their handlers, and the handlers close the popup on each
 * path. Claims and ratings go to the saved player data, while the rewards paid come from the VIP
 * definition and not from the quantities drawn in the window.
 */
#include "features/vipaccess/VipAndRatingPopups.h"

#include <algorithm>
#include <cctype>

#include "features/popups/PopupParts.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/neighbours/NativeScreen.h"
#include "framework/resources/BuildSettings.h"
#include "framework/serialization/Json.h"
#include "platform/assets/DataAssets.h"
#include "platform/loop/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::UI {

using engine::RectTransform;
namespace T = PanelTemplate;
namespace P = PopupParts;

namespace {

// Each constant ties a field to its name, so the template that fills a part and the Init that
// demands it cannot drift apart. A new required part needs a constant, a Set in BuildTemplate and
// an entry in RequireWired.
constexpr WiredPart VipClaim{&UIPopupVipAccessRewards::_claimButton, "_claimButton"};
constexpr WiredPart VipUndo{&UIPopupVipAccessRewards::_labelUndoQuantity, "_labelUndoQuantity"};
constexpr WiredPart VipMoreBolt{&UIPopupVipAccessRewards::_labelMoreBoltQuantity, "_labelMoreBoltQuantity"};

constexpr WiredPart RatingRate{&UIPopupRating::_rateButton, "_rateButton"};
constexpr WiredPart RatingClose{&UIPopupRating::_closeButton, "_closeButton"};
constexpr WiredPart RatingVip{&UIPopupRating::_vipIcon, "_vipIcon"};

}  // namespace

// ---- VIP rewards ----

void UIPopupVipAccessRewards::BuildTemplate(engine::GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupVipAccessRewards>();
    Kestro::Popups::Window window = Kestro::Popups::MakeWindow(panel, container, {900.0f, 900.0f}, "VIP Rewards");
    // The pictures and quantities agree with the VIP definition's daily rewards.
    struct Shown {
        const char* name;
        const char* sprite;
        const char* quantity;
    };
    // The order matters beyond the looks: the loop wires rows 1 and 2 by index, so inserting or
    // moving a row would put other labels into the two fields.
    const Shown shown[] = {{"RewardCoin", "Sprites/Currency/Coin", "x200"},
                           {"RewardUndo", "Sprites/Boosters/Undo", "x1"},
                           {"RewardShuffle", "Sprites/Boosters/Shuffle", "x1"},
                           {"RewardInfiniteLive", "Sprites/Rewards/InfiniteLive", "1h"}};
    // The bound is written out and has to follow the row count. The horizontal positions come out
    // at 0.2, 0.4, 0.6 and 0.8, so a fifth row would land on 1.0 and need new spacing.
    for (int i = 0; i < 4; ++i) {
        RectTransform* item =
            T::Rect(window.frame, shown[i].name, {0.2f + 0.2f * static_cast<float>(i), 0.55f}, {160.0f, 160.0f});
        T::Image(item, shown[i].sprite)->SetRaycastTarget(false);
        engine::Text* label = T::Text(T::Rect(item, "Quantity", {0.5f, 0.0f}, {160.0f, 60.0f}), shown[i].quantity);
        label->SetColor({0.35f, 0.22f, 0.12f, 1.0f});
        if (i == 1) VipUndo.Set(panel, label);
        if (i == 2) VipMoreBolt.Set(panel, label);
    }
    VipClaim.Set(panel, T::Button<NiceButton>(T::Rect(window.frame, VipClaim.name, {0.5f, 0.15f}, {380.0f, 140.0f}),
                                              "UI/Button/Green", "CLAIM"));
}

void UIPopupVipAccessRewards::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, VipClaim, VipUndo, VipMoreBolt);
}

void UIPopupVipAccessRewards::Listen(bool on) {
    // The same call serves both directions, with the flag choosing, so the handler added on
    // opening is the one removed on closing.
    P::Listen<&UIPopupVipAccessRewards::OnClaimButtonClicked>(_claimButton, this, on);
}

void UIPopupVipAccessRewards::OnClaimButtonClicked() {
    // One claim a calendar date, however often the popup opens; a clock set back claims nothing.
    if (DataShortcut::VipAccess().IsClaimedToday()) {
        QLogger::LogNotice("[VIP] Today's rewards are already claimed");
        Close();
        return;
    }
    // A copy: the definition's list stays as authored.
    std::vector<RewardData> rewards = Core::Definition().VipAccess().dailyRewards;
    // The claim is recorded before the fly-in credits and saves.
    DataShortcut::VipAccess().Claim();
    // The list is moved away here and must not be read afterwards. As the claim is already
    // recorded, a second tap before the window is gone takes the early branch above and grants
    // nothing.
    Kestro::Popups::FlyToShownScreen(std::move(rewards));
    Close();
}

// ---- Rating ----

void UIPopupRating::BuildTemplate(engine::GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPopupRating>();
    Kestro::Popups::Window window =
        Kestro::Popups::MakeWindow(panel, container, {900.0f, 800.0f}, "Enjoying the game?");
    T::Text(T::Rect(window.frame, "Message", {0.5f, 0.6f}, {760.0f, 200.0f}), "Tell us what you think in the store!")
        ->SetColor({0.35f, 0.22f, 0.12f, 1.0f});
    RatingRate.Set(panel, T::Button<NiceButton>(T::Rect(window.frame, RatingRate.name, {0.5f, 0.3f}, {420.0f, 140.0f}),
                                                "UI/Button/Green", "RATE"));
    RatingClose.Set(panel,
                    T::Button<NiceButton>(T::Rect(window.frame, RatingClose.name, {0.5f, 0.1f}, {420.0f, 100.0f}),
                                          "UI/Button/Grey", "No, thanks"));
    RectTransform* vip = T::Rect(window.frame, RatingVip.name, {0.08f, 0.92f}, {120.0f, 120.0f});
    T::Image(vip, "UI/Icon/Vip")->SetRaycastTarget(false);
    // The field holds the whole object and not its image, because OnBeforeFocus switches the
    // object on and off.
    RatingVip.Set(panel, vip->gameObject());
}

void UIPopupRating::Init(const std::string& id) {
    UIBasePopup::Init(id);
    RequireWired(this, RatingRate, RatingClose, RatingVip);
}

std::optional<std::string> UIPopupRating::StorePage(const std::string& settingsText) {
    KSBuildSettings settings;
    // A decoding error becomes a logged empty result, so the caller still gets to close the popup.
    try {
        Json::DecodeText(settingsText, settings);
    } catch (const std::exception& e) {
        QLogger::LogError(std::string("The build settings cannot be read: ") + e.what());
        return std::nullopt;
    }
    const std::string& address = settings.storePageUrl;
    const std::string& id = settings.applicationIdentifier;
    const bool secure =
        address.rfind("https://", 0) == 0 && address.size() > 8 &&
        std::none_of(address.begin(), address.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; });
    // The identifier is appended without escaping, so just characters that need none are let
    // through: "com.example.game" passes, while "com.example&x", an empty text or one of 151
    // characters does not.
    const bool plainId =
        !id.empty() && id.size() <= MaxIdentifierLength &&
        std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
    if (!secure || !plainId) {
        QLogger::LogError("The build settings' store page is not an https address with a plain application identifier");
        return std::nullopt;
    }
    // The join adds no separator, so the configured address has to end exactly where the
    // identifier begins, for example with "id=".
    return address + id;
}

void UIPopupRating::OnBeforeFocus() {
    UIBasePopup::OnBeforeFocus();
    // Read before each focus, so a subscription that changed since the last showing is reflected.
    // The icon is used without a null check because Init has already required it.
    _vipIcon->SetActive(DataShortcut::VipAccess().IsSubscribed());
}

void UIPopupRating::Listen(bool on) {
    P::Listen<&UIPopupRating::OnRateButtonClicked>(_rateButton, this, on);
    P::Listen<&UIPopupRating::OnNoButtonClicked>(_closeButton, this, on);
}

void UIPopupRating::OnRateButtonClicked() {
    const std::optional<std::string> text = engine::DataAssets::LoadText(KSBuildSettings::ResourcePath);
    // Missing text is logged below and unfit settings are logged by StorePage, so each failure
    // leaves its own message and an empty page.
    const std::optional<std::string> page = text ? StorePage(*text) : std::nullopt;
    if (!text) QLogger::LogError("No build settings: the store page cannot be opened");
    if (page) {
        // Set before the page is opened, since opening it may take the player out of the game at
        // once.
        Kestro::Ads::NativeScreen::SetCurrentScreen(Kestro::Ads::NativeScreenTypes::RATING);
        engine::Application::OpenURL(*page);
        // Rated only when the page could be opened.
        DataShortcut::Rating().alreadyRated = true;
        // Saved straight away, because the player is leaving for the store and may not come back
        // to this session.
        DataShortcut::Save();
    }
    Close();
}

// Leaves alreadyRated untouched, so declining is not recorded as a rating.
void UIPopupRating::OnNoButtonClicked() { Close(); }

}  // namespace Kestro::UI
