#include "ui/services/UIService.h"

#include "framework/services/engine/EngineService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/task/TaskExtensions.h"
#include "platform/core/Object.h"
#include "platform/loop/Console.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"

namespace Kestro::UI {

using Kestro::Services::IServiceEventBusExtensions;

void UIService::Load() {
    _container = engine::GameObject::Create("[UIContainer]");
    engine::SceneManager::DontDestroyOnLoad(_container);
    IServiceEventBusExtensions::EventSubscribe<Kestro::Services::EngineSceneLoadedEvent>(
        this, Kestro::Services::EventAction<Kestro::Services::EngineSceneLoadedEvent>::Bind<&UIService::OnSceneLoaded>(this));
}

void UIService::Unload() { engine::Console::Log("UIManagerService Unloaded"); }

void UIService::OnSceneLoaded(Kestro::Services::EngineSceneLoadedEvent) {}

engine::GameObject* UIService::Container() const { return _container; }

void UIService::RegisterPanel(IPanel* panel) {
    if (panel != nullptr) _loadedPanelDictionary.Set(panel->pId(), panel);
}

void UIService::UnregisterPanel(const std::string& id) { _loadedPanelDictionary.Erase(id); }

IPanel* UIService::FindPanel(const std::string& id) const {
    IPanel* const* found = _loadedPanelDictionary.Find(id);
    return found ? *found : nullptr;
}

std::vector<IPanel*> UIService::LoadedPanels() const {
    std::vector<IPanel*> out;
    for (const auto& [id, panel] : _loadedPanelDictionary) out.push_back(panel);
    return out;
}

void UIService::ShowPanel(const std::string& id, std::shared_ptr<PanelArgs> args) {
    if (!args) args = PanelArgs::Default();
    args->mode = ShowMode::PERSISTENT;
    if (IPanel* panel = FindPanel(id)) panel->ShowAsync(std::move(args)).Forget();
}

void UIService::ShowPopup(const std::string& id, std::shared_ptr<PanelArgs> args) {
    if (!args) args = PanelArgs::Popup();
    if (IPanel* panel = FindPanel(id)) panel->ShowAsync(std::move(args)).Forget();
}

void UIService::ClosePanel(const std::string& id) {
    if (IPanel* panel = FindPanel(id)) panel->CloseAsync(false).Forget();
}

engine::Task<IPanel*> UIService::ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args) {
    IPanel* panel = FindPanel(id);
    if (panel == nullptr) co_return nullptr;
    if (!args) args = PanelArgs::Default();
    co_await panel->ShowAsync(std::move(args));
    co_return panel;
}

engine::Task<> UIService::CloseAsync(const std::string& id) {
    IPanel* panel = FindPanel(id);
    if (panel == nullptr) co_return;
    co_await panel->CloseAsync(false);
}

void UIService::ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) {
    for (const auto& [id, panel] : _loadedPanelDictionary)
        if (panel->pIsOpen())
            if (engine::CanvasGroup* group = panel->pCanvasGroup()) group->SetAlpha(alpha);
}

}  // namespace Kestro::UI
