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

// One screen or popup as the screen manager sees it. Callers open and close it through the
// service by id; ShowAsync and CloseAsync here skip the popup history, the queue and the shadow.
// Owned by its scene object, so a pointer to it is only good while the panel stays loaded
// (FindPanel again after any wait).
class IPanel {
public:
    virtual ~IPanel() = default;
    // Shown with args other than persistent ones; a panel never shown is no popup.
    virtual bool pIsPopup() const = 0;
    // Opening or opened; a panel on its way out is not open.
    virtual bool pIsOpen() const = 0;
    // The object to destroy when the panel is unloaded; the panel lives and dies with it.
    virtual engine::GameObject* pSceneObject() = 0;
    // The container's group, whose alpha fades the whole panel; null when the template has none.
    virtual engine::CanvasGroup* pCanvasGroup() = 0;
    virtual const std::string& pId() const = 0;
    // The args of the last show (or those a queued popup will open with); may be null.
    virtual std::shared_ptr<PanelArgs> pArgs() const = 0;
    virtual void SetpArgs(std::shared_ptr<PanelArgs> args) = 0;
    // Showing an open panel only takes the new args; closing a closed one does nothing. Requests
    // made while one runs wait their turn (see UIBasePanel).
    virtual engine::Task<> ShowAsync(std::shared_ptr<PanelArgs> args) = 0;
    // Instant skips the closing animation, not the focus hooks.
    virtual engine::Task<> CloseAsync(bool instant) = 0;
};

// The screen manager. Shows and closes are asked by id and run on over the next frames; an id
// nothing is registered under is logged and does nothing. How a show treats the popups already
// open is its args' mode:
// - PERSISTENT: touches no other panel;
// - NON_PERSISTENT: closes every other open popup first, then forgets the history and the queue;
// - HISTORY: covers the newest popup of the history (or, with none, closes the open ones and
//   remembers the first); closing it through the service brings the covered one back;
// - APPEND: waits in the queue while any popup is open, and opens when one closes.
class IUIService : public virtual Kestro::Services::IService {
public:
    // Always persistent: absent args become the default preset, and given args have their mode
    // overwritten (the caller's object is changed).
    virtual void ShowPanel(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // Absent args become the popup preset (NON_PERSISTENT, shadowed); given args keep their mode.
    virtual void ShowPopup(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // The same as Close; unknown ids close nothing.
    virtual void ClosePanel(const std::string& id) = 0;
    // Ends once the panel is open, with the panel; null for an unknown id, a popup left waiting in
    // the queue, or a panel unloaded meanwhile. Absent args become the default preset.
    virtual engine::Task<IPanel*> ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // Ends once the panel is closed and the popup it uncovers (the one it covered in the history,
    // else the first queued) is open. Closing a panel that is no popup forgets the history and
    // the queue.
    virtual engine::Task<> CloseAsync(const std::string& id) = 0;
    // Every loaded panel, in registration order; those whose object is gone are left out.
    virtual std::vector<IPanel*> LoadedPanels() const = 0;
    // Every open panel's canvas group alpha at once; a panel opened later keeps its own.
    virtual void ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) = 0;

    // Absent args become the default preset; given args keep their mode (ShowPanel makes them persistent).
    virtual void Show(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    // Starts the close at once; nothing waits on it.
    virtual void Close(const std::string& id) = 0;
    // The registered panel, or nothing (also once its object is gone); open or not.
    virtual IPanel* FindPanel(const std::string& id) const = 0;
    // Adds the pair, or gives an id already registered the new panel. The service does not own
    // the panel; a null panel is logged and not registered.
    virtual void RegisterRelativePanel(const std::string& id, IPanel* panel) = 0;
    // A panel already in the scene, readied (Init) and registered under id; an id already
    // registered keeps its panel, and a null panel is logged.
    virtual void RegisterLazyPanel(const std::string& id, UIBasePanel* panel, PanelLayer layer, int layerOrder) = 0;
    // Once per run: the dimming shadow, then the Global panel list; later calls do nothing.
    virtual void LoadAdditional() = 0;
    // Empties the popup history and queue, then loads the panels listed for the scene (none
    // without a list), one a frame; an id already loaded is kept. Cancelling stops between panels.
    virtual engine::Task<> LoadPanelsAsync(std::string sceneName, engine::CancellationToken token) = 0;
    // Unloads the scene's listed panels and those attached to it, then empties the popup history
    // and queue. An open panel is closed at once, without its animation, before it goes.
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

// The screen manager of a run without screens (Core::UI() when none is registered): it has no
// panel, so every show and close does nothing, every look-up finds nothing, the panel list is
// empty, the waits end at once (ShowPanelAsync with no panel) and there is no event system.
class NullUIService : public IUIService {
public:
    void ShowPanel(const std::string&, std::shared_ptr<PanelArgs>) override {}
    void ShowPopup(const std::string&, std::shared_ptr<PanelArgs>) override {}
    void ClosePanel(const std::string&) override {}
    engine::Task<IPanel*> ShowPanelAsync(const std::string&, std::shared_ptr<PanelArgs>) override {
        return engine::Task<IPanel*>::FromResult(static_cast<IPanel*>(nullptr));
    }
    engine::Task<> CloseAsync(const std::string&) override { return engine::Task<>::CompletedTask(); }
    std::vector<IPanel*> LoadedPanels() const override { return {}; }
    void ChangeAllOpenedPanelsCanvasGroupAlpha(float) override {}
    void Show(const std::string&, std::shared_ptr<PanelArgs>) override {}
    void Close(const std::string&) override {}
    IPanel* FindPanel(const std::string&) const override { return nullptr; }
    void RegisterRelativePanel(const std::string&, IPanel*) override {}
    void RegisterLazyPanel(const std::string&, UIBasePanel*, PanelLayer, int) override {}
    void LoadAdditional() override {}
    engine::Task<> LoadPanelsAsync(std::string, engine::CancellationToken) override {
        return engine::Task<>::CompletedTask();
    }
    engine::Task<> UnloadPanelsAsync(std::string, engine::CancellationToken) override {
        return engine::Task<>::CompletedTask();
    }
    engine::EventSystem* pEventSystem() const override { return nullptr; }
};

}  // namespace Kestro::UI
