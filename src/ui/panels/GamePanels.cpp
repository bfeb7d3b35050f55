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
#include "ui/services/UIService.h"

namespace Kestro::UI {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

RectTransform* MakeRect(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    if (parent != nullptr) rt->SetParent(parent, false);
    return rt;
}

void Stretch(RectTransform* rt) {
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
}

::GameController* Controller() { return Core::GameController(); }

bool HasAudio() { return Kestro::Services::ServiceContainer::IsLoaded<Kestro::Audio::AudioService>(); }

}  // namespace

// ---- The base ----

void UIBasePanel::Build(std::string id, bool popup, int sortingOrder) {
    id_ = std::move(id);
    isPopup_ = popup;
    root_ = gameObject()->GetComponent<RectTransform>();
    if (root_ == nullptr) root_ = gameObject()->AddComponent<RectTransform>();
    canvas_ = gameObject()->AddComponent<engine::Canvas>();
    canvas_->SetSortingOrder(sortingOrder);
    group_ = gameObject()->AddComponent<engine::CanvasGroup>();
    if (popup) {
        RectTransform* shadow = MakeRect("Shadow", root_);
        Stretch(shadow);
        shadow->gameObject()->AddComponent<engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.8f});
    }
    gameObject()->SetActive(false);
}

GameObject* UIBasePanel::AddChild(const std::string& name, Vector2 anchor, Vector2 size) {
    RectTransform* rt = MakeRect(name, root_);
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({0.0f, 0.0f});
    return rt->gameObject();
}

engine::Button* UIBasePanel::AddButton(const std::string& name, const std::string& label, Vector2 anchor, Vector2 size,
                                       std::function<void()> onClick) {
    GameObject* go = AddChild(name, anchor, size);
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->onClick().AddListener(engine::Delegate<void()>(std::move(onClick)));
    RectTransform* text = MakeRect("Label", go->transform());
    Stretch(text);
    auto* caption = text->gameObject()->AddComponent<engine::Text>();
    caption->SetText(label);
    caption->SetRaycastTarget(false);
    return button;
}

engine::Text* UIBasePanel::AddText(const std::string& name, Vector2 anchor, Vector2 size) {
    auto* text = AddChild(name, anchor, size)->AddComponent<engine::Text>();
    text->SetRaycastTarget(false);
    return text;
}

engine::Button* UIBasePanel::FindButton(const std::string& name) const {
    engine::Transform* found = root_ ? root_->Find(name) : nullptr;
    return found ? found->GetComponent<engine::Button>() : nullptr;
}

engine::Task<> UIBasePanel::ShowAsync(std::shared_ptr<PanelArgs> args) {
    args_ = std::move(args);
    gameObject()->SetActive(true);
    const bool wasOpen = open_;
    open_ = true;
    if (isPopup_ && !wasOpen && HasAudio()) Kestro::Audio::PresetAudios::PlayPopupIn();
    OnOpened();
    co_return;
}

engine::Task<> UIBasePanel::CloseAsync(bool) {
    if (open_) {
        open_ = false;
        if (isPopup_ && HasAudio()) Kestro::Audio::PresetAudios::PlayPopupOut();
        OnClosed();
    }
    gameObject()->SetActive(false);
    co_return;
}

void UIBasePanel::Show(std::shared_ptr<PanelArgs> args) {
    if (isPopup_)
        Core::ShowPopup(id_, std::move(args));
    else
        Core::ShowPanel(id_, std::move(args));
}

// ---- The in-game panel ----

std::string UIPanelGame::ButtonName(BoosterType type) { return "Booster_" + EnumName(type); }

void UIPanelGame::Setup() {
    Build(Id, false, 0);
    levelLabel_ = AddText("Level", {0.5f, 0.97f}, {600.0f, 80.0f});
    tutorialBox_ = AddChild("Tutorial", {0.5f, 0.62f}, {900.0f, 120.0f});
    {
        RectTransform* label = MakeRect("Label", tutorialBox_->transform());
        Stretch(label);
        tutorialLabel_ = label->gameObject()->AddComponent<engine::Text>();
        tutorialLabel_->SetRaycastTarget(false);
    }
    tutorialBox_->SetActive(false);
    frameDifficult_ = AddChild("FrameDifficult", {0.5f, 0.97f}, {700.0f, 100.0f});
    frameDifficult_->SetActive(false);
    GameObject* warning = AddChild("Warning", {0.5f, 0.5f}, {1080.0f, 1920.0f});
    warningImage_ = warning->AddComponent<engine::Image>();
    warningImage_->SetRaycastTarget(false);
    warning->SetActive(false);
    // The booster buttons along the bottom edge, below the tray.
    const BoosterType types[] = {BoosterType::UNDO, BoosterType::MORE_SLOTS, BoosterType::SHUFFLE, BoosterType::MAGNET};
    for (int i = 0; i < 4; ++i) {
        const BoosterType type = types[i];
        engine::Ref<UIPanelGame> self(this);
        AddButton(ButtonName(type), EnumName(type), {0.2f + 0.2f * static_cast<float>(i), 0.03f}, {180.0f, 100.0f},
                  [self, type] {
                      if (self) self->OnBoosterClicked(type);
                  });
    }
}

void UIPanelGame::OnOpened() { ShowLevel(); }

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
    if (holding) {
        boosters.AddBooster(type, -1, true);
    } else {
        currency.AddCurrency(definition->price.type, -definition->price.value, true);
        DataShortcut::Save();
    }
}

// ---- The win panel ----

void UIPanelWin::Setup() {
    Build(Id, true, 200);
    AddText("Title", {0.5f, 0.75f}, {800.0f, 120.0f})->SetText("Level Complete!");
    coinsLabel_ = AddText("Coins", {0.5f, 0.45f}, {600.0f, 80.0f});
    flowersLabel_ = AddText("Flowers", {0.5f, 0.4f}, {600.0f, 80.0f});
    engine::Ref<UIPanelWin> self(this);
    AddButton("Claim", "Claim", {0.5f, 0.25f}, {500.0f, 150.0f}, [self] {
        if (self) self->OnClaim();
    });
}

void UIPanelWin::OnOpened() {
    claimed_ = false;
    auto* controller = Controller();
    if (controller == nullptr) return;
    picture_ = controller->PicturePainter() ? controller->PicturePainter()->OutputTexture() : nullptr;
    const int coins = controller->levelAsset() ? controller->levelAsset()->CoinsReward : 0;
    const int flowers = controller->GetTotalFlowers();
    if (coinsLabel_) coinsLabel_->SetText(fmt::format("+{0}", coins));
    if (flowersLabel_) flowersLabel_->SetText(fmt::format("+{0}", flowers));
    DataShortcut::Currency().AddCurrency(CurrencyType::Coin, coins, true);
    DataShortcut::HomeBuilding().AddFlower(flowers);
    DataShortcut::Save();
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

void PopupOutOfSpace::Setup() {
    Build(Id, true, 100);
    AddText("Title", {0.5f, 0.65f}, {800.0f, 120.0f})->SetText("Out of space!");
    priceLabel_ = AddText("Price", {0.5f, 0.5f}, {600.0f, 80.0f});
    engine::Ref<PopupOutOfSpace> self(this);
    AddButton("Buy", "+1 Slot", {0.5f, 0.4f}, {500.0f, 150.0f}, [self] {
        if (self) self->OnBuy();
    });
    AddButton("Close", "X", {0.85f, 0.68f}, {120.0f, 120.0f}, [self] {
        if (self) self->OnCloseClicked();
    });
}

void PopupOutOfSpace::OnOpened() {
    if (priceLabel_) priceLabel_->SetText(std::to_string(SlotPrice().value));
}

void PopupOutOfSpace::OnBuy() {
    if (!pIsOpen()) return;
    const auto price = SlotPrice();
    auto& currency = DataShortcut::Currency();
    if (currency.GetCurrency(price.type) >= price.value) {
        currency.AddCurrency(price.type, -price.value, true);
        if (auto* controller = Controller()) controller->BoosterMoreSlots();
        DataShortcut::Save();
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

void PopupLose::Setup() {
    Build(Id, true, 110);
    AddText("Title", {0.5f, 0.65f}, {800.0f, 120.0f})->SetText("Level Failed");
    flowersLabel_ = AddText("Flowers", {0.5f, 0.5f}, {600.0f, 80.0f});
    engine::Ref<PopupLose> self(this);
    AddButton("Retry", "Retry", {0.5f, 0.4f}, {500.0f, 150.0f}, [self] {
        if (self) self->OnRetry();
    });
    AddButton("Close", "X", {0.85f, 0.68f}, {120.0f, 120.0f}, [self] {
        if (self) self->OnRetry();
    });
}

void PopupLose::OnOpened() {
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

// ---- Registration ----

void GamePanels::Register(UIService& ui) {
    engine::GameObject* container = ui.Container();
    auto make = [&](auto* panel) {
        panel->Setup();
        if (container) panel->transform()->SetParent(container->transform(), false);
        ui.RegisterPanel(panel);
    };
    auto create = [](const char* name) { return GameObject::Create(name); };
    if (ui.FindPanel(UIPanelGame::Id) == nullptr) make(create("UIPanelGame")->AddComponent<UIPanelGame>());
    if (ui.FindPanel(UIPanelWin::Id) == nullptr) make(create("UIPanelWin")->AddComponent<UIPanelWin>());
    if (ui.FindPanel(PopupOutOfSpace::Id) == nullptr)
        make(create("PopupOutOfSpace")->AddComponent<PopupOutOfSpace>());
    if (ui.FindPanel(PopupLose::Id) == nullptr) make(create("PopupLose")->AddComponent<PopupLose>());
}

}  // namespace Kestro::UI
