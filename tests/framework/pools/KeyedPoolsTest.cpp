/*
 * Exercises three ways of reusing or driving objects: KTObjectPool with its manager, SimplePool,
 * and the runtime that ticks updaters. A KTObjectPool creates objects through a callback until its
 * capacity is reached, then takes the oldest one back from its user; the manager finds such pools
 * by key. SimplePool knows its members by a component on the object. Updaters are added through
 * static calls and run as the test steps frames. Handles of type Ref show when an object was taken
 * back, even though the object itself lives on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/pools/KTObjectPool.h"
#include "framework/pools/KTObjectPoolManager.h"
#include "framework/pools/KTUpdaterRuntime.h"
#include "framework/tessara/pooling/SimplePool.h"
#include "platform/core/Exceptions.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineWorld.h"

using namespace Kestro;
using engine::GameObject;
using engine::Object;
using engine::Ref;

namespace {
class KeyedPoolsTest : public testing_support::EngineTest {
protected:
    // The callback captures the fixture, so a pool made here must not outlive the test. Preloaded
    // objects go through the same callback and are counted too.
    KTObjectPool<GameObject> MakePool(int maxCapacity, int preload = 0) {
        return KTObjectPool<GameObject>(maxCapacity, preload, false, [this] {
            ++made;
            return GameObject::Create("Item");
        });
    }
    // Counts create calls over all the pools of one test, not per pool.
    int made = 0;
};

// An updater that counts its calls, so a test can tell ticking from being asked to stop. Its Stop
// only counts and does not complete it, which lets a stopped updater be seen to stay.
struct Ticker : IKTUpdater {
    int ticks = 0;
    int stops = 0;
    int completeAfter = 1;  // 0: never
    bool survivesLoads = false;
    bool IsDontDestroyOnLoad() override { return survivesLoads; }
    // Completion follows from the ticks: with the default of 1 it is complete after its first
    // OnUpdate.
    bool IsUpdaterCompleted() override { return completeAfter > 0 && ticks >= completeAfter; }
    void OnUpdate() override { ++ticks; }
    void Stop() override { ++stops; }
};
}  // namespace

TEST_F(KeyedPoolsTest, PastItsCapacityThePoolTakesTheOldestObjectBackFromItsUser) {
    auto pool = MakePool(2);
    GameObject* first = pool.Spawn();
    GameObject* second = pool.Spawn();
    // Both places are in use, so the third spawn returns the first object, and the create count
    // stays at 2.
    EXPECT_EQ(pool.Spawn(), first);
    EXPECT_NE(first, second);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(pool.GetSpawnedCount(), 2);
    auto preloaded = MakePool(5, 3);
    // Two objects from the first pool and three preloaded by the constructor, before any spawn.
    EXPECT_EQ(made, 5);
    EXPECT_EQ(preloaded.IdleCount(), 3);
}

TEST_F(KeyedPoolsTest, AMissingCreateFunctionIsNamedInTheError) {
    // Caught by hand because the test reads the exception's parameter name; ADD_FAILURE reports
    // the case where nothing is thrown.
    try {
        KTObjectPool<GameObject> pool(1, 0, false, nullptr);
        ADD_FAILURE();
    } catch (const engine::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "Create Function is nullcreateObjFunc");
    }
}

TEST_F(KeyedPoolsTest, ASecondDespawnOfAnIdleObjectIsIgnored) {
    auto pool = MakePool(5);
    GameObject* item = pool.Spawn();
    pool.Despawn(item);
    pool.Despawn(item);
    EXPECT_EQ(pool.IdleCount(), 1);
    EXPECT_TRUE(console->Messages(engine::ConsoleEntryType::Error).empty());
    pool.Despawn(nullptr);  // a caller's mistake: said, and nothing changes
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
              std::vector<std::string>{"KTObjectPool.Despawn: no object given"});
    EXPECT_EQ(pool.IdleCount(), 1);
    GameObject* a = pool.Spawn();
    GameObject* b = pool.Spawn();
    // Had the second despawn stored the object twice, both spawns would have returned it to two
    // users at once.
    EXPECT_EQ(a, item);
    EXPECT_NE(b, item);
}

TEST_F(KeyedPoolsTest, AnEmptyPoolWithNoCapacityLeftRaisesAClearError) {
    // With a capacity of 0 the pool may not create, and there is no spawned object it could take
    // back either.
    auto pool = MakePool(0);
    try {
        pool.Spawn();
        ADD_FAILURE();
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The pool is empty and may make no object: its maximum capacity is 0");
    }
}

TEST_F(KeyedPoolsTest, ObjectsDestroyedBehindThePoolsBackAreNeverHandedOut) {
    auto pool = MakePool(1, 1);
    Ref<GameObject> doomed = pool.Spawn();
    pool.Despawn(doomed.Get());
    // Destroyed while idle in the pool: the next spawn has to pass over it and make a new object.
    Object::DestroyImmediate(doomed.Get());
    GameObject* next = pool.Spawn();
    EXPECT_NE(next, nullptr);
    EXPECT_FALSE(next->IsDestroyed());
    // Now the object dies while handed out. With a capacity of 1, a dead entry that still counted
    // would be taken back as the oldest.
    Object::DestroyImmediate(next);
    EXPECT_FALSE(pool.Spawn()->IsDestroyed());  // the dead one no longer counts against the capacity
}

TEST_F(KeyedPoolsTest, TheManagerBuildsAHolderPerItemAndTheFirstItemOfAKeyWins) {
    engine::Resources::RegisterTemplate("Rows/Row", [](GameObject&) {});
    const engine::Template* row = engine::Resources::LoadTemplate("Rows/Row");
    GameObject* object = GameObject::Create("Pools");
    // The object stays inactive while the manager is added, so that start-up finds the items
    // already filled in; switching it on builds the pools.
    object->SetActive(false);
    auto* manager = object->AddComponent<KTObjectPoolManager>();
    manager->items = {{"row", true, row, false, 2, 10, nullptr}, {"row", true, row, false, 0, 1, nullptr}};
    object->SetActive(true);
    EXPECT_EQ(KTObjectPoolManager::Instance(), manager);
    ASSERT_EQ(object->Children().size(), 2u);
    EXPECT_EQ(object->Children()[0]->Name(), "Pool (row)");
    EXPECT_EQ(object->Children()[1]->Name(), "Pool (row)");
    // Both items get a holder and a pool of their own, but the key leads to the first.
    EXPECT_EQ(manager->GetPoolByKey("row"), manager->items[0].pool.get());

    GameObject* spawned = manager->Spawn("row", engine::Vector3{0, 3, 0});
    EXPECT_EQ(spawned->Name(), "Row(Clone) _0");
    EXPECT_TRUE(spawned->ActiveSelf());
    EXPECT_EQ(spawned->transform()->Position(), engine::Vector3(0, 3, 0));
    manager->Despawn("row", spawned);
    EXPECT_FALSE(spawned->ActiveSelf());
    // A returned object moves under the holder of its pool and is switched off.
    EXPECT_EQ(spawned->Parent(), object->Children()[0].get());

    // An unknown key gives null and an error in the console, not an exception.
    EXPECT_EQ(manager->Spawn("tile"), nullptr);
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error), std::vector<std::string>{"No Pool Found"});
}

TEST_F(KeyedPoolsTest, UpdatersTickUntilTheyCompleteAndRemovingOnlyAsksThemToStop) {
    auto once = std::make_shared<Ticker>();
    auto forever = std::make_shared<Ticker>();
    forever->completeAfter = 0;
    KTUpdaterRuntime::AddUpdater(once);
    KTUpdaterRuntime::AddUpdater(forever);
    KTUpdaterRuntime* runtime = KTUpdaterRuntime::Instance();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->gameObject()->Name(), "QRVUpdaterRuntime");
    EXPECT_EQ(runtime->gameObject()->GetScene(), &engine::SceneManager::DontDestroyOnLoadScene());
    StepFrames(3);
    // It completed on its first tick and got no more in the other two frames.
    EXPECT_EQ(once->ticks, 1);
    EXPECT_EQ(forever->ticks, 3);
    KTUpdaterRuntime::RemoveUpdater(forever);
    StepFrame();
    EXPECT_EQ(forever->stops, 1);
    // The one left is the updater just removed: it was told to stop, but it never reports
    // completion, so it keeps its place.
    EXPECT_EQ(runtime->UpdaterCount(), 1u);
}

TEST_F(KeyedPoolsTest, ASceneLoadStopsTheUpdatersThatDoNotSurviveLoadsAndASecondRuntimeLeaves) {
    auto local = std::make_shared<Ticker>();
    local->completeAfter = 0;
    auto kept = std::make_shared<Ticker>();
    kept->completeAfter = 0;
    kept->survivesLoads = true;
    KTUpdaterRuntime::AddUpdater(local);
    KTUpdaterRuntime::AddUpdater(kept);
    engine::SceneManager::RegisterScene("Game", {});
    engine::SceneManager::LoadScene("Game");
    // The load stops only the updater that says it does not survive loads.
    EXPECT_EQ(local->stops, 1);
    EXPECT_EQ(kept->stops, 0);

    Ref<GameObject> other = GameObject::Create("Other");
    // The first runtime is already the instance, so the newcomer's whole object is destroyed by
    // the end of the frame.
    other->AddComponent<KTUpdaterRuntime>();
    StepFrame();
    EXPECT_FALSE(other);
    EXPECT_NE(KTUpdaterRuntime::Instance(), nullptr);
}

TEST_F(KeyedPoolsTest, SimplePoolTakesBackItsMembersAndDestroysStrangers) {
    auto pool = std::make_shared<Tessara::Pooling::SimplePool::Pool>();
    GameObject* member = GameObject::Create("Spark");
    // This link is what makes the object a member; without it DeSpawn treats the object as a
    // stranger and destroys it.
    member->AddComponent<Tessara::Pooling::SimplePool::PoolMember>()->myPool = pool;
    Tessara::Pooling::SimplePool::DeSpawn(member);
    EXPECT_FALSE(member->ActiveSelf());
    Tessara::Pooling::SimplePool::DeSpawn(member);
    // The second DeSpawn of an inactive member adds no second entry.
    EXPECT_EQ(pool->inactive.size(), 1u);

    Ref<GameObject> stranger = GameObject::Create("Stray");
    Tessara::Pooling::SimplePool::DeSpawn(stranger.Get());
    StepFrame();
    EXPECT_FALSE(stranger);
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Log),
              std::vector<std::string>{"Object 'Stray' wasn't spawned from a pool. Destroying it instead."});
}

TEST_F(KeyedPoolsTest, HandlesToWhatAPoolTakesBackTurnFalseAndTheNextSpawnsAreNew) {
    auto pool = MakePool(1);
    GameObject* item = pool.Spawn();
    Ref<GameObject> first = item;
    ASSERT_EQ(pool.Spawn(), item) << "past its capacity the pool takes the item back and hands it out again";
    // The handle turns false although the object is alive and at the same address: it stood for
    // the earlier spawn, which has ended.
    EXPECT_FALSE(first);
    Ref<GameObject> second = item;
    pool.Despawn(item);
    EXPECT_FALSE(second);
    ASSERT_EQ(pool.Spawn(), item);
    // A handle made after the spawn is good, while the two older ones stay false for the same
    // object.
    EXPECT_TRUE(Ref<GameObject>(item));
    EXPECT_FALSE(first || second);

    auto simple = std::make_shared<Tessara::Pooling::SimplePool::Pool>();
    GameObject* spark = GameObject::Create("Spark");
    spark->AddComponent<Tessara::Pooling::SimplePool::PoolMember>()->myPool = simple;
    Ref<GameObject> lit = spark;
    Tessara::Pooling::SimplePool::DeSpawn(spark);
    EXPECT_FALSE(lit);
    ASSERT_EQ(simple->inactive.size(), 1u);
    EXPECT_EQ(simple->inactive[0].Get(), spark) << "the pool's own stack holds it through every spawn";
}
