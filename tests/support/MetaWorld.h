#pragma once
// The data world on the headless engine with its fake wall clock, for the meta-game services:
// a run's services up to the data service, then the feature services a test asks for, in the
// order start-up registers them.
#include "framework/services/container/ServiceContainer.h"
#include "support/DataWorld.h"
#include "support/EngineWorld.h"

namespace testing_support {

class MetaWorld : public HeadlessFixture<DataWorld> {
protected:
    // 50 frames a second (FrameStep): one second of game time.
    static void RunSeconds(double seconds) { StepFrames(static_cast<int>(seconds * 50 + 0.5)); }
    static void SetClock(engine::DateTime now) { engine::WallClock::SetFixed(now); }
    static void MoveClock(double seconds) { engine::WallClock::Advance(engine::TimeSpan::FromSeconds(seconds)); }

    template <class... Services>
    void StartRun() {
        StartServices();
        (Kestro::Services::ServiceContainer::RegisterService<Services>(), ...);
    }
    // The run ends through the quit path (records saved); the next starts on the same store.
    template <class... Services>
    void Restart() {
        EndRun();
        StartRun<Services...>();
    }
};

}  // namespace testing_support
