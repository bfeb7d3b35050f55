#pragma once
// "PanelBuilding": the buildings screen while petals are spent. It shows the petals left, the
// prompt to tap the flower while it waits, the building's progress and the currency bar; the
// flower closes it and brings the home screen when the petals run out or the building is done.
#include <string>

#include "platform/core/Object.h"
#include "ui/panels/UIBasePanel.h"

namespace engine {
class Text;
}
class HomePetal;

namespace Kestro::Home {

class UIPanelBuilding final : public Kestro::UI::UIBasePanel {
public:
    static constexpr const char* Id = "PanelBuilding";
    static constexpr const char* TemplatePath = "UI/Panels/PanelBuilding";
    static constexpr const char* Prompt = "Tap to build!";

    engine::Text* _petalText = nullptr;
    engine::GameObject* _prompt = nullptr;
    engine::Text* _progressText = nullptr;

    // The petal count, the prompt and the progress line, all letting taps through to the flower.
    static void BuildTemplate(engine::GameObject& root);
    // Stops the game when a label or the prompt is not wired.
    void Init(const std::string& id) override;
    // While open, the labels follow the record and the prompt the flower's, every frame.
    void Update() override;

    // "Building 1: 3/12 parts" from the record; a building index the record's lists do not
    // reach reads 0/0.
    static std::string ProgressText();

protected:
    // Brings the currency bar along when it is registered.
    void OnBeforeFocus() override;
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;

private:
    void Refresh();

    engine::Ref<HomePetal> flower_;
};

// Closes "PanelBuilding" and shows "Home" persistent: where the petals' screen hands over to the
// home screen. Both are asked at once, not awaited.
void ShowHomeAfterBuilding();

}  // namespace Kestro::Home
