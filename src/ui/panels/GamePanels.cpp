#include "ui/panels/GamePanels.h"

#include <fmt/format.h>

#include "framework/audio/AudioService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/screen/BlockIndicator.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/scene/Resources.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/services/UIService.h"

namespace Kestro::UI {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
namespace T = PanelTemplate;

namespace {

::GameController* Controller() { return Core::GameController(); }

bool HasAudio() { return Kestro::Services::ServiceContainer::IsLoaded<Kestro::Audio::AudioService>(); }

}  // namespace

// ---- The in-game panel ----

std::string UIPanelGame::ButtonName(BoosterType type) { return "Booster_" + EnumName(type); }

void UIPanelGame::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelGame>();
    panel->levelLabel_ = T::Text(T::Rect(container, "Level", {0.5f, 0.97f}, {600.0f, 80.0f}));
    RectTransform* tutorial = T::Rect(container, "Tutorial", {0.5f, 0.62f}, {900.0f, 120.0f});
    panel->tutorialBox_ = tutorial->gameObject();
    panel->tutorialLabel_ = T::Text(T::Stretched(tutorial, "Label"));
    panel->tutorialBox_->SetActive(false);
    panel->frameDifficult_ = T::Rect(container, "FrameDifficult", {0.5f, 0.97f}, {700.0f, 100.0f})->gameObject();
    panel->frameDifficult_->SetActive(false);
    panel->warningImage_ = T::Image(T::Rect(container, "Warning", {0.5f, 0.5f}, {1080.0f, 1920.0f}), "UI/Game/Warning");
    panel->warningImage_->SetRaycastTarget(false);
    panel->warningImage_->gameObject()->SetActive(false);
    // The booster buttons along the bottom edge, below the tray.
    const BoosterType types[] = {BoosterType::UNDO, BoosterType::MORE_SLOTS, BoosterType::SHUFFLE, BoosterType::MAGNET};
    engine::Ref<UIPanelGame> self(panel);
    for (int i = 0; i < 4; ++i) {
        const BoosterType type = types[i];
        RectTransform* rect =
            T::Rect(container, ButtonName(type), {0.2f + 0.2f * static_cast<float>(i), 0.03f}, {180.0f, 100.0f});
        T::Button<engine::Button>(rect, "UI/Game/Booster", EnumName(type))->onClick().AddListener(engine::Delegate<void()>([self, type] {
            if (self) self->OnBoosterClicked(type);
        }));
    }
}

void UIPanelGame::OnBeforeFocus() { ShowLevel(); }

void UIPanelGame::ShowLevel() {
    if (levelLabel_) levelLabel_->SetText(fmt::format("Level {0}", DataShortcut::Level().Current() + 1));
}

bool UIPanelGame::ShowTutorial() {
    auto* controller = Controller();
    const auto* stage = controller ? controller->GetCurrentStage() : nullptr;
    engine::Transform* label = tutorialLabel_ ? tutorialLabel_->transform() : nullptr;
    if (stage == nullptr || stage->Tutorial.empty()) {
        if (tutorialBox_) tutorialBox_->SetActive(false);
        if (label) engine::TweenRunner::Kill(label);
        return false;
    }
    tutorialLabel_->SetText(stage->Tutorial);
    tutorialBox_->SetActive(true);
    engine::TweenRunner::Kill(label);
    label->SetLocalScale(engine::Vector3::one());
    engine::Tweens::Scale(label, 1.1f, 0.5f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    return true;
}

void UIPanelGame::ShowWarningHardLevel() {
    ShowLevel();
    if (HasAudio()) Kestro::Audio::PresetAudios::PlayWarning();
    if (frameDifficult_) frameDifficult_->SetActive(true);
    if (warningImage_ == nullptr) return;
    warningImage_->gameObject()->SetActive(true);
    engine::Ref<engine::Image> image(warningImage_);
    engine::Sequence::Create()
        .Append(engine::Tweens::Fade(warningImage_, 0.9f, 0.5f).From(0.0f))
        .Append(engine::Tweens::Fade(warningImage_, 0.0f, 0.5f))
        .AppendCallback([image] {
            if (image) image->gameObject()->SetActive(false);
        })
        .SetTarget(warningImage_);
}

void UIPanelGame::HideFrameDifficult() {
    ShowLevel();
    if (frameDifficult_) frameDifficult_->SetActive(false);
}

void UIPanelGame::FadeOut() {
    engine::CanvasGroup* group = pCanvasGroup();
    if (group == nullptr) return;
    group->SetBlocksRaycasts(false);
    engine::TweenRunner::Kill(group);
    engine::Tweens::Fade(group, 0.0f, 0.5f);
}

void UIPanelGame::FadeIn() {
    engine::CanvasGroup* group = pCanvasGroup();
    if (group == nullptr) return;
    engine::TweenRunner::Kill(group);
    engine::Ref<engine::CanvasGroup> ref(group);
    engine::Tweens::Fade(group, 1.0f, 0.5f).OnComplete([ref] {
        if (ref) ref->SetBlocksRaycasts(true);
    });
}

void UIPanelGame::OnBoosterClicked(BoosterType type) {
    const auto* definition = Core::Definition().Booster().GetDefinition(type);
    if (definition == nullptr) return;
    if (DataShortcut::Level().Current() < definition->levelUnlock) {
        Main::Scripts::Common::BlockIndicator::Toast(fmt::format("Unlock at level {0}", definition->levelUnlock + 1));
        return;
    }
    auto& boosters = DataShortcut::Booster();
    auto& currency = DataShortcut::Currency();
    const bool holding = boosters.GetBooster(type) > 0;
    if (!holding && currency.GetCurrency(definition->price.type) < definition->price.value) {
        Core::ShowPanel("Shop");
        return;
    }
    auto* controller = Controller();
    if (controller == nullptr) return;
    bool used = false;
    switch (type) {
        case BoosterType::UNDO: used = controller->BoosterUndo(); break;
        case BoosterType::MORE_SLOTS: used = controller->BoosterMoreSlots(); break;
        case BoosterType::SHUFFLE: used = controller->BoosterShuffle(); break;
        case BoosterType::MAGNET: used = controller->BoosterMagnet(); break;
    }
    if (!used) return;
    if (holding)
        boosters.AddBooster(type, -1, true);
    else
        currency.AddCurrency(definition->price.type, -definition->price.value, true);
}

// ---- The win panel ----

namespace {
engine::Button* AddButton(RectTransform* container, const std::string& name, const std::string& label, Vector2 anchor,
                          Vector2 size, std::function<void()> onClick) {
    auto* button = T::Button<engine::Button>(T::Rect(container, name, anchor, size), "UI/Button/" + name, label);
    button->onClick().AddListener(engine::Delegate<void()>(std::move(onClick)));
    return button;
}
}  // namespace

void UIPanelWin::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelWin>();
    // Shown without the shared shadow, so it dims the board itself.
    T::Backdrop(container, 0.8f);
    T::Text(T::Rect(container, "Title", {0.5f, 0.75f}, {800.0f, 120.0f}), "Level Complete!");
    panel->coinsLabel_ = T::Text(T::Rect(container, "Coins", {0.5f, 0.45f}, {600.0f, 80.0f}));
    panel->flowersLabel_ = T::Text(T::Rect(container, "Flowers", {0.5f, 0.4f}, {600.0f, 80.0f}));
    engine::Ref<UIPanelWin> self(panel);
    AddButton(container, "Claim", "Claim", {0.5f, 0.25f}, {500.0f, 150.0f}, [self] {
        if (self) self->OnClaim();
    });
}

void UIPanelWin::OnBeforeFocus() {
    claimed_ = false;
    // Shown as a screen, not a popup, yet it sounds like one.
    if (HasAudio()) Kestro::Audio::PresetAudios::PlayPopupIn();
    auto* controller = Controller();
    if (controller == nullptr) return;
    picture_ = controller->PicturePainter() ? controller->PicturePainter()->OutputTexture() : nullptr;
    const int coins = controller->levelAsset() ? controller->levelAsset()->CoinsReward : 0;
    const int flowers = controller->GetTotalFlowers();
    if (coinsLabel_) coinsLabel_->SetText(fmt::format("+{0}", coins));
    if (flowersLabel_) flowersLabel_->SetText(fmt::format("+{0}", flowers));
    DataShortcut::Currency().AddCurrency(CurrencyType::Coin, coins, true);
    DataShortcut::HomeBuilding().AddFlower(flowers);
}

void UIPanelWin::OnBeforeLostFocus() {
    if (HasAudio()) Kestro::Audio::PresetAudios::PlayPopupOut();
}

void UIPanelWin::OnClaim() {
    if (claimed_) return;
    claimed_ = true;
    Core::Ads().ShowInterstitial();
    Core::Next();
}

// ---- The out-of-space popup ----

Kestro::Definition::Price PopupOutOfSpace::SlotPrice() {
    const auto* definition = Core::Definition().Booster().GetDefinition(BoosterType::MORE_SLOTS);
    return definition ? definition->price : Kestro::Definition::Price{};
}

void PopupOutOfSpace::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<PopupOutOfSpace>();
    // The shared shadow dims; this only keeps touches off the board.
    T::Backdrop(container, 0.0f);
    T::Text(T::Rect(container, "Title", {0.5f, 0.65f}, {800.0f, 120.0f}), "Out of space!");
    panel->priceLabel_ = T::Text(T::Rect(container, "Price", {0.5f, 0.5f}, {600.0f, 80.0f}));
    engine::Ref<PopupOutOfSpace> self(panel);
    AddButton(container, "Buy", "+1 Slot", {0.5f, 0.4f}, {500.0f, 150.0f}, [self] {
        if (self) self->OnBuy();
    });
    AddButton(container, "Close", "X", {0.85f, 0.68f}, {120.0f, 120.0f}, [self] {
        if (self) self->OnCloseClicked();
    });
}

void PopupOutOfSpace::OnBeforeFocus() {
    if (priceLabel_) priceLabel_->SetText(std::to_string(SlotPrice().value));
}

void PopupOutOfSpace::OnBuy() {
    if (!pIsOpen()) return;
    const auto price = SlotPrice();
    auto& currency = DataShortcut::Currency();
    if (currency.GetCurrency(price.type) >= price.value) {
        currency.AddCurrency(price.type, -price.value, true);
        if (auto* controller = Controller()) controller->BoosterMoreSlots();
    } else {
        auto args = PanelArgs::Default();
        args->AddData("next_popup", std::function<void()>([] { Core::ShowPopup(Id); }));
        Core::ShowPanel("Shop", args);
    }
    Core::UI().CloseAsync(Id).Forget();
}

void PopupOutOfSpace::OnCloseClicked() {
    if (!pIsOpen()) return;
    Core::ShowPopupAppend(PopupLose::Id);
    Core::UI().CloseAsync(Id).Forget();
}

// ---- The lose popup ----

void PopupLose::BuildTemplate(GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<PopupLose>();
    T::Backdrop(container, 0.0f);
    T::Text(T::Rect(container, "Title", {0.5f, 0.65f}, {800.0f, 120.0f}), "Level Failed");
    panel->flowersLabel_ = T::Text(T::Rect(container, "Flowers", {0.5f, 0.5f}, {600.0f, 80.0f}));
    engine::Ref<PopupLose> self(panel);
    AddButton(container, "Retry", "Retry", {0.5f, 0.4f}, {500.0f, 150.0f}, [self] {
        if (self) self->OnRetry();
    });
    AddButton(container, "Close", "X", {0.85f, 0.68f}, {120.0f, 120.0f}, [self] {
        if (self) self->OnRetry();
    });
}

void PopupLose::OnBeforeFocus() {
    retried_ = false;
    auto* controller = Controller();
    if (flowersLabel_) flowersLabel_->SetText(fmt::format("-{0}", controller ? controller->GetTotalFlowers() : 0));
}

void PopupLose::OnRetry() {
    if (retried_ || !pIsOpen()) return;
    retried_ = true;
    Core::Ads().ShowInterstitial();
    Core::UI().CloseAsync(Id).Forget();
    Core::Replay();
}

// ---- Templates ----

void GamePanels::RegisterTemplates() {
    engine::Resources::RegisterTemplate(UIPanelGame::TemplatePath, &UIPanelGame::BuildTemplate);
    engine::Resources::RegisterTemplate(UIPanelWin::TemplatePath, &UIPanelWin::BuildTemplate);
    engine::Resources::RegisterTemplate(PopupOutOfSpace::TemplatePath, &PopupOutOfSpace::BuildTemplate);
    engine::Resources::RegisterTemplate(PopupLose::TemplatePath, &PopupLose::BuildTemplate);
}

}  // namespace Kestro::UI
