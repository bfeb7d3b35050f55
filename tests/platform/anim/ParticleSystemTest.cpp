/*
 * Steps particle systems through simulated frames of 0.02 s and compares particle counts, play
 * state and stop reports with what the settings predict. Most cases start from one helper that
 * builds a short burst system, then change a few settings before playing it, so the numbers in the
 * checks follow from that helper's values. Ageing depends on the frame loop, and in one case on a
 * direct step, so the counts are tied to how many frames have run. Gradients are checked both
 * alone and as the tint of a living particle.
 */
#include "platform/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/loop/Time.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
// Has to sit on the same object as the system: being both a component and a listener is what lets
// the system find it there when it stops.
struct StopCounter : Behaviour, ParticleSystemStopListener {
    int stops = 0;
    void OnParticleSystemStopped() override { ++stops; }
};

class ParticleSystemTest : public testing_support::EngineTest {
protected:
    // A one-shot burst: 12 particles living 0.2 s, emission over after 0.1 s; not playing.
    ParticleSystem* Burst(GameObject* object = nullptr) {
        // Without an object each call makes a new one, so several systems in one test do not share
        // a stop action's effect.
        if (object == nullptr) object = GameObject::Create("Fx");
        // Set up while inactive: an active object would play the defaults on the spot.
        bool wasActive = object->ActiveSelf();
        // AddComponent on an active object would wake the system before the lines below had set
        // playOnAwake to false.
        object->SetActive(false);
        auto* ps = object->AddComponent<ParticleSystem>();
        ps->main.duration = 0.1f;
        ps->main.loop = false;
        ps->main.startLifetime = 0.2f;
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 12}};
        // Puts back the state found on entry: an object handed in inactive stays inactive, and the
        // caller decides when it wakes.
        object->SetActive(wasActive);
        return ps;
    }
};
}  // namespace

TEST_F(ParticleSystemTest, APlayedBurstLivesOutItsParticlesThenStopsAndTellsItsObjectOnce) {
    ParticleSystem* ps = Burst();
    auto* counter = ps->gameObject()->AddComponent<StopCounter>();
    ps->main.stopAction = ParticleSystemStopAction::Callback;
    ps->Play();
    StepFrame();
    EXPECT_EQ(ps->ParticleCount(), 12);
    EXPECT_TRUE(ps->IsPlaying());
    StepFrames(5);  // 0.12 s: emission is over, the particles still live
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(counter->stops, 0);
    StepFrames(6);  // 0.24 s
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(counter->stops, 1);
    // Long after the end, to show that a finished system does not report again on later frames.
    StepFrames(20);
    EXPECT_EQ(counter->stops, 1);
}

TEST_F(ParticleSystemTest, OnlyTheCallbackActionNotifiesAndTheOthersDisableOrDestroy) {
    ParticleSystem* quiet = Burst();
    // This system keeps the default stop action, so its listener must stay at zero although it is
    // in the right place to hear.
    auto* quietCounter = quiet->gameObject()->AddComponent<StopCounter>();
    ParticleSystem* hides = Burst();
    hides->main.stopAction = ParticleSystemStopAction::Disable;
    ParticleSystem* dies = Burst();
    dies->main.stopAction = ParticleSystemStopAction::Destroy;
    // The handle is taken before the object dies. The raw pointer would dangle after the destroy,
    // while a Ref can still be asked and turns false.
    Ref<GameObject> diesObject = dies->gameObject();
    for (ParticleSystem* ps : {quiet, hides, dies}) ps->Play();
    // 15 frames are 0.3 s, past the 0.2 s life of the burst, so all three systems have finished
    // and acted.
    StepFrames(15);
    EXPECT_EQ(quietCounter->stops, 0);
    EXPECT_FALSE(hides->gameObject()->ActiveSelf());
    EXPECT_FALSE(diesObject);
}

TEST_F(ParticleSystemTest, ALoopingSystemEmitsAtItsRateUntilStoppedThenFinishes) {
    // The object is active, so the system is already playing with its defaults when the lines
    // below change the settings.
    auto* ps = GameObject::Create("Rain")->AddComponent<ParticleSystem>();
    ps->main.duration = 0.5f;
    ps->main.loop = true;
    ps->main.startLifetime = 10.0f;
    ps->emission.rateOverTime = 10.0f;  // plays on awake
    StepFrames(50);                     // 1 s, two cycles
    EXPECT_TRUE(ps->IsEmitting());
    // Ten a second for 1 s gives 10. With a life of 10 s none has expired, so the count equals
    // what was emitted; the margin of 1 allows for a particle falling on either side of the last
    // frame.
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
    ps->main.startLifetime = 0.1f;
    // The particles alive now were born with a 10 s life and would keep the system playing.
    // Clearing them lets it finish at the next step after Stop.
    ps->Clear();
    ps->Stop();
    // Stop ends the emission, but the end of play is noticed in a step, so the system still counts
    // as playing here.
    EXPECT_TRUE(ps->IsPlaying());
    StepFrame();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesAgeOnScaledTimeUnlessTheSystemUsesUnscaledTime) {
    ParticleSystem* scaled = Burst();
    ParticleSystem* unscaled = Burst();
    unscaled->main.useUnscaledTime = true;
    scaled->Play();
    unscaled->Play();
    Time::SetTimeScale(0.5f);
    StepFrames(12);  // 0.22 s of real time after the first frame, 0.11 s of game time
    EXPECT_EQ(scaled->ParticleCount(), 12);
    EXPECT_EQ(unscaled->ParticleCount(), 0);
    // 23 frames at half speed are about 0.23 s of game time, now past the 0.2 s life.
    StepFrames(11);
    EXPECT_EQ(scaled->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitTakesItsOverridesAndWorksOnASystemThatDoesNotPlay) {
    ParticleSystem* ps = Burst();
    ps->transform()->SetPosition({1, 2, 3});
    // Fields left unset in the params fall back to the system's own settings, as the plain Emit(1)
    // below shows with its white particle.
    ParticleSystem::EmitParams params;
    params.startColor = Color(1, 0, 0, 1);
    params.startLifetime = 0.05f;
    ps->Emit(params, 3);
    ps->Emit(1);
    ASSERT_EQ(ps->ParticleCount(), 4);
    EXPECT_EQ(ps->Particles()[0].startColor, Color(1, 0, 0, 1));
    EXPECT_EQ(ps->Particles()[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(ps->Particles()[3].startColor, Color::white());
    EXPECT_FALSE(ps->IsPlaying());
    // Three frames are 0.06 s: the three particles with a 0.05 s life are gone, and the one with
    // the system's 0.2 s remains.
    StepFrames(3);
    EXPECT_EQ(ps->ParticleCount(), 1);
    ps->main.maxParticles = 5;
    // One particle is alive and ten are asked for, but the limit of 5 leaves room for four.
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, GradientBlendsBetweenKeysAndHoldsTheEndKeys) {
    Gradient g;
    // The colour keys are given out of order on purpose: blue at 0 must be sorted ahead of red at
    // 0.5. Alpha has its own keys and blends on its own.
    g.SetKeys({{Color(1, 0, 0), 0.5f}, {Color(0, 0, 1), 0.0f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    struct Case {
        float t;
        Color expected;
    };
    // At 0.25 the colour is halfway from blue to red and alpha is 0.25. At -1 the first keys hold.
    // At 0.9 the colour is past its last key and stays red, while alpha still climbs to 0.9.
    for (const Case& c : {Case{-1.0f, {0, 0, 1, 0}}, Case{0.25f, {0.5f, 0, 0.5f, 0.25f}}, Case{0.5f, {1, 0, 0, 0.5f}},
                          Case{0.9f, {1, 0, 0, 0.9f}}}) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-6) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-6) << c.t;
        EXPECT_NEAR(got.a, c.expected.a, 1e-6) << c.t;
    }
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}

TEST_F(ParticleSystemTest, ColourOverLifetimeTintsTheStartColourByAge) {
    ParticleSystem* ps = Burst();
    ps->main.startColor = Color(0.5f, 1, 1, 1);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.SetKeys({{Color::white(), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ps->Emit(1);
    // Stepped by hand, without the frame loop, because the system was never played.
    ps->Step(0.05f);  // a quarter of its 0.2 s life
    Color now = ps->CurrentColor(ps->Particles()[0]);
    EXPECT_FLOAT_EQ(now.r, 0.5f);
    // Alpha runs from 1 at birth to 0 at death, so a quarter of the life leaves 0.75. Red is the
    // start colour's 0.5 times the gradient's white.
    EXPECT_NEAR(now.a, 0.75f, 1e-6);
    ps->colorOverLifetime.enabled = false;
    EXPECT_EQ(ps->CurrentColor(ps->Particles()[0]), Color(0.5f, 1, 1, 1));
}

TEST_F(ParticleSystemTest, ActivationPlaysOnAwakeSystemsAndDeactivationClearsSilently) {
    GameObject* object = GameObject::Create("Fx");
    object->SetActive(false);
    ParticleSystem* ps = Burst(object);
    ps->main.playOnAwake = true;
    auto* counter = object->AddComponent<StopCounter>();
    ps->main.stopAction = ParticleSystemStopAction::Callback;
    ps->Play();  // an inactive object does not play
    EXPECT_FALSE(ps->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    StepFrame();
    object->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    object->SetActive(true);
    StepFrames(15);
    // Two plays were started but one is reported: the first was cut off by the deactivation, which
    // tells no one, and the second ran out within the 15 frames.
    EXPECT_EQ(counter->stops, 1);
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheSystemsBelowUnlessAskedNotTo) {
    ParticleSystem* root = Burst();
    GameObject* child = GameObject::Create("Child");
    // Parented before the systems play, since Play and Stop walk down the hierarchy from the
    // root's object.
    child->SetParent(root->gameObject());
    ParticleSystem* below = Burst(child);
    root->Play(false);
    EXPECT_FALSE(below->IsPlaying());
    root->Play();
    EXPECT_TRUE(below->IsPlaying());
    StepFrame();
    // The first argument includes the children; the second also removes living particles, so the
    // child is empty without waiting for a step.
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(below->ParticleCount(), 0);
    EXPECT_TRUE(root->IsAlive());  // stopped systems report on the next step
    StepFrame();
    EXPECT_FALSE(root->IsAlive());
}
