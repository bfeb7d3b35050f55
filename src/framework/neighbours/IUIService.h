#pragma once
// What the framework and the gameplay ask of the screen manager, which lives in the UI layer.
#include <memory>
#include <string>
#include <vector>

#include "framework/neighbours/PanelArgs.h"
#include "framework/services/container/IService.h"
#include "platform/async/Task.h"

namespace engine {
class GameObject;
class CanvasGroup;
}  // namespace engine

namespace Kestro::UI {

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
    virtual void ClosePanel(const std::string& id) = 0;
    // The panel once it is open; nothing for an unknown id or a queued popup.
    virtual engine::Task<IPanel*> ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) = 0;
    virtual engine::Task<> CloseAsync(const std::string& id) = 0;
    // Every loaded panel, in registration order.
    virtual std::vector<IPanel*> LoadedPanels() const = 0;
    virtual void ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) = 0;

    // The first loaded panel that is a T.
    template <class T>
    T* Get() const {
        for (IPanel* panel : LoadedPanels())
            if (auto* typed = dynamic_cast<T*>(panel)) return typed;
        return nullptr;
    }
};

}  // namespace Kestro::UI
