#pragma once
// A headless engine whose frames fire the time events on the event bus (TimePreUpdateEvent,
// then TimeUpdateEvent, before the scripts' update) and step the tweens after the late update,
// standing in for the engine bridge and the tween runner's place in the loop.
#include "framework/services/container/ServiceCache.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/loop/PlayerLoop.h"
#include "platform/loop/Time.h"
#include "platform/tween/Tween.h"
#include "support/EngineWorld.h"

namespace testing_support {

struct TestTimeEventsStep {};

inline void InstallFrameEvents() {
    engine::LoopStep root = engine::PlayerLoop::Current();
    engine::LoopStep* before = engine::PlayerLoop::FindPhase<engine::Loop::BeforeFrame>(root);
    engine::PlayerLoop::InsertAt(*before, 0, engine::LoopStep::Of<TestTimeEventsStep>([] {
        auto& bus = Kestro::Services::ServiceCache::EventBus();
        bus.Fire(Kestro::TimeHandler::TimePreUpdateEvent{engine::Time::DeltaTime()});
        bus.Fire(Kestro::TimeHandler::TimeUpdateEvent{engine::Time::DeltaTime()});
    }));
    engine::PlayerLoop::SetCurrent(std::move(root));
}

template <class Base>
class FrameEventsFixture : public HeadlessFixture<Base> {
protected:
    void SetUp() override {
        HeadlessFixture<Base>::SetUp();
        InstallFrameEvents();
    }
};

}  // namespace testing_support
