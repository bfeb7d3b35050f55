/*
 * Runs the effect service against a loaded "Game" scene. A warmup looks up the effect templates
 * and stocks the scene pool with one copy of each, a spawn takes a copy from that pool, and
 * stepping frames lets its particles die so that the copy can be handed back. The checks look from
 * the pool's side: which copies it holds, and whether they lie inactive under its container.
 * Spawning works only for keys that a warmup for the game state has filled in. The last two tests
 * leave the service aside and drive the emitter and the stop callback on objects built by hand.
 */
#include "framework/effects/EffectService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/effects/EffectTemplates.h"
#include "framework/effects/FxKeys.h"
#include "framework/effects/ParticleEmitter.h"
#include "framework/effects/ParticleSystemAutoRecycle.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/tessara/pooling/SimplePool.h"
#include "framework/tessara/utilities/ParticleSystemCallback.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Exceptions.h"
#include "platform/scene/SceneManager.h"
#include "support/ServiceEngineWorld.h"

using namespace Kestro;
using namespace Kestro::Services;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Ref;

namespace {
class EffectServiceTest : public testing_support::ServiceEngineTest {
protected:
    // Both pool services are registered before the effect service, and the scene is loaded last,
    // so all three exist by the time it loads.
    void SetUp() override {
        testing_support::ServiceEngineTest::SetUp();
        EffectTemplates::Register();
        ServiceContainer::RegisterService<GlobalPrefabPoolService>();
        pool = &ServiceContainer::RegisterService<ScenePrefabPoolService>();
        fx = &ServiceContainer::RegisterService<EffectService>();
        engine::SceneManager::RegisterScene("Game", {});
        engine::SceneManager::LoadScene("Game");
    }
    const engine::Template* TemplateOf(const char* key) const { return engine::Resources::LoadTemplate(key); }
    // Being switched off is not enough to count as idle: the copy must also be back under the
    // pool's container, no longer under the parent it was spawned for.
    bool IsIdle(GameObject* copy) const { return !copy->ActiveSelf() && copy->Parent() == pool->Container(); }

    ScenePrefabPoolService* pool = nullptr;
    EffectService* fx = nullptr;
};
}  // namespace

TEST_F(EffectServiceTest, EveryGameEffectHasATemplateWithItsSystemOnTheRoot) {
    for (const char* key : FxKeys::Game::All()) {
        const engine::Template* t = TemplateOf(key);
        ASSERT_NE(t, nullptr) << key;
        GameObject* copy = engine::Instantiate(*t);
        EXPECT_NE(copy->GetComponent<ParticleSystem>(), nullptr) << key;
    }
    // The root's own system counts too, so two systems means one more besides the one the loop has
    // just checked.
    GameObject* paint = engine::Instantiate(*TemplateOf(FxKeys::Game::PaintFX));
    auto* emitter = paint->GetComponent<Utilities::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->Systems().size(), 2u);
}

TEST_F(EffectServiceTest, WarmupIsForTheGameSceneOnlyAndKeepsOneIdleCopyOfEachEffect) {
    // Neither of these states fills the map, so the six entries found later come from the GAME
    // warmup alone.
    fx->Warmup(GameState::HOME);
    fx->Warmup(GameState::PLAYING);
    EXPECT_TRUE(fx->FxPrefabs().Empty());
    fx->Warmup(GameState::GAME);
    const engine::Template* strike = TemplateOf(FxKeys::Game::Strike);
    // A new template under a key already loaded does not replace the first.
    engine::Resources::RegisterTemplate(FxKeys::Game::Strike,
                                        [](GameObject& root) { root.AddComponent<ParticleSystem>(); });
    // A repeated warmup must add nothing: still six entries, one copy each rather than two, and
    // the template pointer noted before the second registration.
    fx->Warmup(GameState::GAME);
    ASSERT_EQ(fx->FxPrefabs().Size(), 6u);
    size_t i = 0;
    // The map keeps insertion order, so walking it beside All() with i also proves that warmup
    // follows the order of that list.
    for (const auto& [key, prefab] : fx->FxPrefabs()) {
        EXPECT_EQ(key, FxKeys::Game::All()[i++]);
        ASSERT_EQ(pool->Copies(prefab).size(), 1u) << key;
        EXPECT_TRUE(IsIdle(pool->Copies(prefab)[0])) << key;
    }
    EXPECT_EQ(*fx->FxPrefabs().Find(FxKeys::Game::Strike), strike);
}

TEST_F(EffectServiceTest, AnEffectWithoutATemplateStopsTheWarmupAndAnUnwarmedKeyCannotSpawn) {
    // Before any warmup the key is missing from the map, which is a different failure from a key
    // whose template is missing.
    EXPECT_THROW(fx->Spawn(FxKeys::Game::Strike, {0, 0, 0}), std::out_of_range);
    engine::Resources::Clear();
    EXPECT_THROW(fx->Warmup(GameState::GAME), engine::ArgumentNullException);
    // The key is stored with its null template before the throw. The first effect therefore leaves
    // one entry and the others are not reached, which gives a size of 1 and not 0 or 6.
    ASSERT_EQ(fx->FxPrefabs().Size(), 1u);
    EXPECT_EQ(*fx->FxPrefabs().Find(FxKeys::Game::Strike), nullptr);
}

TEST_F(EffectServiceTest, ASpawnedEffectPlaysAndGoesBackToTheScenePoolOnceItsParticlesAreGone) {
    fx->Warmup(GameState::GAME);
    GameObject* holder = GameObject::Create("Animations");
    int called = 0;
    // The callback captures copy by reference before Spawn has returned a value for it. That works
    // because it runs later, inside StepFrames, when copy has been assigned.
    GameObject* copy = fx->Spawn(FxKeys::Game::FlorelCollected, {1, 0.5f, 0}, {1.2f, 1.2f, 1.2f}, holder->transform(),
                                 true, true, SimpleCallback([&] {
                                     ++called;
                                     EXPECT_TRUE(copy->ActiveSelf());  // before it goes back
                                 }));
    const engine::Template* prefab = TemplateOf(FxKeys::Game::FlorelCollected);
    // The one copy made by the warmup was taken; no second copy was created for the spawn.
    EXPECT_EQ(pool->Copies(prefab), std::vector<GameObject*>{copy});
    EXPECT_EQ(copy->Parent(), holder);
    EXPECT_EQ(copy->transform()->LocalScale(), engine::Vector3(1.2f, 1.2f, 1.2f));
    EXPECT_TRUE(copy->GetComponent<ParticleSystem>()->IsPlaying());
    StepFrames(60);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(IsIdle(copy));

    // Each spawn sets the hand-back up again: the earlier callback is gone.
    GameObject* again = fx->Spawn(FxKeys::Game::FlorelCollected, {0, 0, 0});
    EXPECT_EQ(again, copy);
    StepFrames(60);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(IsIdle(copy));
}

TEST_F(EffectServiceTest, OverlappingSpawnsMakeASecondCopyAndBothAreReusedOnceDone) {
    fx->Warmup(GameState::GAME);
    // No frame passes between the two spawns, so the single warmed copy is still out when the
    // second one asks, and the pool has to make another.
    GameObject* a = fx->Spawn(FxKeys::Game::BlockedExplosion, {0, 0, 0});
    GameObject* b = fx->Spawn(FxKeys::Game::BlockedExplosion, {0, 0, 0});
    EXPECT_NE(a, b);
    StepFrames(60);
    EXPECT_TRUE(IsIdle(a));
    EXPECT_TRUE(IsIdle(b));
    GameObject* c = fx->Spawn(FxKeys::Game::BlockedExplosion, {0, 0, 0});
    GameObject* d = fx->Spawn(FxKeys::Game::BlockedExplosion, {0, 0, 0});
    // Returned copies are handed out again in their old order, a before b, and the pool stays at
    // two.
    EXPECT_EQ(c, a);
    EXPECT_EQ(d, b);
    EXPECT_EQ(pool->Copies(TemplateOf(FxKeys::Game::BlockedExplosion)).size(), 2u);
}

TEST_F(EffectServiceTest, WithoutAutoPlayOnlyASystemThatPlaysOnActivationPlays) {
    fx->Warmup(GameState::GAME);
    // The first flag hands the copy back when its particles are done, the second starts it on
    // spawning. With both off, nothing plays it and nothing returns it.
    GameObject* paint = fx->Spawn(FxKeys::Game::PaintFX, {0, 0, 0}, nullptr, false, false);
    EXPECT_FALSE(paint->GetComponent<ParticleSystem>()->IsPlaying());
    // Auto-play is off here as well, yet this system runs because it plays on activation, and it
    // still goes back to the pool when finished.
    GameObject* smoke = fx->Spawn(FxKeys::Game::SmokeFillColor, {0, 0, 0}, nullptr, true, false);
    EXPECT_TRUE(smoke->GetComponent<ParticleSystem>()->IsPlaying());
    StepFrames(100);
    EXPECT_TRUE(paint->ActiveSelf());  // not recycled by itself
    EXPECT_TRUE(IsIdle(smoke));
}

TEST_F(EffectServiceTest, AnEffectThatIsNotRecycledByItselfStaysOut) {
    fx->Warmup(GameState::GAME);
    // Auto-play keeps its default here, so the effect does run. After 150 frames it has stopped
    // but is still active, and the caller has to put it away.
    GameObject* blow = fx->Spawn(FxKeys::Game::BlowAir, {0, 0, 0}, nullptr, false);
    StepFrames(150);
    EXPECT_TRUE(blow->ActiveSelf());
    EXPECT_FALSE(blow->GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(blow->GetComponent<Utilities::ParticleSystemAutoRecycle>()->AutoRecycle());
}

TEST_F(EffectServiceTest, SetupColorGivesGradientsOrStartColoursFromTheBaseColour) {
    GameObject* root = GameObject::Create("Paint");
    // The object is put together while inactive, so the emitter wakes with the root's system and
    // both children's in place and lists all three.
    root->SetActive(false);
    auto* own = root->AddComponent<ParticleSystem>();
    own->colorOverLifetime.enabled = true;
    GameObject* child = GameObject::Create("Dust");
    child->SetParent(root);
    auto* plain = child->AddComponent<ParticleSystem>();
    GameObject* child2 = GameObject::Create("Glow");
    child2->SetParent(root);
    child2->AddComponent<ParticleSystem>();
    auto* emitter = root->AddComponent<Utilities::ParticleEmitter>();
    root->SetActive(true);
    ASSERT_EQ(emitter->Systems().size(), 3u);

    // The darker shade is the base times 0.9 with full alpha: (1.0, 0.5, 0.0, 0.5) becomes (0.9,
    // 0.45, 0.0, 1.0). A system with its lifetime gradient enabled gets the shade and then the
    // base as two keys; the others get the shade as start colour.
    emitter->SetupColor({1.0f, 0.5f, 0.0f, 0.5f});
    const auto& keys = own->colorOverLifetime.color.ColorKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].color, engine::Color(0.9f, 0.45f, 0.0f, 1.0f));
    EXPECT_EQ(keys[0].time, 0.3f);
    EXPECT_EQ(keys[1].color, engine::Color(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(keys[1].time, 0.5f);
    const auto& alphas = own->colorOverLifetime.color.AlphaKeys();
    ASSERT_EQ(alphas.size(), 4u);
    EXPECT_EQ(alphas[0].alpha, 0.4f);
    EXPECT_EQ(alphas[2].time, 0.65f);
    EXPECT_EQ(plain->main.startColor, engine::Color(0.9f, 0.45f, 0.0f, 1.0f));

    // Particles left from activation would spoil the count, so each system is emptied before one
    // particle is asked for.
    for (const auto& ref : emitter->Systems()) ref->Clear();
    emitter->Emit({}, 1);
    for (const auto& ref : emitter->Systems()) EXPECT_EQ(ref->ParticleCount(), 1);
}

TEST_F(EffectServiceTest, TheStopCallbackComponentRunsItsCallbackThenReturnsTheRootObject) {
    auto simple = std::make_shared<Tessara::Pooling::SimplePool::Pool>();
    GameObject* object = GameObject::Create("Spark");
    object->SetActive(false);
    auto* ps = object->AddComponent<ParticleSystem>();
    // A short system that does not loop stops by itself within the stepped frames, and the
    // Callback stop action is what reports that stop to the component.
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = 0.1f;
    ps->main.stopAction = engine::ParticleSystemStopAction::Callback;
    object->AddComponent<Tessara::Pooling::SimplePool::PoolMember>()->myPool = simple;
    auto* callback = object->AddComponent<Tessara::Utilities::ParticleSystemCallback>();
    int calls = 0;
    // Called without an argument, SetRootObject makes the component's own object the one to
    // return, so it ends up inactive in the list of the pool its member points to.
    callback->SetCallback([&] { ++calls; })->SetRootObject();
    EXPECT_EQ(callback->GetStopAction(), engine::ParticleSystemStopAction::Callback);
    object->SetActive(true);
    StepFrames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(simple->inactive.size(), 1u);
}
