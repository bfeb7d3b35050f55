/*
 * Copies the engine clock into the snapshot fields: once in full on Load, then in part before each
 * frame and each fixed step. Frame updates also feed two bounded histories whose means give the
 * smoothed deltas. A fixed step overwrites the current time and deltas with fixed values until the
 * next frame update restores them.
 */
#include "framework/services/time/EngineTimeService.h"

#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/loop/Time.h"

namespace Kestro::Services {

using engine::Time;

namespace {
void Push(std::vector<float>& history, float sample) {
    // At ten samples the oldest is dropped first, so the vector stays within the capacity reserved
    // in the constructor.
    if (history.size() >= EngineTimeService::HistoryLength) history.erase(history.begin());
    history.push_back(sample);
}
// Needs a non-empty history, as it divides by the size; the caller pushes a sample just before.
float Mean(const std::vector<float>& history) {
    float sum = 0.0f;
    for (float v : history) sum += v;  // single precision, oldest first
    return sum / static_cast<float>(history.size());
}
}  // namespace

EngineTimeService::EngineTimeService() {
    deltaTimeHistory.reserve(HistoryLength);
    unscaledDeltaTimeHistory.reserve(HistoryLength);
}

void EngineTimeService::Load() {
    timeScale_ = Time::TimeScale();
    time_ = Time::ScaledTime();
    fixedTime_ = Time::FixedTime();
    deltaTime_ = deltaTimeSmooth_ = Time::DeltaTime();
    fixedDeltaTime_ = Time::FixedDeltaTime();
    unscaledTime_ = Time::UnscaledTime();
    unscaledFixedTime_ = Time::UnscaledFixedTime();
    unscaledDeltaTime_ = unscaledDeltaTimeSmooth_ = Time::UnscaledDeltaTime();
    unscaledFixedDeltaTime_ = Time::FixedUnscaledDeltaTime();
    frameCount_ = Time::FrameCount();

    // The load-time delta is the first sample: with 0.02 here and 0.04 in the first frame, the
    // smoothed delta becomes 0.03.
    deltaTimeHistory.push_back(deltaTime_);
    unscaledDeltaTimeHistory.push_back(unscaledDeltaTime_);

    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimePreUpdateEvent>(
        this, EventAction<TimeHandler::TimePreUpdateEvent>::Bind<&EngineTimeService::PreUpdate>(this));
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimePreFixedUpdateEvent>(
        this, EventAction<TimeHandler::TimePreFixedUpdateEvent>::Bind<&EngineTimeService::PreFixedUpdate>(this));
}

void EngineTimeService::PreUpdate(TimeHandler::TimePreUpdateEvent) {
    deltaTime_ = Time::DeltaTime();
    unscaledDeltaTime_ = Time::UnscaledDeltaTime();
    time_ = Time::ScaledTime();
    unscaledTime_ = Time::UnscaledTime();
    CalculateSmoothDeltaTime();
    // Counted here from the value read on Load, not read from the engine again.
    ++frameCount_;
}

void EngineTimeService::CalculateSmoothDeltaTime() {
    Push(deltaTimeHistory, deltaTime_);
    Push(unscaledDeltaTimeHistory, unscaledDeltaTime_);
    deltaTimeSmooth_ = Mean(deltaTimeHistory);
    unscaledDeltaTimeSmooth_ = Mean(unscaledDeltaTimeHistory);
}

void EngineTimeService::PreFixedUpdate(TimeHandler::TimePreFixedUpdateEvent) {
    fixedDeltaTime_ = Time::FixedDeltaTime();
    unscaledFixedDeltaTime_ = Time::FixedUnscaledDeltaTime();
    fixedTime_ = Time::FixedTime();
    // Code that runs inside a fixed step and asks for the current time or delta gets the
    // fixed-step values. The histories are not touched, so the next frame's mean contains frame
    // deltas only.
    unscaledTime_ = unscaledFixedTime_ = Time::UnscaledFixedTime();
    deltaTime_ = deltaTimeSmooth_ = fixedDeltaTime_;
    unscaledDeltaTime_ = unscaledDeltaTimeSmooth_ = unscaledFixedDeltaTime_;
    time_ = fixedTime_;
}

}  // namespace Kestro::Services
