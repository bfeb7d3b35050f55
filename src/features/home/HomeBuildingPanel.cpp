/*
 * Draws the petal-spending screen by polling. BuildTemplate creates the labels and stores them in
 * the panel's fields, Init checks those fields, and Refresh then copies the saved building record
 * and the flower's state into them, once before focus and again on each update while the panel is
 * open. Nothing is pushed to the panel, so a change in the record shows up at the next Refresh.
 * ShowHomeAfterBuilding is the way out to the home screen.
 */
#include "features/home/HomeBuildingPanel.h"

#include <fmt/format.h>

#include "features/home/HomePetal.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Wiring.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/home/UIPanelHome.h"
#include "ui/panels/PanelTemplate.h"

namespace Kestro::Home {

namespace T = Kestro::UI::PanelTemplate;

void UIPanelBuilding::BuildTemplate(engine::GameObject& root) {
    engine::RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelBuilding>();
    // Below the flower, which stands at the screen's lower middle; taps go through to it.
    panel->_petalText = T::Text(T::Rect(container, "_petalText", {0.5f, 0.3f}, {500.0f, 120.0f}));
    panel->_petalText->SetFontSize(80.0f);
    engine::RectTransform* prompt = T::Rect(container, "_prompt", {0.5f, 0.24f}, {700.0f, 90.0f});
    T::Text(prompt, Prompt);
    panel->_prompt = prompt->gameObject();
    panel->_progressText = T::Text(T::Rect(container, "_progressText", {0.5f, 0.8f}, {800.0f, 90.0f}));
    // Runs after the three labels exist, since it reaches just the texts already under the
    // container; a label added below this loop would keep its own raycast setting.
    for (engine::Text* text : container->gameObject()->GetComponentsInChildren<engine::Text>())
        text->SetRaycastTarget(false);
}

void UIPanelBuilding::Init(const std::string& id) {
    UIBasePanel::Init(id);
    engine::RequireWired(this, _petalText, "_petalText");
    engine::RequireWired(this, _prompt, "_prompt");
    engine::RequireWired(this, _progressText, "_progressText");
}

std::string UIPanelBuilding::ProgressText() {
    const HomeBuildingData& data = DataShortcut::HomeBuilding();
    const int b = data.CurrentBuildingIndex;
    auto at = [b](const std::vector<int>& list) {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one. With index 2 and lists of two entries the line reads "Building 3: 0/0
        // parts".
        return b >= 0 && static_cast<std::size_t>(b) < list.size() ? list[static_cast<std::size_t>(b)] : 0;
    };
    // Widened before adding one, so the largest int cannot overflow.
    return fmt::format("Building {0}: {1}/{2} parts", static_cast<long long>(b) + 1, at(data.TotalBuildingBuilt),
                       at(data.TotalBuilding));
}

void UIPanelBuilding::OnBeforeFocus() {
    UIBasePanel::OnBeforeFocus();
    // The currency bar comes with this screen as it does with the home screen.
    Kestro::UI::ShowIfRegistered(Kestro::UI::UIPanelHome::CurrencyBarId, false);
    Refresh();
}

void UIPanelBuilding::Update() {
    if (pIsOpen()) Refresh();
}

void UIPanelBuilding::Refresh() {
    // The search repeats on each refresh until a flower is found, so the panel may open before the
    // flower exists.
    if (!flower_) flower_ = engine::SceneManager::FindObjectOfType<HomePetal>();
    const std::string petals = std::to_string(DataShortcut::HomeBuilding().TotalCollectedPeta);
    // Compared first, so a frame without a change does not set the text again.
    if (_petalText->GetText() != petals) _petalText->SetText(petals);
    const std::string progress = ProgressText();
    if (_progressText->GetText() != progress) _progressText->SetText(progress);
    // The prompt follows the flower's: shown while it waits for a tap.
    const bool waiting = flower_ && flower_->title && flower_->title->ActiveSelf();
    // Without a flower, or with one that has no title, waiting is false and the prompt stays
    // hidden.
    if (_prompt->ActiveSelf() != waiting) _prompt->SetActive(waiting);
}

engine::Task<> UIPanelBuilding::TransitionInAsync(engine::CancellationToken) { co_await engine::NextFrame(); }
engine::Task<> UIPanelBuilding::TransitionOutAsync(engine::CancellationToken) { co_await engine::NextFrame(); }

void ShowHomeAfterBuilding() {
    Core::ClosePanel(UIPanelBuilding::Id);
    Core::ShowPanel(Kestro::UI::UIPanelHome::Id, nullptr);
}

}  // namespace Kestro::Home
