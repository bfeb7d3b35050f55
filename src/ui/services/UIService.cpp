/*
 * Keeps the loaded screens under their ids and decides which of them shows, closes and lies on
 * top. The load methods copy templates under one container that survives scene changes, initialise
 * each panel and enter it in the registry. ShowAsync finds a panel there, settles the other popups
 * by the args' mode, brings up the shadow, sets the canvas order and then shows it. CloseAsync
 * closes one and takes the next popup from _historyPopups or, failing that, from _queuePopups.
 * Load has to run first, as it makes the container, and the shadow exists only after
 * LoadAdditional. Panels can vanish during a wait, so they are looked up again by id afterwards.
 */
#include "ui/services/UIService.h"

#include <algorithm>
#include <cmath>

#include "framework/definitions/DefinitionService.h"
#include "framework/extensions/TransformExtensions.h"
#include "framework/logging/QLogger.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/engine/EngineService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEvents.h"
#include "ui/panels/UIBasePanel.h"

namespace Kestro::UI {

using Kestro::Services::IServiceEventBusExtensions;
using Kestro::Services::ServiceContainer;
using Datum = UIPrefabDefinitions::Datum;

namespace {

engine::CancellationToken DestroyToken() {
    // Without the engine bridge (a test of the screens alone) nothing ends the loads at quit.
    if (!ServiceContainer::IsLoaded<Kestro::Services::IEngineService>()) return {};
    return ServiceContainer::Get<Kestro::Services::IEngineService>().GetDestroyCancellationToken();
}

// Only names the scene object: a popup-layer template "Rewards" becomes "Popup [Rewards]", and on
// another layer "Panel [Rewards]". The registry goes by id instead.
std::string ObjectName(PanelLayer layer, const std::string& name) {
    return std::string(layer == PanelLayer::Popup ? "Popup" : "Panel") + " [" + name + "]";
}

// Drops the pose the template or a former parent left, so that the panel sits squarely in the
// container.
void ResetPose(engine::Transform* t) {
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalScale(engine::Vector3::one());
    t->SetLocalRotation(engine::Quaternion::identity());
}

// The copy of a template at the path under the parent, named like the template; null when missing.
engine::GameObject* CopyOf(const std::string& path, engine::GameObject* parent) {
    const engine::Template* source = engine::Resources::LoadTemplate(path);
    if (source == nullptr) {
        QLogger::LogError("[UIService] Missing template " + path);
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(*source, parent);
    copy->SetName(source->Name());
    return copy;
}

}  // namespace

// ---- Life cycle ----

void UIService::Load() {
    // Without the definitions there is no list of screens to load from.
    if (ServiceContainer::IsLoaded<Kestro::Services::DefinitionService>())
        _uiPrefabDefinitions = ServiceContainer::Get<Kestro::Services::DefinitionService>().UIPrefabs();
    // The container comes before the copies below, which are parented to it, and is kept across
    // scene loads so that the screens in it are too.
    _container = engine::GameObject::Create("[UIContainer]");
    engine::SceneManager::DontDestroyOnLoad(_container);
    if (engine::GameObject* events = CopyOf(EventSystemPath, _container))
        eventSystem_ = events->GetComponent<engine::EventSystem>();
    // Adds a listener only when none is found, to avoid having two at once.
    if (engine::SceneManager::FindObjectsOfType<engine::AudioListener>(true).empty())
        CopyOf(AudioListenerPath, _container);
    IServiceEventBusExtensions::EventSubscribe<Kestro::Services::EngineSceneLoadedEvent>(
        this,
        Kestro::Services::EventAction<Kestro::Services::EngineSceneLoadedEvent>::Bind<&UIService::OnSceneLoaded>(this));
}

void UIService::Unload() {
    // The fade belongs to this service and is ended with it.
    shadowFade_.Kill();
    engine::Console::Log("UIManagerService Unloaded");
}

void UIService::OnSceneLoaded(Kestro::Services::EngineSceneLoadedEvent) {}

engine::GameObject* UIService::Container() const { return _container; }
engine::CanvasGroup* UIService::ShadowGroup() const { return _shadowCanvasGroup.Get(); }
engine::EventSystem* UIService::pEventSystem() const { return eventSystem_.Get(); }

// ---- Registry ----

IPanel* UIService::FindPanel(const std::string& id) const {
    // A panel that is an engine object may be destroyed without being unregistered. Its stored
    // panel pointer is stale then, but the object reference tells, and null is returned. For other
    // panels there is no such check, so they must be unregistered before they go away.
    const Entry* found = _loadedPanelDictionary.Find(id);
    if (found == nullptr || (found->isObject && !found->object)) return nullptr;
    return found->panel;
}

void UIService::RegisterRelativePanel(const std::string& id, IPanel* panel) {
    if (panel == nullptr) {
        // A null entry would also stop the id's list entry from ever loading.
        QLogger::Log("[UIService] No panel given for " + id + "; nothing is registered");
        return;
    }
    // A fresh entry takes the place of one already under the id, base sorting order included. That
    // is why the order is set after registering and not before.
    Entry entry;
    entry.panel = panel;
    // IPanel itself need not be an engine object, so the cast decides whether the entry's lifetime
    // can be watched.
    if (auto* object = dynamic_cast<engine::Object*>(panel)) {
        entry.object = object;
        entry.isObject = true;
    }
    _loadedPanelDictionary.Set(id, entry);
}

void UIService::RegisterPanel(IPanel* panel) {
    if (panel == nullptr) {
        QLogger::Log("[UIService] No panel given; nothing is registered");
        return;
    }
    RegisterRelativePanel(panel->pId(), panel);
}

void UIService::UnregisterPanel(const std::string& id) { Unregister(id); }
void UIService::Unregister(const std::string& id) { _loadedPanelDictionary.Erase(id); }

// Returns a snapshot without destroyed panels, so callers can loop over it while the registry
// changes.
std::vector<IPanel*> UIService::LoadedPanels() const {
    std::vector<IPanel*> out;
    for (const auto& [id, entry] : _loadedPanelDictionary)
        if (IPanel* panel = FindPanel(id)) out.push_back(panel);
    return out;
}

bool UIService::IsAnyPopupOpen() const { return IsAnyPopupOpenExcept(nullptr); }

// The excluded panel may still report itself open while it closes. Null excludes nothing, since
// the snapshot holds no null.
bool UIService::IsAnyPopupOpenExcept(const IPanel* closing) const {
    for (IPanel* panel : LoadedPanels())
        if (panel != closing && panel->pIsOpen() && panel->pIsPopup()) return true;
    return false;
}

void UIService::ChangeAllOpenedPanelsCanvasGroupAlpha(float alpha) {
    for (IPanel* panel : LoadedPanels())
        if (panel->pIsOpen())
            if (engine::CanvasGroup* group = panel->pCanvasGroup()) group->SetAlpha(alpha);
}

// Only forgets which popups were to come back or follow; open ones stay open.
void UIService::ClearPopups() {
    _historyPopups.clear();
    _queuePopups.clear();
}

// ---- Shows ----

void UIService::ShowPanel(const std::string& id, std::shared_ptr<PanelArgs> args) {
    if (!args) args = PanelArgs::Default();
    // Written into the caller's own args object, whatever mode it carried, so a panel shown this
    // way leaves open popups and both lists alone.
    args->mode = ShowMode::PERSISTENT;
    ShowAsync(id, std::move(args)).Forget();
}

void UIService::ShowPopup(const std::string& id, std::shared_ptr<PanelArgs> args) {
    if (!args) args = PanelArgs::Popup();
    ShowAsync(id, std::move(args)).Forget();
}

void UIService::Show(const std::string& id, std::shared_ptr<PanelArgs> args) {
    ShowAsync(id, std::move(args)).Forget();
}

// Unlike ShowPanel this keeps the mode the args carry, so it may close other popups.
engine::Task<IPanel*> UIService::ShowPanelAsync(const std::string& id, std::shared_ptr<PanelArgs> args) {
    return ShowAsync(id, std::move(args));
}

// The id is taken by value because the coroutine can run on after the caller's string is gone. The
// result is null when the panel is not loaded, vanished meanwhile, or was only queued.
engine::Task<IPanel*> UIService::ShowAsync(std::string id, std::shared_ptr<PanelArgs> args) {
    if (!args) args = PanelArgs::Default();
    // Read before any wait: the tap that asks for the show is being handled now.
    const int openerOrder = TappedPanelOrder();
    IPanel* panel = FindPanel(id);
    if (panel == nullptr) {
        QLogger::Log("[UIService] No panel " + id + " is loaded; nothing shows");
        co_return nullptr;
    }
    switch (args->mode) {
        case ShowMode::PERSISTENT: break;
        // Waits until the other open popups have closed. The requested panel itself is left alone
        // if it is already open.
        case ShowMode::NON_PERSISTENT: {
            engine::Task<std::string> closing = CloseAllPopupAsync(panel);
            co_await closing;
            ClearPopups();
            break;
        }
        // Keeps a trail to walk back. With A open, showing B gives [A, B]; showing C then closes B
        // and gives [A, B, C]. Closing C removes it and shows B again. The covered panel is closed
        // directly, not through this service's CloseAsync, which would bring the one before it
        // back.
        case ShowMode::HISTORY:
            if (_historyPopups.empty()) {
                engine::Task<std::string> closing = CloseAllPopupAsync(panel);
                std::string first = co_await closing;
                if (!first.empty()) _historyPopups.push_back(first);
            } else if (IPanel* covered = FindPanel(_historyPopups.back())) {
                engine::Task<> closing = covered->CloseAsync(false);
                co_await closing;
            }
            _historyPopups.push_back(id);
            break;
        case ShowMode::APPEND: _historyPopups.clear(); break;
    }
    // The panel may have been unloaded while the others closed.
    panel = FindPanel(id);
    if (panel == nullptr) co_return nullptr;
    // The args are parked on the panel, where CloseAsync picks them up when the queue reaches this
    // id. The caller gets null, as nothing shows yet. With no popup open the panel shows at once.
    if (args->mode == ShowMode::APPEND && IsAnyPopupOpen()) {
        panel->SetpArgs(args);
        _queuePopups.push_back(id);
        co_return nullptr;
    }
    if (args->enableShadow) ShowShadow(args->shadowAlpha);
    // Placed before the show begins, so that the panel does not first appear beneath its opener.
    PlaceAbove(id, panel, openerOrder);
    engine::Task<> showing = panel->ShowAsync(args);
    co_await showing;
    // Looked up once more, since the panel may have been unloaded during its own show.
    co_return FindPanel(id);
}

// The entry remembers the base order because PlaceAbove later overwrites the canvas's. It has to
// be registered already; otherwise only the canvas gets the order.
void UIService::SetBaseSortingOrder(const std::string& id, engine::Canvas* canvas, int order) {
    if (canvas != nullptr) canvas->SetSortingOrder(order);
    if (Entry* entry = _loadedPanelDictionary.Find(id)) entry->sortingOrder = order;
}

// Climbs from the tapped object through its parents until it meets the root of an open panel, and
// gives that panel's current order. Without a tap, or with one outside the open panels, it gives
// -1.
int UIService::TappedPanelOrder() const {
    const engine::GameObject* tapped = engine::PointerEvents::ClickedObject();
    if (tapped == nullptr) return -1;
    for (IPanel* panel : LoadedPanels()) {
        auto* base = dynamic_cast<UIBasePanel*>(panel);
        if (base == nullptr || !base->pIsOpen() || base->pCanvas() == nullptr) continue;
        for (const engine::GameObject* g = tapped; g != nullptr; g = g->Parent())
            if (g == base->gameObject()) return base->pCanvas()->SortingOrder();
    }
    return -1;
}

// Raises a panel above the one whose tap opened it. If Overlay lies well above these values, a
// base of 20 with an opener at 30 gives 31, and with an opener at 10 stays 20. Each show starts
// again from the remembered base, so the order does not creep up.
void UIService::PlaceAbove(const std::string& id, IPanel* panel, int openerOrder) {
    const Entry* entry = _loadedPanelDictionary.Find(id);
    auto* base = dynamic_cast<UIBasePanel*>(panel);
    // A negative base order means the panel is not to be moved; it is left alone, as is one
    // without a canvas.
    if (entry == nullptr || entry->sortingOrder < 0 || base == nullptr || base->pCanvas() == nullptr) return;
    const int own = entry->sortingOrder;
    constexpr int overlayLayer = static_cast<int>(PanelLayer::Overlay);
    // The curtain and the reward fly-in keep their place above every panel.
    const int above = own >= overlayLayer ? own : std::min(openerOrder + 1, overlayLayer - 1);
    // Without an opener the order passed in is -1, which makes the candidate 0, so the base wins.
    base->pCanvas()->SetSortingOrder(std::max(own, above));
}

// Closes the open popups together and waits for the slowest. The id returned is the first open
// popup in the registry's order, not the latest opened, and it may be the given panel, which is
// counted but not closed.
engine::Task<std::string> UIService::CloseAllPopupAsync(IPanel* panel) {
    std::string first;
    std::vector<engine::Task<>> closes;
    for (const auto& [id, entry] : _loadedPanelDictionary) {
        IPanel* open = FindPanel(id);
        if (open == nullptr || !open->pIsOpen() || !open->pIsPopup()) continue;
        if (first.empty()) first = id;
        if (open != panel) closes.push_back(open->CloseAsync(false));
    }
    engine::Task<> all = engine::WhenAll(std::move(closes));
    co_await all;
    co_return first;
}

// ---- Closes ----

engine::Task<> UIService::CloseAsync(const std::string& id) {
    IPanel* panel = FindPanel(id);
    if (panel == nullptr) {
        QLogger::Log("[UIService] No panel " + id + " is loaded; nothing closes");
        co_return;
    }
    const bool popup = panel->pIsPopup();
    std::string next;
    std::shared_ptr<PanelArgs> nextArgs;
    // Only the newest entry of the trail is removed, and before the next popup is chosen;
    // otherwise the closing popup would bring itself back.
    if (!_historyPopups.empty() && _historyPopups.back() == id && popup) _historyPopups.pop_back();
    // The trail goes before the queue. If the trail is empty and the queue holds [B, C], closing A
    // takes B and leaves [C].
    if (!_historyPopups.empty() && popup) {
        next = _historyPopups.back();
    } else if (!_queuePopups.empty() && popup) {
        next = _queuePopups.front();
        _queuePopups.erase(_queuePopups.begin());
    } else {
        // Reached when no popup is to follow, and also when the closing panel is not a popup.
        ClearPopups();
    }
    // The next popup shows with the args it already holds; without them nothing follows. They also
    // decide about the shadow: if the next popup wants it, it stays up between the two.
    if (!next.empty())
        if (IPanel* nextPanel = FindPanel(next)) nextArgs = nextPanel->pArgs();
    engine::Task<> closing = panel->CloseAsync(false);
    // The closing panel no longer counts, even while it waits for its own show to end.
    if ((!nextArgs || !nextArgs->enableShadow) && !IsAnyPopupOpenExcept(panel)) HideShadow();
    co_await closing;
    if (next.empty() || !nextArgs) co_return;
    // Shown directly on the panel and not through this service's ShowAsync, which would apply the
    // mode again and add the id to the trail a second time.
    if (IPanel* nextPanel = FindPanel(next)) {
        engine::Task<> showing = nextPanel->ShowAsync(nextArgs);
        co_await showing;
    }
}

void UIService::Close(const std::string& id) { CloseAsync(id).Forget(); }

engine::Task<> UIService::ClosePanelAsync(const std::string& id) {
    engine::Task<> closing = CloseAsync(id);
    co_await closing;
}

void UIService::ClosePanel(const std::string& id) { ClosePanelAsync(id).Forget(); }

// ---- The shadow ----

void UIService::ShowShadow(float alpha) {
    engine::CanvasGroup* group = _shadowCanvasGroup.Get();
    if (group == nullptr) {
        QLogger::LogError("[UIService] The shadow is not loaded yet; the popup opens without it");
        return;
    }
    // shadowHiding_ tells the direction of the last fade and IsActive whether it still runs; only
    // both together give the state. A shadow that is already up keeps its alpha even when another
    // value is asked for.
    const bool fadingOut = shadowHiding_ && shadowFade_.IsActive();
    const bool fadingIn = !shadowHiding_ && shadowFade_.IsActive();
    // Visible or on its way: nothing to do. A fade-out is turned back.
    if ((group->Alpha() > 0.0f || fadingIn) && !fadingOut) return;
    shadowFade_.Kill();
    shadowHiding_ = false;
    // Taps are caught from the start of the fade, not only once the shadow is fully visible.
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    shadowFade_ = engine::Tweens::Fade(group, alpha, ShadowFade);
}

void UIService::HideShadow() {
    engine::CanvasGroup* group = _shadowCanvasGroup.Get();
    if (group == nullptr) return;
    const bool fadingIn = !shadowHiding_ && shadowFade_.IsActive();
    if (shadowHiding_ && shadowFade_.IsActive()) return;
    // Right after ShowShadow the alpha can still be zero although a fade-in runs. Without the
    // second test that fade would go on and leave a shadow behind.
    if (std::fabs(group->Alpha()) <= 1e-6f && !fadingIn) return;
    shadowFade_.Kill();
    shadowHiding_ = true;
    // The group may be destroyed before the fade ends, so the callback holds a ref and tests it.
    engine::Ref<engine::CanvasGroup> ref(group);
    // The shadow goes on catching taps while it fades and lets them through only when it is gone.
    shadowFade_ = engine::Tweens::Fade(group, 0.0f, ShadowFade).OnComplete([ref] {
        if (!ref) return;
        ref->SetInteractable(false);
        ref->SetBlocksRaycasts(false);
    });
}

// ---- Panel lists ----

const std::vector<Datum>* UIService::GetPanelDataBySceneName(const std::string& sceneName) const {
    // The lists are tied to fixed scene names, and "Bootstrap" uses the one called Loading.
    // Another name gives null, which callers take as no list. The Global list is not reached here;
    // LoadAdditional loads it.
    if (sceneName == "Bootstrap") return &_uiPrefabDefinitions.Loading;
    if (sceneName == "Home") return &_uiPrefabDefinitions.Home;
    if (sceneName == "Game") return &_uiPrefabDefinitions.Game;
    return nullptr;
}

engine::Task<> UIService::LoadPanelsAsync(std::string sceneName, engine::CancellationToken token) {
    // Done before the list is looked up, so a scene without panels also starts with no trail and
    // no queue.
    ClearPopups();
    const std::vector<Datum>* list = GetPanelDataBySceneName(sceneName);
    if (list == nullptr) co_return;
    engine::Task<> loading = LoadPanelsAsync(*list, token);
    co_await loading;
}

// Loads the list one panel at a time. Both parameters are copies, since the coroutine runs across
// many frames and must not depend on the caller's objects.
engine::Task<> UIService::LoadPanelsAsync(std::vector<Datum> panelData, engine::CancellationToken token) {
    for (const Datum& datum : panelData) {
        if (token.IsCancellationRequested()) co_return;
        // An entry under the id is enough to skip it, so a panel has to be unregistered before its
        // list can load it again.
        if (_loadedPanelDictionary.Contains(datum.Id())) continue;
        engine::Task<const engine::Template*> loadingTemplate = datum.PrefabReference.LoadAsync();
        const engine::Template* source = co_await loadingTemplate;
        engine::GameObject* copy = nullptr;
        // If Instantiate throws, no copy is returned, yet a child may have been added already.
        // With 4 children before and 5 in the handler, the last one is the leftover to destroy.
        const size_t before = _container ? _container->Children().size() : 0;
        try {
            if (source == nullptr)
                throw engine::Exception("no template at '" + datum.PrefabReference.ResourcePath + "'");
            copy = engine::Instantiate(*source, _container);
            auto* panel = copy->GetComponent<UIBasePanel>();
            if (panel == nullptr) throw engine::Exception("the template has no panel");
            ResetPose(copy->transform());
            copy->SetName(ObjectName(datum.Layer, source->Name()));
            // Init runs before the panel is registered, so FindPanel cannot hand out one that is
            // not wired yet, and a failing Init leaves no entry.
            panel->Init(datum.Id());
            panel->RegisterCancellation(token);
            if (auto* canvas = panel->pCanvas()) canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
            RegisterRelativePanel(datum.Id(), panel);
            SetBaseSortingOrder(datum.Id(), panel->pCanvas(), datum.LayerOrder());
        } catch (const std::exception& e) {
            // One broken template must not stop the list, nor leave the player behind the curtain.
            QLogger::LogError("[UIService] Panel " + datum.Id() + " skipped: " + e.what());
            // Also what a template that threw half way left behind.
            if (copy == nullptr && _container != nullptr && _container->Children().size() > before)
                copy = _container->Children().back().get();
            if (copy != nullptr) engine::Object::Destroy(copy);
            continue;
        }
        // One panel a frame spreads the cost of a long list. A skipped template does not use up a
        // frame.
        engine::Task<> frame = engine::ToTask(engine::NextFrame(engine::LoopTiming::Frame, token));
        co_await frame;
    }
}

engine::Task<> UIService::UnloadPanelsAsync(std::string sceneName, engine::CancellationToken token) {
    // A scene without a list still has its attached panels unloaded below.
    if (const std::vector<Datum>* list = GetPanelDataBySceneName(sceneName)) {
        engine::Task<> unloading = UnloadPanelsAsync(*list, token);
        co_await unloading;
    }
    UnloadAttachedScenePanels(sceneName);
    ClearPopups();
}

// An open panel is told to close but not waited for, as its object goes right after. A relative
// panel with a manager does not own its object, so the manager's is destroyed, along with whatever
// else lives under it.
void UIService::DestroyPanelObject(IPanel* panel) {
    if (panel->pIsOpen()) panel->CloseAsync(true).Forget();
    IPanel* owner = panel;
    if (auto* relative = dynamic_cast<IRelativePanel*>(panel); relative && relative->pManagerPanel())
        owner = relative->pManagerPanel();
    if (engine::GameObject* object = owner->pSceneObject()) engine::Object::Destroy(object);
}

engine::Task<> UIService::UnloadPanelsAsync(std::vector<Datum> panelData, engine::CancellationToken token) {
    for (const Datum& datum : panelData) {
        if (!_loadedPanelDictionary.Contains(datum.Id())) continue;
        IPanel* panel = FindPanel(datum.Id());
        if (panel != nullptr) DestroyPanelObject(panel);
        Unregister(datum.Id());
        // The object was gone already: dropping the entry was the whole work, and no frame is
        // spent on it.
        if (panel == nullptr) continue;
        engine::Task<> frame = engine::ToTask(engine::NextFrame(engine::LoopTiming::Frame, token));
        co_await frame;
    }
}

void UIService::UnloadAttachedScenePanels(const std::string& sceneName) {
    // Ids are gathered first and the panels looked up again in the second loop. Destroying one may
    // take a manager's whole object with it, and pointers kept from the first loop would then be
    // stale.
    std::vector<std::string> noted;
    for (IPanel* panel : LoadedPanels()) {
        auto* attached = dynamic_cast<IAttachedScenePanel*>(panel);
        if (attached == nullptr || attached->pAttachedSceneId() != sceneName) continue;
        noted.push_back(panel->pId());
        engine::GameObject* object = panel->pSceneObject();
        QLogger::Log("Unload: " + (object ? object->Name() : std::string()));
    }
    for (const std::string& id : noted) {
        // A panel that throws is logged and the remaining ones are still unloaded.
        try {
            if (IPanel* panel = FindPanel(id)) DestroyPanelObject(panel);
            Unregister(id);
        } catch (const std::exception& e) {
            QLogger::LogError(std::string("UnloadAttachedScenePanels ") + e.what() + " ");
        }
    }
}

void UIService::LoadAdditional() {
    // Runs once; a second call would add another shadow to the container.
    if (_alreadyLoadedAdditional) return;
    if (engine::GameObject* shadow = CopyOf(ShadowPath, _container)) {
        if (auto* canvas = shadow->GetComponent<engine::Canvas>()) {
            canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
            canvas->SetWorldCamera(nullptr);
            canvas->SetSortingOrder(ShadowSortingOrder);
        }
        // ShowShadow and HideShadow work on the group of the descendant named "Container", not on
        // the root.
        if (auto* group = Kestro::Extensions::TransformExtensions::FindDeep<engine::CanvasGroup>(shadow->transform(),
                                                                                                 "Container")) {
            // Starts unseen and lets taps through, the same state in which HideShadow leaves it.
            group->SetAlpha(0.0f);
            group->SetInteractable(false);
            group->SetBlocksRaycasts(false);
            _shadowCanvasGroup = group;
        }
    }
    // Also set when the shadow template was missing, so it is not tried again.
    _alreadyLoadedAdditional = true;
    // Not waited for: the method returns while the global panels are still loading, and showing
    // one before its turn only logs that it is not loaded.
    LoadPanelsAsync(_uiPrefabDefinitions.Global, DestroyToken()).Forget();
}

// Takes a panel the caller has already created through the same steps as a listed one.
void UIService::RegisterLazyPanel(const std::string& id, UIBasePanel* panel, PanelLayer layer, int layerOrder) {
    if (panel == nullptr) {
        QLogger::Log("[UIService] No panel given for " + id + "; nothing is registered");
        return;
    }
    // The first panel under an id stays, whereas RegisterRelativePanel replaces it. The refused
    // panel is neither changed nor destroyed, so it remains the caller's to deal with.
    if (_loadedPanelDictionary.Contains(id)) {
        QLogger::Log("[UIService] " + id + " is registered already; it keeps its panel");
        return;
    }
    ResetPose(panel->transform());
    panel->gameObject()->SetName(ObjectName(layer, panel->gameObject()->Name()));
    panel->Init(id);
    panel->RegisterCancellation(DestroyToken());
    if (auto* canvas = panel->pCanvas()) canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    // Registered before the order is set, because the base order is stored in the entry.
    RegisterRelativePanel(id, panel);
    SetBaseSortingOrder(id, panel->pCanvas(), layerOrder);
}

}  // namespace Kestro::UI
