#pragma once
// Turns the engine's focus and pause notices into callbacks for one registered target.
#include "framework/core/Callbacks.h"
#include "framework/services/container/IService.h"
#include "platform/core/Object.h"

namespace Kestro::Services {

class AppFocusService final : public engine::Behaviour, public IService {
public:
    void RegisterCallbacks(SimpleBoolCallback onFocus, SimpleBoolCallback onPause) {
        onFocus_ = std::move(onFocus);
        onPause_ = std::move(onPause);
    }
    void OnApplicationFocus(bool focused) override {
        if (onFocus_) onFocus_(focused);
    }
    void OnApplicationPause(bool paused) override {
        if (onPause_) onPause_(paused);
    }

private:
    SimpleBoolCallback onFocus_;
    SimpleBoolCallback onPause_;
};

}  // namespace Kestro::Services
