#include "framework/core/Core.h"

#include "framework/audio/AudioService.h"
#include "framework/effects/EffectService.h"
#include "framework/neighbours/PanelIds.h"
#include "framework/performance/PerformanceService.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/cache/CacheService.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "framework/services/time/ITimeService.h"

using Kestro::Services::ServiceContainer;
namespace S = Kestro::Services;
namespace UI = Kestro::UI;

namespace {
// SetController and Controller must use the same key, or the controller stored is not the one
// read.
const std::string ControllerId = "BaseController";

// The registered service, else the null one that stands in for it (stateless, shared by the run).
template <class T, class Null, class Answer = T>
Answer& FoundOrNull() {
    // Looked up on each call and not remembered, so a service registered later takes over from the
    // null one at once. Answer is the type both references convert to, needed when Null does not
    // derive from T.
    if (T* found = ServiceContainer::Find<T>()) return *found;
    static Null none;
    return none;
}
}  // namespace

S::IEventBusService& Core::Event() { return ServiceContainer::Get<S::IEventBusService>(); }
S::ICacheService& Core::Cache() { return ServiceContainer::Get<S::ICacheService>(); }
S::ITimeService& Core::Time() { return ServiceContainer::Get<S::ITimeService>(); }
// Both pools are handed out as IPrefabPoolService, so each is looked up by its own class; the
// interface alone would not tell them apart.
S::IPrefabPoolService& Core::GlobalPool() { return ServiceContainer::Get<S::GlobalPrefabPoolService>(); }
S::IPrefabPoolService& Core::ScenePool() {
    return FoundOrNull<S::ScenePrefabPoolService, S::NullPrefabPoolService, S::IPrefabPoolService>();
}
S::PerformanceService& Core::Performance() { return ServiceContainer::Get<S::PerformanceService>(); }
S::IAdService& Core::Ads() { return FoundOrNull<S::IAdService, S::NullAdService>(); }
S::IAnalyticService& Core::Analytic() { return FoundOrNull<S::IAnalyticService, S::NullAnalyticService>(); }
Kestro::Audio::IAudioService& Core::Audio() {
    return FoundOrNull<Kestro::Audio::AudioService, Kestro::Audio::NullAudioService, Kestro::Audio::IAudioService>();
}
S::IGameStateService& Core::State() { return ServiceContainer::Get<S::IGameStateService>(); }
UI::IUIService& Core::UI() { return FoundOrNull<UI::IUIService, UI::NullUIService>(); }
S::DefinitionService& Core::Definition() { return ServiceContainer::Get<S::DefinitionService>(); }
S::EffectService& Core::Fx() { return ServiceContainer::Get<S::EffectService>(); }

void Core::Loading() { State().ChangeState(S::GameState::LOADING); }
void Core::Home() { State().ChangeState(S::GameState::HOME); }
void Core::Game() { State().ChangeState(S::GameState::GAME); }
void Core::Play() { State().ChangeState(S::GameState::PLAYING); }
void Core::Win() { State().ChangeState(S::GameState::WIN); }
void Core::Replay() { State().ChangeState(S::GameState::REPLAY); }
void Core::Next() { State().ChangeState(S::GameState::NEXT); }

void Core::SetController(BaseController* controller) {
    // Stored as a Ref, not a bare pointer, so that a destroyed controller can be noticed on
    // reading. Controller must ask the cache for this same type.
    Cache().Set<engine::Ref<BaseController>>(engine::Ref<BaseController>(controller), ControllerId, true);
}

BaseController* Core::Controller() {
    // A controller whose scene is gone reads as none.
    return Cache().Get<engine::Ref<BaseController>>(ControllerId).Get();
}

const Kestro::Definition::BaseDefinitionData<>* Core::GetRewardDefinition(const RewardData& rewardData) {
    return Definition().GetRewardDefinition(rewardData);
}

void Core::ShowPanel(const std::string& panelKey, std::shared_ptr<UI::PanelArgs> args) {
    UI().ShowPanel(panelKey, std::move(args));
}
void Core::ClosePanel(const std::string& panelKey) { UI().ClosePanel(panelKey); }
void Core::ShowPopup(const std::string& popupKey, std::shared_ptr<UI::PanelArgs> args) {
    UI().ShowPopup(popupKey, std::move(args));
}
void Core::ShowPopupAppend(const std::string& popupKey) {
    auto args = UI::PanelArgs::Popup();
    args->WithMode(UI::ShowMode::APPEND);
    UI().ShowPopup(popupKey, args);
}
void Core::ShowPopupHistory(const std::string& popupKey) {
    auto args = UI::PanelArgs::Popup();
    args->WithMode(UI::ShowMode::HISTORY);
    UI().ShowPopup(popupKey, args);
}
void Core::ShowMessage(const std::string& title, const std::string& message, UI::ShowMode mode) {
    auto args = UI::PanelArgs::Popup();
    // The texts travel as named data, so the popup has to read them under these same two names.
    args->WithMode(mode).AddData("message", message).AddData("title", title);
    UI().ShowPopup(UI::PanelIds::PopupMessage, args);
}
void Core::ShowNoAdsAvailable() {
    ShowMessage("No Ads Available", "We were unable to find any ads to show! Please try again shortly.",
                UI::ShowMode::HISTORY);
}
engine::Task<> Core::ShowTransitionAsync() { co_await UI().ShowPanelAsync(UI::PanelIds::Transition, nullptr); }
engine::Task<> Core::CloseTransitionAsync() { co_await UI().CloseAsync(UI::PanelIds::Transition); }
