#pragma once
// What the framework and the gameplay ask of the screen manager, which lives in the UI layer.
#include <memory>
#include <string>
#include <vector>

#include "framework/neighbours/PanelArgs.h"
#include "framework/services/container/IService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"

namespace engine {
class GameObject;
class CanvasGroup;
class EventSystem;
}  // namespace engine

namespace Kestro::UI {

class UIBasePanel;

// A panel as the screen manager sees it; owned by its scene object, so a pointer to it is only good
// while the panel stays loaded (FindPanel again after any wait).
class IPanel {
public:
    virtual ~IPanel() = default;
    virtual bool pIsPopup() const = 0;
    virtual bool pIsOpen() const = 0;
    virtual engine::GameObject* pSceneObject() = 0;
    virtual engine::CanvasGroup* pCanvasGroup() = 0;
    virtual const std::string& pId() const = 0;
    virtual std::shared_ptr<PanelArgs> pArgs() const = 0;
    virtual void SetpArgs(std::shared_ptr<PanelArgs> args) = 0;
    virtual engine::Task<> ShowAsync(std::shared_ptr<PanelArgs> args) = 0;
    virtual engine::Task<> CloseAsync(bool instant) = 0;
};

class IUIService : public virtual Kestro::Services::IService {
public:
    // Absent args become the default preset; the show is then persistent. An unknown id shows nothing.
    virtual void ShowPanel(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // Absent args become the popup preset; given args keep their mode.
    virtual void ShowPopup(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // Unknown ids close nothing.
    virtual void ClosePanel(const std::string& id) = 0;
    // The panel once it is open; nothing for an unknown id or a queued popup.
    virtual engine::Task<IPanel*> ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    virtual engine::Task<> CloseAsync(const std::string& id) = 0;
    // Every loaded panel, in registration order.
    virtual std::vector<IPanel*> LoadedPanels() const = 0;
    // Every open panel's canvas group alpha at once; a panel opened later keeps its own.
    virtual void ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) = 0;

    // Absent args become the default preset; given args keep their mode (ShowPanel makes them persistent).
    virtual void Show(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // Starts the close at once; nothing waits on it.
    virtual void Close(const std::string& id) = 0;
    // The registered panel, or nothing (also once its object is gone); open or not.
    virtual IPanel* FindPanel(const std::string& id) const = 0;
    // Adds the pair, or gives an id already registered the new panel.
    virtual void RegisterRelativePanel(const std::string& id, IPanel* panel) = 0;
    // A panel already in the scene, readied and registered under id; an id already registered keeps its panel.
    virtual void RegisterLazyPanel(const std::string& id, UIBasePanel* panel, PanelLayer layer, int layerOrder) = 0;
    // Once per run: the dimming shadow, then the Global panel list; later calls do nothing.
    virtual void LoadAdditional() = 0;
    // Empties the popup history and queue, then loads the panels listed for the scene (none without a list).
    virtual engine::Task<> LoadPanelsAsync(std::string sceneName, engine::CancellationToken token) = 0;
    // Unloads the scene's listed panels and those attached to it, then empties the popup history and queue.
    virtual engine::Task<> UnloadPanelsAsync(std::string sceneName, engine::CancellationToken token) = 0;
    // The event system the panels' buttons are tapped through; nothing before the service is loaded.
    virtual engine::EventSystem* pEventSystem() const = 0;

    // The first loaded panel that is a T.
    template <class T>
    T* Get() const {
        for (IPanel* panel : LoadedPanels())
            if (auto* typed = dynamic_cast<T*>(panel)) return typed;
        return nullptr;
    }
};

}  // namespace Kestro::UI
