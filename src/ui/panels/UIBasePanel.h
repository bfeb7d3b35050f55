#pragma once
// What every screen and popup is: a canvas made from a panel template, opened and closed by the
// UI service under its id. A template has on its root a canvas, a graphic raycaster and a canvas
// scaler, and a direct child "Container" with a canvas group; everything visible lies under it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/neighbours/IUIService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class RectTransform;
}  // namespace engine

namespace Kestro::UI {

// A page that lives inside another panel's template.
class IRelativePanel {
public:
    virtual ~IRelativePanel() = default;
    // The host; unloading the page destroys the host's object, so the page never outlives it.
    // Null: the page's own object goes.
    virtual IPanel* pManagerPanel() const = 0;
};

// A panel that belongs to one scene, registered outside the lists and unloaded with that scene.
class IAttachedScenePanel {
public:
    virtual ~IAttachedScenePanel() = default;
    // The scene whose unload destroys the panel, compared by name.
    virtual std::string pAttachedSceneId() const = 0;
};

// Shows in order: canvas on, OnBeforeFocus, TransitionInAsync, then interactable and
// OnAfterFocus; closes: OnBeforeLostFocus, TransitionOutAsync (skipped when instant),
// OnAfterLostFocus, canvas off. A panel destroyed during a transition runs no later hook.
class UIBasePanel : public engine::Behaviour, public IPanel {
public:
    bool pIsPopup() const override;
    bool pIsOpen() const override;
    // The panel's own object.
    engine::GameObject* pSceneObject() override;
    engine::CanvasGroup* pCanvasGroup() override { return pCanvasGroup_; }
    const std::string& pId() const override { return pId_; }
    std::shared_ptr<PanelArgs> pArgs() const override { return pArgs_; }
    void SetpArgs(std::shared_ptr<PanelArgs> args) override { pArgs_ = std::move(args); }
    // Overlapping shows and closes of one panel run one after another in the order asked; one
    // that a later request has overtaken by the time its turn comes is dropped, so the last
    // request wins and the panel is never left open but switched off.
    engine::Task<> ShowAsync(std::shared_ptr<PanelArgs> args) override;
    engine::Task<> CloseAsync(bool instant) override;
    PanelState pState() const { return pState_; }
    engine::Canvas* pCanvas() const { return pCanvas_; }
    engine::GraphicRaycaster* pRaycaster() const { return pRaycaster_; }

    // Prepares a freshly made panel under id: finds its canvas, raycaster and "Container" (each
    // left null when missing), switches them off and sets it Closed without running any hook.
    // The UI service calls it once; overrides call it first and check their wired parts.
    virtual void Init(const std::string& id);
    // The token every later transition gets; it replaces the one before.
    void RegisterCancellation(engine::CancellationToken token) { _cancellationToken = token; }

    // Through the UI service under the panel's id, not awaited, so its popup rules run. With no
    // UI service loaded the null one takes it and nothing happens.
    void Show(std::shared_ptr<PanelArgs> args);
    void Close();

    // The first active descendant with the name, breadth first, the panel's own object left
    // out; a widget under an inactive object is not found. Null when there is none.
    engine::GameObject* FindWidget(const std::string& name) const;
    template <class T>
    T* FindWidget(const std::string& name) const {
        engine::GameObject* found = FindWidget(name);
        return found ? found->GetComponent<T>() : nullptr;
    }
    // FindWidget's button; null also when the widget has no button.
    engine::Button* FindButton(const std::string& name) const;

protected:
    // The animations in and out, given the registered token; the panel counts as opening or
    // closing until they end.
    virtual engine::Task<> TransitionInAsync(engine::CancellationToken token) = 0;
    virtual engine::Task<> TransitionOutAsync(engine::CancellationToken token) = 0;
    // Showing starts: refresh the content.
    virtual void OnBeforeFocus() {}
    // Shown and interactable: add button listeners.
    virtual void OnAfterFocus() {}
    // Closing starts: remove them.
    virtual void OnBeforeLostFocus() {}
    // Hidden, before the canvas goes off.
    virtual void OnAfterLostFocus() {}

    // "Container", null when the template has none; the token given by RegisterCancellation.
    engine::RectTransform* _container = nullptr;
    engine::CancellationToken _cancellationToken;

private:
    engine::Task<> RunShow(engine::Task<> previous, std::uint64_t ticket, std::shared_ptr<PanelArgs> args);
    engine::Task<> RunClose(engine::Task<> previous, std::uint64_t ticket, bool instant);
    void SetupCanvasScaler();

    engine::Canvas* pCanvas_ = nullptr;
    engine::GraphicRaycaster* pRaycaster_ = nullptr;
    engine::CanvasGroup* pCanvasGroup_ = nullptr;
    std::string pId_;
    std::shared_ptr<PanelArgs> pArgs_;
    PanelState pState_ = PanelState::Closed;
    engine::GameObject* _sceneObject = nullptr;
    std::uint64_t requests_ = 0;
    engine::Task<> lastRequest_;
};

// Where a widget's centre is on the screen, as a finger would touch it; (0, 0) for a null widget
// or one without a RectTransform.
engine::Vector2 WidgetScreenCentre(const engine::GameObject* widget);
// The screen pixels its rectangle covers (y up); none for an object without a RectTransform.
std::optional<engine::Rect> WidgetScreenRect(const engine::GameObject* widget);

}  // namespace Kestro::UI
