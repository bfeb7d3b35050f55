// The UI emitter's fly-in operations: timed emissions, the attractor and the landing events.
#include "platform/ui/UIParticle.h"

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
class UIParticleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        GameObject* object = GameObject::Create("Emitter");
        object->SetActive(false);
        system = object->AddComponent<ParticleSystem>();
        system->main.loop = false;
        system->main.playOnAwake = false;
        system->main.duration = 0.1f;
        system->main.startLifetime = 0.2f;
        system->emission.rateOverTime = 0.0f;
        emitter = object->AddComponent<UIParticle>();
        object->SetActive(true);
        emitter->OnParticleFinished().Add(Delegate<void()>([this] { ++landed; }));
        emitter->OnLastParticleFinished().Add(Delegate<void()>([this] {
            ++last;
            landedAtLast = landed;
        }));
        target = GameObject::Create("Target")->transform();
        target->SetPosition({300.0f, 400.0f, 0.0f});
    }
    void Emissions(int n, float gap) {
        emitter->ClearTimedEmissions();
        for (int i = 0; i < n; ++i) emitter->AddTimedEmission(static_cast<float>(i) * gap, 1);
    }

    ParticleSystem* system = nullptr;
    UIParticle* emitter = nullptr;
    Transform* target = nullptr;
    int landed = 0;
    int last = 0;
    int landedAtLast = -1;
};
}  // namespace

TEST_F(UIParticleTest, TimedEmissionsLeaveOnTimeAndLandOnTheAttractorThenTheLastIsToldOnce) {
    Emissions(10, 0.1f);
    emitter->SetAttractor(target);
    emitter->Play();
    StepFrame();
    EXPECT_EQ(system->ParticleCount(), 1);
    // The play outlasts the last emission at 0.9 s although the system's own cycle is 0.1 s.
    StepFrames(45);  // 0.92 s
    EXPECT_EQ(landed + system->ParticleCount(), 10);
    for (const auto& p : system->Particles()) {
        // On the way from the emitter towards the target, never past it.
        EXPECT_GE(p.position.x, 0.0f);
        EXPECT_LE(p.position.x, 300.0f + 1e-3f);
    }
    EXPECT_EQ(last, 0);
    StepFrames(20);
    EXPECT_EQ(landed, 10);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(landedAtLast, 10) << "the last event follows the last landing";
    EXPECT_FALSE(emitter->IsPlaying());
}

TEST_F(UIParticleTest, AParticleEndsItsFlightOnTheAttractorWhereverItMoves) {
    Emissions(1, 0.0f);
    emitter->SetAttractor(target);
    emitter->Play();
    StepFrames(5);
    target->SetPosition({-50.0f, 20.0f, 0.0f});
    StepFrames(4);  // 0.18 s of 0.2
    ASSERT_EQ(system->ParticleCount(), 1);
    Vector3 near = system->Particles()[0].position;
    EXPECT_NEAR(near.x, -50.0f, 5.0f);
    EXPECT_NEAR(near.y, 20.0f, 5.0f);
    StepFrames(3);
    EXPECT_EQ(landed, 1);
}

TEST_F(UIParticleTest, PlayingAgainRestartsTheEmissionsAndKeepsWhatIsInFlight) {
    Emissions(3, 0.1f);
    emitter->Play();
    StepFrames(8);  // 0.16 s: two out
    ASSERT_EQ(system->ParticleCount() + landed, 2);
    Emissions(2, 0.1f);
    emitter->Play();
    StepFrames(30);
    // The third of the first play is never sent; both of the second are.
    EXPECT_EQ(landed, 4);
    EXPECT_EQ(last, 1);
    // Without an attractor they flew by their velocity; cleared ones never count as landed.
    Emissions(5, 0.0f);
    emitter->Play();
    StepFrame();
    emitter->StopAndClear();
    StepFrames(20);
    EXPECT_EQ(landed, 4);
    EXPECT_EQ(last, 1) << "a cleared play has no last landing";
    EXPECT_FALSE(emitter->IsPlaying());
}
