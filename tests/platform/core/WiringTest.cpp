/*
 * Checks that a missing wired part ends the process with a message naming owner and part.
 */
#include "platform/core/Wiring.h"

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "support/World.h"

using namespace engine;

namespace {
class Lamp : public Behaviour {
public:
    Transform* bulb = nullptr;
    void Setup() { RequireWired(this, bulb, "bulb"); }
};

using WiringDeathTest = testing_support::WorldTest;
}  // namespace

TEST_F(WiringDeathTest, AMissingPartStopsTheGameNamingThePartAndTheObject) {
    // This style runs the dying statement in a freshly started process, not a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* lamp = GameObject::Create("Porch")->AddComponent<Lamp>();
    EXPECT_DEATH(lamp->Setup(), "Lamp on 'Porch': wired part 'bulb' is missing");
    // Only the child process died, so the lamp is still usable here.
    lamp->bulb = lamp->transform();
    lamp->Setup();
    EXPECT_DEATH(RequireWired("GameFlowService", static_cast<int*>(nullptr), "m_Curtain"),
                 "GameFlowService: wired part 'm_Curtain' is missing");
}
