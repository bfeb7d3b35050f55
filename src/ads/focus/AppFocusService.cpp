/*
 * Keeps one pending notice with a deadline, set by a focus loss or by the SDK's foreground notice,
 * and delivers it from Update. A newer notice replaces the pending one and restarts the wait, so
 * the last one decides the flag the callback gets. Pause notices skip the wait. The pending state
 * has no lock, so notices from other threads are posted to the main thread first.
 */
#include "ads/focus/AppFocusService.h"

#include "platform/async/MainThreadQueue.h"
#include "platform/loop/Time.h"

namespace Kestro::Services {

// The constructing thread is taken as the main thread, so the component must be created there.
AppFocusService::AppFocusService() : mainThread_(std::this_thread::get_id()) {}

void AppFocusService::Start() {
    engine::Ref<AppFocusService> self(this);
    const std::thread::id mainThread = mainThread_;
    appStateSubscription_ = engine::sdk::AppStateNotifier::Subscribe([self, mainThread](engine::sdk::AppState state) {
        // Compares with a copied id, so the component is not read from a foreign thread.
        if (std::this_thread::get_id() == mainThread) {
            if (self) self->OnAppStateChanged(state);
            return;
        }
        // Nothing of the game is touched from the SDK's thread.
        engine::MainThreadQueue::Post([self, state] {
            if (self) self->OnAppStateChanged(state);
        });
    });
}

void AppFocusService::OnDestroy() {
    if (appStateSubscription_ != 0) engine::sdk::AppStateNotifier::Unsubscribe(appStateSubscription_);
    // Zero means not subscribed, so a second call does nothing.
    appStateSubscription_ = 0;
}

void AppFocusService::SetPending(ProcessTask task) {
    _stateProcessing = task;
    // A deadline, not a duration: a notice at 10.0 s is delivered by the first Update at or after
    // 10.35 s.
    _elapsedTime = engine::Time::ScaledTime() + BREAK_TIME;
}

void AppFocusService::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SetPending(ProcessTask::APP_FOCUS);
}

void AppFocusService::OnAppStateChanged(engine::sdk::AppState state) {
    if (std::this_thread::get_id() != mainThread_) {
        engine::Ref<AppFocusService> self(this);
        engine::MainThreadQueue::Post([self, state] {
            if (self) self->OnAppStateChanged(state);
        });
        return;
    }
    if (state == engine::sdk::AppState::Foreground) SetPending(ProcessTask::APP_STATE);
}

void AppFocusService::Update() {
    if (_stateProcessing == ProcessTask::NONE || engine::Time::ScaledTime() < _elapsedTime) return;
    _canShowAds = _stateProcessing == ProcessTask::APP_STATE;
    // Cleared before the callback, so a notice raised inside it stays pending.
    _stateProcessing = ProcessTask::NONE;
    if (_appFocusCallback) _appFocusCallback(_canShowAds);
}

void AppFocusService::OnApplicationPause(bool paused) {
    _hasPaused = paused;
    if (_appPauseCallback) _appPauseCallback(_hasPaused);
}

}  // namespace Kestro::Services
