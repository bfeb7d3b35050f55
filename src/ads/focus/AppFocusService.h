#pragma once
// Turns the engine's focus and pause notices and the ad SDK's foreground notice into one
// debounced focus callback and one immediate pause callback, for a single registered target.
#include <cstdint>
#include <functional>
#include <thread>

#include "framework/services/container/IService.h"
#include "platform/core/Object.h"
#include "platform/sdk/AppStateNotifier.h"

namespace Kestro::Services {

class AppFocusService final : public engine::Behaviour, public IService {
public:
    // Seconds of game time between a notice and the focus callback.
    static constexpr float BREAK_TIME = 0.35f;

    enum class ProcessTask : std::uint8_t { NONE = 0, APP_FOCUS = 1, APP_STATE = 2 };

    AppFocusService();

    // Makes this the only focus registration; the callback gets canShowAds: true when the
    // application came back from the background, false when it only lost focus.
    template <class T>
    void OnAppFocus(T* target, void (*callback)(T&, bool)) {
        _appFocusCallback = [target, callback](bool canShowAds) { callback(*target, canShowAds); };
    }
    // Makes this the only pause registration; the callback gets hasPaused at once.
    template <class T>
    void OnAppPaused(T* target, void (*callback)(T&, bool)) {
        _appPauseCallback = [target, callback](bool hasPaused) { callback(*target, hasPaused); };
    }

    // The ad SDK's app-state notice; from another thread it is carried over to the main thread.
    void OnAppStateChanged(engine::sdk::AppState state);

    ProcessTask Pending() const { return _stateProcessing; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void SetPending(ProcessTask task);

    ProcessTask _stateProcessing = ProcessTask::NONE;
    float _elapsedTime = 0.0f;
    bool _canShowAds = false;
    std::function<void(bool)> _appFocusCallback;
    bool _hasPaused = false;
    std::function<void(bool)> _appPauseCallback;
    std::uint64_t appStateSubscription_ = 0;
    std::thread::id mainThread_;
};

}  // namespace Kestro::Services
