#pragma once
// The screen manager: every loaded panel under its id, shown and closed by id.
#include <memory>
#include <string>
#include <vector>

#include "framework/neighbours/IUIService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/core/OrderedMap.h"

namespace engine {
class GameObject;
}

namespace Kestro::UI {

class UIService final : public IUIService, public Kestro::Services::IServiceLoad, public Kestro::Services::IServiceUnload {
public:
    void Load() override;
    void Unload() override;

    void ShowPanel(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;
    void ShowPopup(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;
    void ClosePanel(const std::string& id) override;
    engine::Task<IPanel*> ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;
    engine::Task<> CloseAsync(const std::string& id) override;
    std::vector<IPanel*> LoadedPanels() const override;
    void ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) override;

    // Puts a panel in the registry under its id; a later registration of the id replaces it.
    void RegisterPanel(IPanel* panel);
    void UnregisterPanel(const std::string& id);
    IPanel* FindPanel(const std::string& id) const;
    // The root "[UIContainer]" that holds every panel; kept across scene loads.
    engine::GameObject* Container() const;

private:
    void OnSceneLoaded(Kestro::Services::EngineSceneLoadedEvent e);

    engine::GameObject* _container = nullptr;
    engine::OrderedMap<std::string, IPanel*> _loadedPanelDictionary;
};

}  // namespace Kestro::UI
