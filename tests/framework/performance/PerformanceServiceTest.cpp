/*
 * Runs the performance service against a made-up machine and a stepped clock, and reads its
 * effects from DisplaySettings. Registering the service picks a tier and sets resolution, samples
 * and frame rate; after that a low memory event or passing frames change the target rate. The time
 * tests depend on frames being stepped, since waits end and rates are raised only as frames run.
 * The last two tests cover the frame rate text and the two overlays that show it.
 */
#include "framework/performance/PerformanceService.h"

#include <gtest/gtest.h>

#include "framework/core/CoreServices.h"
#include "framework/performance/ShowFPS.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/device/DisplaySettings.h"
#include "platform/device/SystemInfo.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Screen.h"
#include "support/FrameEventsWorld.h"
#include "support/ServiceWorld.h"

using namespace Kestro::Services;
using engine::DisplaySettings;
using Level = PerformanceService::DevicePerformanceLevel;

namespace {
class PerformanceServiceTest : public testing_support::FrameEventsFixture<testing_support::ServiceTest> {
protected:
    // The machine and the screen must be set before the service is registered, because the tier
    // and the resolution are already decided when RegisterService returns.
    PerformanceService& Start(int memoryMb, int processors) {
        engine::SystemInfoValues device = engine::SystemInfo::Machine();
        device.systemMemorySize = memoryMb;
        device.processorCount = processors;
        engine::SystemInfo::Override(device);
        engine::Screen::SetSize(1080, 2400);
        return ServiceContainer::RegisterService<PerformanceService>();
    }
    // Goes through the event bus, so the service's own subscription is tested along with its
    // reaction.
    static void LowMemory() { ServiceCache::EventBus().Fire(EngineAppLowMemoryEvent{}); }
    // Frames until real time since start reads the given seconds.
    void RunUntil(double seconds) {
        while (engine::Time::RealtimeSinceStartup() < seconds - 1e-9) StepFrame();
    }
};
}  // namespace

TEST_F(PerformanceServiceTest, TheTierComesFromMemoryAndCoresAndSetsWidthAndSamples) {
    struct Case {
        int memory, cores;
        Level level;
        int width, height, samples;
    };
    // LOW needs both at most 4000 MB and at most 8 cores; 4001 MB or a ninth core alone gives
    // MEDIUM. A LOW device is narrowed to 720, and the height follows the screen's shape: 2400 *
    // 720 / 1080 = 1600.
    for (const Case& c : {Case{4000, 8, Level::LOW, 720, 1600, 0}, Case{4001, 8, Level::MEDIUM, 1080, 2400, 2},
                          Case{4000, 9, Level::MEDIUM, 1080, 2400, 2}, Case{2048, 4, Level::LOW, 720, 1600, 0}}) {
        // The service of the previous case must go before the next one can read the new machine.
        // The console is cleared as well, since each case expects exactly one message.
        ServiceContainer::Dispose();
        console->Clear();
        PerformanceService& service = Start(c.memory, c.cores);
        EXPECT_EQ(service.PerformanceLevel(), c.level) << c.memory << "/" << c.cores;
        EXPECT_EQ(service.GetWidthResolution(), c.width);
        EXPECT_EQ(DisplaySettings::ResolutionWidth(), c.width);
        EXPECT_EQ(DisplaySettings::ResolutionHeight(), c.height);
        EXPECT_TRUE(DisplaySettings::FullScreen());
        EXPECT_EQ(DisplaySettings::MsaaSampleCount(), c.samples);
        EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Log),
                  std::vector<std::string>{std::string("Device Performance Level: ") + ToString(c.level)});
    }
    // Read after the loop, so these values are those of the last case, a LOW device: a low tier
    // does not lower the target of 90.
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 90);
    EXPECT_EQ(DisplaySettings::VSyncCount(), 0);
    EXPECT_EQ(DisplaySettings::SleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(&Kestro::CoreAccess::Performance(), &ServiceContainer::Get<PerformanceService>());
}

TEST_F(PerformanceServiceTest, TheFrameRateIsKeptAt60OrMoreOutsideLowMemory) {
    Start(8000, 8);
    StepFrames(60);
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 90);  // only ever raised to 60
    // 24 lies under the floor of 60, so a later frame has to lift it, whereas the 90 above was
    // left alone.
    DisplaySettings::SetTargetFrameRate(24);
    RunUntil(2.5);
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 60);
}

TEST_F(PerformanceServiceTest, ALowMemoryWarningRunsAt30For10SecondsAndANewOneStartsTheWaitAgain) {
    PerformanceService& service = Start(8000, 8);
    LowMemory();
    // No frame has run since the event, so the lower rate, the flag, the unload request and the
    // message all come from the event handler itself.
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 30);
    EXPECT_TRUE(service.IsLowMemory());
    EXPECT_EQ(engine::Resources::UnloadUnusedAssetsRequests(), 1);
    EXPECT_TRUE(console->Contains("Low Memory event fired!"));
    RunUntil(4.0);
    // The second warning at 4 s moves the end of the wait from 10 s to 14 s.
    LowMemory();
    bool raisedEarly = false;
    // Each frame is looked at, not just the last, so that a brief rise at 10 s, where the first
    // wait would have ended, is caught too.
    while (engine::Time::RealtimeSinceStartup() < 13.98 - 1e-9) {
        StepFrame();
        raisedEarly = raisedEarly || DisplaySettings::TargetFrameRate() != 30;
    }
    EXPECT_FALSE(raisedEarly);  // the first reduction never reached its end
    EXPECT_TRUE(service.IsLowMemory());
    RunUntil(14.02);
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 60);
    EXPECT_FALSE(service.IsLowMemory());
    RunUntil(20.0);
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 60);  // 90 does not come back
}

TEST_F(PerformanceServiceTest, LowMemoryHoldsForTenSecondsExactlyWhenReadOnItsOwn) {
    PerformanceService& service = Start(8000, 8);
    RunUntil(1.0);
    LowMemory();
    service.Unload();  // the reduction ends at once; the flag alone decides
    RunUntil(11.0);
    // The warning came at 1 s, so at 11 s exactly ten seconds have passed and the mode still
    // holds. One frame more is past the limit.
    EXPECT_TRUE(service.IsLowMemory());
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 30);  // the ended reduction never restored it
    StepFrame();
    EXPECT_FALSE(service.IsLowMemory());
    EXPECT_EQ(DisplaySettings::TargetFrameRate(), 60);  // the frame's check left the mode and raised it
}

TEST_F(PerformanceServiceTest, FrameRateTextsGuardTheFirstFrameAndRefreshEvery60Frames) {
    // A frame time of zero would divide by zero, so it reads as 0 fps. Otherwise the rate is one
    // over the time: 0.04 s gives 40.0 ms and 25 fps.
    EXPECT_EQ(Kestro::Utilities::FpsCounter::Format(0.0f), "0.0 ms (0 fps)");
    EXPECT_EQ(Kestro::Utilities::FpsCounter::Format(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(Kestro::Utilities::FpsCounter::Format(0.04f), "40.0 ms (25 fps)");
    Kestro::Utilities::FpsCounter counter;
    counter.Refresh(0);
    EXPECT_EQ(counter.Text(), "0.0 ms (0 fps)");
    counter.Tick(0.02f);
    // The time is smoothed by a tenth of the difference per tick: from 0 towards 0.02 gives 0.002.
    EXPECT_FLOAT_EQ(counter.DeltaTime(), 0.002f);
    // The text changes only on frames that are multiples of 60. At 59 the old text stays; at 60 it
    // shows 0.002 s as 2.0 ms, which is 500 fps.
    counter.Refresh(59);
    EXPECT_EQ(counter.Text(), "0.0 ms (0 fps)");
    counter.Refresh(60);
    EXPECT_EQ(counter.Text(), "2.0 ms (500 fps)");
}

TEST_F(PerformanceServiceTest, TheOverlaysKeepTheirObjectsAcrossLoadsAndShowGreenLabels) {
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject* placed = engine::GameObject::Create("FPS");
    // Two classes named ShowFPS are tested here. This one is placed by hand, and adding it
    // switches its object off and moves it out of the scene.
    auto* shown = placed->AddComponent<Kestro::Utilities::ShowFPS>();
    EXPECT_EQ(Kestro::Utilities::ShowFPS::Instance(), shown);
    EXPECT_FALSE(placed->ActiveSelf());
    EXPECT_EQ(placed->GetScene(), &engine::SceneManager::DontDestroyOnLoadScene());

    // The other class makes its own object on the first call and returns the same one afterwards.
    auto* made = Tessara::Utilities::ShowFPS::instanceSafe();
    EXPECT_EQ(Tessara::Utilities::ShowFPS::instanceSafe(), made);
    EXPECT_EQ(made->gameObject()->Name(), "[FPS]");
    StepFrames(60);
    made->OnGUI();
    EXPECT_EQ(made->Style().fontSize, 32);
    EXPECT_EQ(made->Style().textColor, engine::Color(0, 1, 0, 1));
    // The height is two hundredths of the screen height, 1920 * 0.02 = 38.4, which is why the
    // screen size is fixed at the top.
    EXPECT_EQ(made->InfoRect(), engine::Rect(0, 40, 1080, 1920 * 0.02f));
    EXPECT_NE(made->Counter().Text().find(" ms ("), std::string::npos);
    EXPECT_EQ(made->InfoText().rfind("graphicsShaderLevel:", 0), 0u);
    EXPECT_NE(made->InfoText().find("processorCount:" + std::to_string(engine::SystemInfo::ProcessorCount()) + "\n"),
              std::string::npos);
    // The handle is taken before Dispose because the component pointer must not be used
    // afterwards, while a handle can still be asked and reads false.
    engine::Ref<engine::GameObject> object = made->gameObject();
    Tessara::Utilities::ShowFPS::Dispose();
    StepFrame();
    EXPECT_FALSE(object);
}
