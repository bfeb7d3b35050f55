#pragma once
// A snapshot of the engine clock that services read instead of asking the engine. Seconds
// throughout; the class that fills it writes the fields.
#include "framework/services/time/ITimeService.h"

namespace Kestro::Services {

class TimeService : public ITimeService {
public:
    // The engine's time scale when the service loaded.
    float TimeScale() const { return timeScale_; }
    // Scaled time since start; the fixed-step time during a fixed step.
    float Time() const { return time_; }

    // As of the start of the current frame (or fixed step); 0 until the filling service has loaded.
    float UnscaledTime() const override { return unscaledTime_; }
    virtual float FixedTime() const { return fixedTime_; }
    virtual float DeltaTime() const { return deltaTime_; }
    virtual float DeltaTimeSmooth() const { return deltaTimeSmooth_; }
    virtual float FixedDeltaTime() const { return fixedDeltaTime_; }
    virtual float UnscaledFixedTime() const { return unscaledFixedTime_; }
    virtual float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    virtual float UnscaledDeltaTimeSmooth() const { return unscaledDeltaTimeSmooth_; }
    virtual float UnscaledFixedDeltaTime() const { return unscaledFixedDeltaTime_; }
    virtual int FrameCount() const { return frameCount_; }

protected:
    float timeScale_ = 1.0f;
    float time_ = 0.0f;
    float fixedTime_ = 0.0f;
    float deltaTime_ = 0.0f;
    float deltaTimeSmooth_ = 0.0f;
    float fixedDeltaTime_ = 0.0f;
    float unscaledTime_ = 0.0f;
    float unscaledFixedTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float unscaledDeltaTimeSmooth_ = 0.0f;
    float unscaledFixedDeltaTime_ = 0.0f;
    int frameCount_ = 0;
};

}  // namespace Kestro::Services
