#pragma once
// The screen manager: every loaded panel under its id, shown and closed under the four show modes,
// with the popup history, the popup queue and one shared dimming shadow behind popups; and the
// panel lists, loaded and unloaded per scene.
#include <memory>
#include <string>
#include <vector>

#include "framework/definitions/features/UIPrefabDefinitions.h"
#include "framework/neighbours/IUIService.h"
#include "framework/services/engine/EngineEvents.h"
#include "platform/async/Cancellation.h"
#include "platform/core/OrderedMap.h"
#include "platform/tween/Tween.h"

namespace engine {
class Canvas;
class CanvasGroup;
class EventSystem;
class GameObject;
}  // namespace engine

namespace Kestro::UI {

class UIBasePanel;

class UIService final : public IUIService,
                        public Kestro::Services::IServiceLoad,
                        public Kestro::Services::IServiceUnload {
public:
    static constexpr const char* ShadowPath = "UI/Panels/Shadow";
    static constexpr const char* EventSystemPath = "UI/EventSystem";
    static constexpr const char* AudioListenerPath = "UI/AudioListener";
    static constexpr float ShadowFade = 0.3f;
    // Sorts above every Default-layer panel and below every Popup-layer one.
    static constexpr int ShadowSortingOrder = 599;

    // Makes the "[UIContainer]" (kept across scenes) with the event system, and an audio listener
    // when the scene has none; takes the panel lists from the definitions when they are loaded.
    void Load() override;
    // Stops the shadow's fade; the panels stay until their scenes unload them.
    void Unload() override;

    // Null args: the default preset, made persistent on the object passed.
    void ShowPanel(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;
    // Null args: the popup preset; given args keep their mode.
    void ShowPopup(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;
    // Null args: the default preset; given args keep their mode.
    void Show(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;
    // The panel once it is open; null for an unknown id or a queued popup.
    engine::Task<IPanel*> ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args = nullptr) override;

    // Unknown ids are logged. Closing the history's newest popup brings back the one it covered,
    // else the first queued popup opens; closing a panel that is no popup forgets both.
    engine::Task<> CloseAsync(const std::string& id) override;
    void Close(const std::string& id) override;
    // CloseAsync under the panel name.
    engine::Task<> ClosePanelAsync(const std::string& id);
    void ClosePanel(const std::string& id) override;

    // Whether a popup is opening or open; one on its way out does not count.
    bool IsAnyPopupOpen() const;
    std::vector<IPanel*> LoadedPanels() const override;
    void ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) override;
    engine::EventSystem* pEventSystem() const override;

    // ---- Panel lists ----
    // The list for "Bootstrap", "Home" or "Game"; null for any other scene. Valid until SetPanelLists.
    const std::vector<UIPrefabDefinitions::Datum>* GetPanelDataBySceneName(const std::string& sceneName) const;
    // The name is copied: the load runs on over frames.
    engine::Task<> LoadPanelsAsync(std::string sceneName, engine::CancellationToken token) override;
    // One panel a frame, in list order; an id already loaded keeps its panel (the first entry
    // wins). A template that fails to load or to make its panel is logged and skipped. The
    // panels take the token as theirs: their transitions are handed it from then on.
    engine::Task<> LoadPanelsAsync(std::vector<UIPrefabDefinitions::Datum> panelData, engine::CancellationToken token);
    engine::Task<> UnloadPanelsAsync(std::string sceneName, engine::CancellationToken token) override;
    // Destroys and unregisters each listed panel that is loaded, one a frame; the popup history
    // and queue are left as they are.
    engine::Task<> UnloadPanelsAsync(std::vector<UIPrefabDefinitions::Datum> panelData,
                                     engine::CancellationToken token);
    // Destroys the panels attached to the scene at once (a page goes with its host's object),
    // logging each; a failing one is logged and the rest still go.
    void UnloadAttachedScenePanels(const std::string& sceneName);
    // Once per run: the shadow, then the Global list (not awaited).
    void LoadAdditional() override;
    void RegisterLazyPanel(const std::string& id, UIBasePanel* panel, PanelLayer layer, int layerOrder) override;
    // Adds the pair, or gives an id already registered the new panel.
    void RegisterRelativePanel(const std::string& id, IPanel* panel) override;
    // RegisterRelativePanel under the panel's own id; a null panel is logged.
    void RegisterPanel(IPanel* panel);
    // Forgets the id (an unknown one is fine); the panel's object stays.
    void UnregisterPanel(const std::string& id);

    // The registered panel, or null (also once its object is gone).
    IPanel* FindPanel(const std::string& id) const override;
    // The root "[UIContainer]" that holds every panel; kept across scene loads.
    engine::GameObject* Container() const;
    // The shadow's group; null before LoadAdditional or once the shadow is gone.
    engine::CanvasGroup* ShadowGroup() const;
    // Replaces the lists read from the definitions; panels already loaded stay.
    void SetPanelLists(UIPrefabDefinitions lists) { _uiPrefabDefinitions = std::move(lists); }

private:
    struct Entry {
        IPanel* panel = nullptr;
        // Set for a panel that is a scene component: the entry dies with it.
        engine::Ref<engine::Object> object;
        bool isObject = false;
        // The sorting order the panel's list gives it; -1 when it has none.
        int sortingOrder = -1;
    };

    engine::Task<IPanel*> ShowAsync(std::string id, std::shared_ptr<PanelArgs> args);
    // Closes every other open popup together; the id of the first popup that was open.
    engine::Task<std::string> CloseAllPopupAsync(IPanel* panel);
    bool IsAnyPopupOpenExcept(const IPanel* closing) const;
    void ShowShadow(float alpha);
    void HideShadow();
    void ClearPopups();
    void Unregister(const std::string& id);
    void DestroyPanelObject(IPanel* panel);
    void OnSceneLoaded(Kestro::Services::EngineSceneLoadedEvent e);
    void SetBaseSortingOrder(const std::string& id, engine::Canvas* canvas, int order);
    // The sorting order of the open panel whose button is being tapped, or -1.
    int TappedPanelOrder() const;
    // Back to its own order, or just above the panel tapped to open it.
    void PlaceAbove(const std::string& id, IPanel* panel, int openerOrder);

    engine::GameObject* _container = nullptr;
    engine::Ref<engine::CanvasGroup> _shadowCanvasGroup;
    engine::Ref<engine::EventSystem> eventSystem_;
    engine::OrderedMap<std::string, Entry> _loadedPanelDictionary;
    UIPrefabDefinitions _uiPrefabDefinitions;
    std::vector<std::string> _historyPopups;
    std::vector<std::string> _queuePopups;
    bool _alreadyLoadedAdditional = false;
    // The fade running on the shadow, and whether it is a hide.
    engine::Tween shadowFade_;
    bool shadowHiding_ = false;
};

}  // namespace Kestro::UI
