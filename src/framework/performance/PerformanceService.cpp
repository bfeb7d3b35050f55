/*
 * Sets the display up for the device's tier at load, then steers the frame rate while the game
 * runs. Load has to pick the tier before anything else reads it, because both multisampling and
 * render width follow from it. Afterwards two event handlers write the frame rate: the tick raises
 * it to a floor, and a low-memory warning starts a coroutine that lowers it for a while. They
 * share _isLowMemory and the time of the last warning, which is how the tick knows to leave the
 * lowered rate alone.
 */
#include "framework/performance/PerformanceService.h"

#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/device/DisplaySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/loop/Console.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Screen.h"

namespace Kestro::Services {

namespace {
constexpr double LowMemorySeconds = 10.0;

// Cancels the running work and hands back a fresh source (what the task services' RefreshToken does).
std::shared_ptr<engine::CancellationTokenSource> RefreshToken(std::shared_ptr<engine::CancellationTokenSource> source) {
    // Whatever cancelling throws is dropped, so the caller gets a usable source in every case. A
    // null or already cancelled source is passed over.
    try {
        if (source && !source->IsCancellationRequested()) {
            source->Cancel();
            source->Dispose();
        }
    } catch (...) {
    }
    return std::make_shared<engine::CancellationTokenSource>();
}
}  // namespace

const char* ToString(PerformanceService::DevicePerformanceLevel level) {
    return level == PerformanceService::DevicePerformanceLevel::MEDIUM ? "MEDIUM" : "LOW";
}

PerformanceService::PerformanceService()
    : _cancellationTokenSource(std::make_shared<engine::CancellationTokenSource>()) {}

PerformanceService::DevicePerformanceLevel PerformanceService::LevelFor(int systemMemoryMb, int processorCount) {
    // Either limit is enough and both are exclusive: 3000 MB with 12 processors is MEDIUM, while
    // exactly 4000 MB with 8 is LOW.
    return systemMemoryMb > MemoryThresholdMb || processorCount > ProcessorThreshold ? DevicePerformanceLevel::MEDIUM
                                                                                     : DevicePerformanceLevel::LOW;
}

int PerformanceService::GetWidthResolution() const {
    return _performanceLevel == DevicePerformanceLevel::MEDIUM ? 1080 : 720;
}

void PerformanceService::Load() {
    engine::DisplaySettings::SetTargetFrameRate(90);
    engine::DisplaySettings::SetVSyncCount(0);
    engine::DisplaySettings::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

    _performanceLevel = LevelFor(engine::SystemInfo::SystemMemorySize(), engine::SystemInfo::ProcessorCount());
    engine::Console::Log(std::string("Device Performance Level: ") + ToString(_performanceLevel));
    engine::DisplaySettings::SetMsaaSampleCount(_performanceLevel == DevicePerformanceLevel::MEDIUM ? 2 : 0);
    ApplyResolution();

    _isLowMemory = false;
    IServiceEventBusExtensions::EventSubscribe<EngineAppLowMemoryEvent>(
        this, EventAction<EngineAppLowMemoryEvent>::Bind<&PerformanceService::OnLowMemory>(this));
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimeUpdateEvent>(
        this, EventAction<TimeHandler::TimeUpdateEvent>::Bind<&PerformanceService::OnUpdate>(this));
}

void PerformanceService::Unload() {
    // A second Unload finds the source disposed and does nothing.
    if (_cancellationTokenSource && !_cancellationTokenSource->IsDisposed()) {
        _cancellationTokenSource->Cancel();
        _cancellationTokenSource->Dispose();
    }
}

void PerformanceService::ApplyResolution() const {
    const int width = GetWidthResolution();
    const int screenWidth = engine::Screen::Width();
    // A screen without width has no aspect to keep.
    if (screenWidth <= 0) return;
    // Keeps the screen's aspect: 1440 x 3200 at width 720 gives 720 / 1440 * 3200 = 1600. The
    // casts come before the division because in integers 720 / 1440 would be 0.
    const float height =
        static_cast<float>(width) / static_cast<float>(screenWidth) * static_cast<float>(engine::Screen::Height());
    engine::DisplaySettings::SetResolution(width, static_cast<int>(height), true);
}

bool PerformanceService::IsLowMemory() {
    if (!_isLowMemory) return false;
    // The age is checked here as well, so the answer expires by the clock even if the coroutine
    // has not cleared the flag yet. At exactly 10 seconds it still reads true.
    if (engine::Time::RealtimeSinceStartup() - _lastLowMemoryDetectedTime > LowMemorySeconds) {
        _isLowMemory = false;
        return false;
    }
    return true;
}

void PerformanceService::OnUpdate(TimeHandler::TimeUpdateEvent) {
    const double now = engine::Time::RealtimeSinceStartup();
    if (now - _lastCheckedTargetFrameRateTime < 1.0) return;
    // Returning here leaves the check time unstamped, so during a reduction this runs on every
    // tick and the floor applies again on the first tick after the flag clears.
    if (_isLowMemory) {
        if (now - _lastLowMemoryDetectedTime > LowMemorySeconds) {
            _isLowMemory = false;
        } else {
            return;
        }
    }
    // A floor, not a target: the 90 set by Load stays, a leftover 30 becomes 60.
    if (engine::DisplaySettings::TargetFrameRate() < 60) engine::DisplaySettings::SetTargetFrameRate(60);
    _lastCheckedTargetFrameRateTime = now;
}

void PerformanceService::OnLowMemory(EngineAppLowMemoryEvent) {
    QLogger::Log("Low Memory event fired!");
    // Replacing the source ends the earlier wait, so its restore cannot cut a newer reduction
    // short: warnings at 0 and 6 seconds hold until 16.
    _cancellationTokenSource = RefreshToken(_cancellationTokenSource);
    ReducePerformanceAsync(_cancellationTokenSource->Token()).Forget();
}

engine::Task<> PerformanceService::ReducePerformanceAsync(engine::CancellationToken token) {
    // Flag and time are set ahead of the 30; without them the next tick check would lift the rate
    // back to 60.
    _isLowMemory = true;
    _lastLowMemoryDetectedTime = engine::Time::RealtimeSinceStartup();
    engine::DisplaySettings::SetTargetFrameRate(30);
    // Nothing waits for the unload: it is asked for and done at once.
    engine::Resources::UnloadUnusedAssets();
    ApplyResolution();
    co_await engine::Delay(static_cast<float>(LowMemorySeconds), engine::DelayType::Realtime, engine::LoopTiming::Frame,
                           token);
    engine::DisplaySettings::SetTargetFrameRate(60);
    _isLowMemory = false;
    ApplyResolution();
}

}  // namespace Kestro::Services
