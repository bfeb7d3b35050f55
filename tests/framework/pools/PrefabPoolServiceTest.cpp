/*
 * Drives the scene pool, and the global pool where the two must be told apart, through handing
 * out, taking back, warming up, making ahead and clearing copies. The fixture builds one template
 * and both pools, and the tests judge a copy by three things: its parent and active flag, its
 * place in the pool's lists, and whether its scripts have woken. Destruction is mostly deferred,
 * so a test processes the pending destroys before it asks whether a handle has gone false. Raw
 * pointers show that the same copy came back, while handles show that a copy died or was taken
 * back.
 */
#include "framework/pools/PrefabPoolService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/CoreServices.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/core/Exceptions.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "support/ServiceEngineWorld.h"

using namespace Kestro::Services;
using engine::GameObject;
using engine::Object;
using engine::Quaternion;
using engine::Ref;
using engine::SceneManager;
using engine::Vector3;

namespace {
// Counts wake-ups over all copies. A reused copy does not wake again, so the count tells a fresh
// copy from one brought back. The counter is static and outlives a test, so whoever reads absolute
// values must start it from zero, as SetUp does.
struct Cell : engine::Behaviour {
    static inline int awakened = 0;
    void Awake() override { ++awakened; }
};

// Gives each test both pools loaded, the template registered and "Game" as the active scene. Tests
// that leave the scene load "Home".
class PrefabPoolServiceTest : public testing_support::ServiceEngineTest {
protected:
    // The base set-up runs first, since the rest registers into the engine world it prepares. The
    // template has to be registered before it is loaded, and the pools exist before "Game" loads,
    // so their holders have already been through a scene load when a test body starts.
    void SetUp() override {
        testing_support::ServiceEngineTest::SetUp();
        Cell::awakened = 0;
        engine::Resources::RegisterTemplate("Board/Cell", [](GameObject& root) { root.AddComponent<Cell>(); });
        cell = engine::Resources::LoadTemplate("Board/Cell");
        global = &ServiceContainer::RegisterService<GlobalPrefabPoolService>();
        pool = &ServiceContainer::RegisterService<ScenePrefabPoolService>();
        SceneManager::RegisterScene("Game", {});
        SceneManager::RegisterScene("Home", {});
        SceneManager::LoadScene("Game");
    }
    // Both halves matter: a copy its user switched off is inactive but still under the user's
    // parent, and that does not count as taken back. Only the scene pool's holder is looked at, so
    // a copy resting in the global pool gives false.
    bool IsIdleUnderHolder(GameObject* copy) const {
        return !copy->ActiveSelf() && copy->Parent() == pool->Container();
    }
    // The key under which the pools keep their copies; the tests pass this same pointer to every
    // call about the cell template.
    const engine::Template* cell = nullptr;
    GlobalPrefabPoolService* global = nullptr;
    ScenePrefabPoolService* pool = nullptr;
};
}  // namespace

TEST_F(PrefabPoolServiceTest, EachPoolHasAnInactiveHolderKeptAcrossSceneLoads) {
    // The list type is spelled out because the two pointers have different types, and a braced
    // list of them would not deduce a common one.
    for (PrefabPoolService* service : std::initializer_list<PrefabPoolService*>{global, pool}) {
        GameObject* holder = service->Container();
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->ActiveSelf());
        EXPECT_EQ(holder->GetScene(), &SceneManager::DontDestroyOnLoadScene());
    }
    EXPECT_EQ(global->Container()->Name(), "GlobalPrefabPool");
    EXPECT_EQ(pool->Container()->Name(), "ScenePrefabPool");
    // The casts bring both sides to the same interface type, so the comparison is between
    // addresses of the same base part of the service.
    EXPECT_EQ(&Kestro::CoreAccess::ScenePool(), static_cast<IPrefabPoolService*>(pool));
    EXPECT_EQ(&Kestro::CoreAccess::GlobalPool(), static_cast<IPrefabPoolService*>(global));
}

// Two spawns with nothing idle wake two cells. After the first is recycled, the third spawn
// returns it, so the list stays at 2 copies and the wake count at 2.
TEST_F(PrefabPoolServiceTest, SpawningMakesCopiesOnlyWhileNoneIsIdleAndRecycledOnesComeBackFirst) {
    GameObject* first = pool->Spawn(cell);
    EXPECT_EQ(Cell::awakened, 1);
    GameObject* second = pool->Spawn(cell);
    EXPECT_NE(first, second);
    pool->Recycle(first);
    EXPECT_TRUE(IsIdleUnderHolder(first));
    EXPECT_EQ(pool->Spawn(cell), first);
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(pool->Copies(cell).size(), 2u);
    EXPECT_EQ(Cell::awakened, 2);
}

// The parent is moved and turned so that local and world values differ: a copy left at local zero
// under it would stand at x = 5 and be turned by 90 degrees, not at the world origin with no
// rotation.
TEST_F(PrefabPoolServiceTest, PositionAndRotationAreWorldValuesWhateverTheParent) {
    GameObject* parent = GameObject::Create("Holder");
    parent->transform()->SetPosition({5, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    GameObject* atOrigin = pool->Spawn(cell, parent->transform());
    EXPECT_EQ(atOrigin->Parent(), parent);
    EXPECT_NEAR(atOrigin->transform()->Position().x, 0.0f, 1e-5);
    EXPECT_NEAR(Quaternion::Angle(atOrigin->transform()->Rotation(), Quaternion::identity()), 0.0f, 1e-3);
    GameObject* placed = pool->Spawn(cell, parent->transform(), {1, 2, 3}, Quaternion::Euler(0, 0, 45));
    Vector3 p = placed->transform()->Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.y, 2.0f, 1e-5);
    EXPECT_NEAR(p.z, 3.0f, 1e-5);
    EXPECT_NEAR(placed->transform()->EulerAngles().z, 45.0f, 1e-3);
}

// Recycling carries the copy into the scene that survives loads, because the holder lives there. A
// spawn without a parent must therefore also move it back to the active scene, or it would outlive
// the level that uses it.
TEST_F(PrefabPoolServiceTest, ACopySpawnedWithoutParentBelongsToTheActiveSceneNotTheHolder) {
    GameObject* copy = pool->Spawn(cell);
    pool->Recycle(copy);
    EXPECT_EQ(copy->GetScene(), &SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(pool->Spawn(cell), copy);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->GetScene(), &SceneManager::GetActiveScene());
}

// The capacity is a total that includes copies in use, not a number to add. With 2 handed out and
// a capacity of 3, one idle copy is made; with 3 handed out and 2 idle, the 5 copies already
// exceed 3 and nothing is made or removed.
TEST_F(PrefabPoolServiceTest, WarmupCountsHandedOutCopiesAndMakesIdleOnesThatDoNotStartUp) {
    struct Case {
        int handedOut;
        int idle;
        int capacity;
        size_t expectedCopies;
    };
    for (const Case& c : {Case{2, 0, 3, 3}, Case{3, 2, 3, 5}, Case{0, 0, 2, 2}}) {
        // Each case starts from an empty pool: the handed-out copies of the case before have to go
        // too, hence the true.
        pool->ClearAll(true);
        Object::ProcessPendingDestroys();
        Cell::awakened = 0;
        std::vector<GameObject*> out;
        // All copies are spawned before any is recycled. Recycling in between would let the next
        // spawn reuse the idle copy, and the case would end up with fewer copies than it asks for.
        for (int i = 0; i < c.handedOut + c.idle; ++i) out.push_back(pool->Spawn(cell));
        for (int i = 0; i < c.idle; ++i) pool->Recycle(out[static_cast<size_t>(i)]);
        int awakenedBefore = Cell::awakened;
        pool->WarmupCapacity(cell, c.capacity);
        EXPECT_EQ(pool->Copies(cell).size(), c.expectedCopies) << c.handedOut << "/" << c.capacity;
        // The warmed-up copies exist but have not woken; that is left to their first spawn.
        EXPECT_EQ(Cell::awakened, awakenedBefore);
        for (GameObject* copy : pool->Copies(cell))
            if (!copy->ActiveSelf()) {
                EXPECT_TRUE(IsIdleUnderHolder(copy));
            }
    }
}

// A plain clear takes only what is idle and leaves handed-out copies both alive and listed. With
// the flag set, the copies in use go as well.
TEST_F(PrefabPoolServiceTest, ClearDestroysIdleCopiesAndWithClearSpawnedEveryCopy) {
    GameObject* out = pool->Spawn(cell);
    Ref<GameObject> idle = pool->Spawn(cell);
    pool->Recycle(idle.Get());
    pool->Clear(cell);
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(idle);
    EXPECT_EQ(pool->Copies(cell), std::vector<GameObject*>{out});
    Ref<GameObject> outRef = out;
    pool->ClearAll(true);
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(outRef);
    EXPECT_TRUE(pool->Copies(cell).empty());
    EXPECT_TRUE(pool->Pools().Contains(cell));  // the template keeps its empty list
    // Nothing is checked after this call: clearing a template that was never spawned just has to
    // return without throwing.
    pool->Clear(engine::Resources::LoadTemplate("Never/Used"));
}

// RecycleAll goes by the active flag. Copy b, switched off by its user, keeps its place under the
// row, yet a spawn counts it as idle. The spawns return a and then b, in list order, and no third
// copy is made.
TEST_F(PrefabPoolServiceTest, RecycleAllLeavesCopiesTheirUsersDeactivatedAndSpawnMayReuseThem) {
    GameObject* parent = GameObject::Create("Row");
    GameObject* a = pool->Spawn(cell, parent->transform());
    GameObject* b = pool->Spawn(cell, parent->transform());
    b->SetActive(false);
    pool->RecycleAll();
    EXPECT_TRUE(IsIdleUnderHolder(a));
    EXPECT_EQ(b->Parent(), parent);
    EXPECT_EQ(pool->Spawn(cell), a);
    EXPECT_EQ(pool->Spawn(cell), b);  // idle where its user left it
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(pool->Copies(cell).size(), 2u);
}

// A second recycle of an idle copy does nothing, because the copy is still in the pool's list. An
// object found in none of this pool's lists is destroyed instead, and that includes a copy that
// belongs to the other pool.
TEST_F(PrefabPoolServiceTest, RecyclingWhatThePoolDoesNotHoldDestroysIt) {
    GameObject* copy = pool->Spawn(cell);
    pool->Recycle(copy);
    pool->Recycle(copy);
    EXPECT_TRUE(IsIdleUnderHolder(copy));
    EXPECT_EQ(pool->Copies(cell).size(), 1u);

    Ref<GameObject> stranger = GameObject::Create("Stranger");
    Ref<GameObject> globalCopy = global->Spawn(cell);
    pool->Recycle(stranger.Get());
    pool->Recycle(globalCopy.Get());
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(stranger);
    EXPECT_FALSE(globalCopy);
}

// One copy is in use and one idle when the scene changes, so only the first dies. The pool must
// notice this by itself: its list shrinks to the idle copy, which is spawned next, and only then
// is a fresh one made. The final warm-up to 2 finds two idle copies and adds none.
TEST_F(PrefabPoolServiceTest, CopiesDestroyedOutsideThePoolAreDroppedAndNeverHandedOutAgain) {
    Ref<GameObject> lost = pool->Spawn(cell);
    GameObject* kept = pool->Spawn(cell);
    pool->Recycle(kept);
    SceneManager::LoadScene("Home");  // the handed-out copy dies with its scene
    EXPECT_FALSE(lost);
    EXPECT_EQ(pool->Copies(cell), std::vector<GameObject*>{kept});
    EXPECT_EQ(pool->Spawn(cell), kept);
    GameObject* fresh = pool->Spawn(cell);
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    pool->RecycleAll();
    pool->WarmupCapacity(cell, 2);
    EXPECT_EQ(pool->Copies(cell).size(), 2u);
}

TEST_F(PrefabPoolServiceTest, IdleCopiesSurviveSceneLoadsAndUnloadDestroysEverything) {
    GameObject* copy = global->Spawn(cell);
    global->Recycle(copy);
    SceneManager::LoadScene("Home");
    // The handle is taken after the recycle, since a recycle turns earlier handles false and the
    // check would then say nothing about the scene load.
    Ref<GameObject> survivor = copy;
    EXPECT_TRUE(survivor);
    Ref<GameObject> holder = global->Container();
    ServiceContainer::Dispose();
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(holder);
}

TEST_F(PrefabPoolServiceTest, ComponentFormsHandBackTheCopysComponent) {
    Cell* a = IPrefabPoolServiceExtensions::Spawn<Cell>(*pool, cell, Vector3{1, 0, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->Position(), Vector3(1, 0, 0));
    GameObject* parent = GameObject::Create("Row");
    Cell* b = IPrefabPoolServiceExtensions::Spawn<Cell>(*pool, cell, parent->transform());
    EXPECT_EQ(b->gameObject()->Parent(), parent);
    // Taking back by component works on the component's whole object. The pointer stays usable
    // afterwards because the copy is only parked, not destroyed.
    IPrefabPoolServiceExtensions::Recycle(*pool, a);
    EXPECT_TRUE(IsIdleUnderHolder(a->gameObject()));
    EXPECT_THROW(pool->Spawn(nullptr), engine::ArgumentNullException);
    EXPECT_THROW(pool->WarmupCapacity(nullptr, 1), engine::ArgumentNullException);
}

// A recycle ends one use of a copy without destroying it. Handles to the copy and to its
// components go false for good, even once the same object is handed out again, so code left over
// from the old use cannot reach into the new one. A lasting handle follows the object itself
// across uses, and the child object's handle is untouched.
TEST_F(PrefabPoolServiceTest, AHandleTakenBeforeARecycleIsFalseAfterItWhateverIsSpawnedSince) {
    GameObject* copy = pool->Spawn(cell);
    GameObject* petal = GameObject::Create("Petal");
    petal->SetParent(copy);
    Ref<GameObject> before = copy;
    Ref<Cell> script = copy->GetComponent<Cell>();
    Ref<GameObject> part = petal;
    auto lasting = Ref<GameObject>::Lasting(copy);
    bool fired = false;
    // SetTarget ties the delayed call to the copy, which is how the recycle can end it. Without
    // that it would fire while the copy is already serving its next user.
    engine::Tween timer = engine::Tweens::DelayedCall(0.01f, [&] { fired = true; }).SetTarget(copy);

    pool->Recycle(copy);
    EXPECT_FALSE(copy->IsDestroyed());
    EXPECT_FALSE(before);
    EXPECT_FALSE(script);
    EXPECT_TRUE(part) << "the copy's own parts keep their handles";
    EXPECT_TRUE(lasting);

    ASSERT_EQ(pool->Spawn(cell), copy) << "the same copy is handed out again";
    Ref<GameObject> after = copy;
    EXPECT_FALSE(before);
    EXPECT_FALSE(script);
    EXPECT_TRUE(after);
    // Equality compares the objects named, not whether the handles still hold, so a false handle
    // can equal a true one.
    EXPECT_TRUE(before == after) << "both name the one object";
    StepFrame();
    StepFrame();
    EXPECT_FALSE(fired) << "a tween of the old spawn does not play on the new one";
    EXPECT_FALSE(timer.IsActive());
}

namespace {
// What a flower copy and a bystander tell while they start up and run: the order a game sees.
std::vector<std::string>& LifeLog() {
    // One log shared by all Petal scripts, so the lines keep the order of the calls across
    // objects. It lives as long as the program and has to be cleared before each story.
    static std::vector<std::string> log;
    return log;
}
struct Petal : engine::Behaviour {
    void Awake() override {
        // The parent is read at the moment of waking, so the log shows where the copy stood then,
        // which may differ from where the spawn finally puts it.
        const GameObject* parent = gameObject()->Parent();
        LifeLog().push_back("awake " + gameObject()->GetScene()->Name() + " " + (parent ? parent->Name() : "root"));
    }
    void Start() override { LifeLog().push_back("start " + Name()); }
    void Update() override { LifeLog().push_back("update " + Name()); }
};
}  // namespace

// Making copies ahead may change only when the work is done, not what the game sees. The same
// story is played twice, and both passes must give the identical log.
TEST_F(PrefabPoolServiceTest, ACopyMadeAheadStartsUpAtItsSpawnAsAFreshCopyWould) {
    engine::Resources::RegisterTemplate("Board/Flower", [](GameObject& root) {
        // This names the script, not the object: the log later shows "start outer" while the inner
        // part reports its parent as "Flower(Clone)".
        root.AddComponent<Petal>()->SetName("outer");
        GameObject* inner = GameObject::Create("Inner");
        inner->SetParent(&root);
        inner->AddComponent<Petal>()->SetName("inner");
    });
    const engine::Template* flower = engine::Resources::LoadTemplate("Board/Flower");
    GameObject* row = GameObject::Create("Row");
    // The same story with and without copies made ahead: each copy wakes at the active scene's
    // root (its parts under it), starts and updates behind whatever was made before its spawn.
    for (const bool ahead : {false, true}) {
        pool->ClearAll(true);
        Object::ProcessPendingDestroys();
        LifeLog().clear();
        if (ahead) {
            pool->MakeAhead(flower, 3);
            EXPECT_EQ(pool->AheadCount(flower), 3);
            EXPECT_TRUE(LifeLog().empty()) << "made ahead, nothing starts up";
            EXPECT_TRUE(pool->Copies(flower).empty()) << "not in the template's list until handed out";
        }
        // Made after the waiting copies but before the spawns. If start-up followed creation, the
        // copies made ahead would start before the bystander; the expected log has the bystander
        // first.
        Ref<GameObject> bystander = GameObject::Create("Bystander");
        bystander->AddComponent<Petal>()->SetName("bystander");
        GameObject* first = pool->Spawn(flower, row->transform());
        GameObject* second = pool->Spawn(flower, row->transform());
        StepFrame();
        // The first line is the bystander, then each copy wakes its outer script and its inner
        // one. The copies are spawned under "Row" yet log "root", so they wake at the scene's root
        // and move to their parent afterwards.
        EXPECT_EQ(LifeLog(), (std::vector<std::string>{"awake Game root", "awake Game root", "awake Game Flower(Clone)",
                                                       "awake Game root", "awake Game Flower(Clone)", "start bystander",
                                                       "start outer", "start inner", "start outer", "start inner",
                                                       "update bystander", "update outer", "update inner",
                                                       "update outer", "update inner"}))
            << (ahead ? "made ahead" : "made at spawn");
        EXPECT_EQ(pool->Copies(flower), (std::vector<GameObject*>{first, second}));
        // Three were made ahead and two spawned, so one still waits; in the pass without copies
        // made ahead the count is 0.
        EXPECT_EQ(pool->AheadCount(flower), ahead ? 1 : 0);
        // An idle copy still comes back before a made-ahead one.
        pool->Recycle(first);
        EXPECT_EQ(pool->Spawn(flower), first);
        EXPECT_EQ(pool->AheadCount(flower), ahead ? 1 : 0);
        // Destroyed at once so that the next pass does not find a second bystander updating and
        // adding lines to the log.
        Object::DestroyImmediate(bystander.Get());
    }
}

// The argument is a target, not an amount to add: asking for 2 and then for 1 leaves 2 waiting.
TEST_F(PrefabPoolServiceTest, CopiesMadeAheadGoWithClearAndNeedTheHolder) {
    pool->MakeAhead(cell, 2);
    pool->MakeAhead(cell, 1);
    EXPECT_EQ(pool->AheadCount(cell), 2) << "made until the count waits, never taken back";
    std::vector<Ref<GameObject>> waiting;
    // Waiting copies are not in the template's list, so the holder's children are the way to reach
    // them. Nothing has been recycled here, so they are its only children.
    for (const auto& child : pool->Container()->Children()) waiting.emplace_back(child.get());
    ASSERT_EQ(waiting.size(), 2u);
    // Called without the flag: waiting copies count as idle and go with a plain clear. They die
    // without ever having woken.
    pool->ClearAll();
    Object::ProcessPendingDestroys();
    EXPECT_EQ(pool->AheadCount(cell), 0);
    for (const auto& copy : waiting) EXPECT_FALSE(copy);
    EXPECT_EQ(Cell::awakened, 0);
    EXPECT_THROW(pool->MakeAhead(nullptr, 1), engine::ArgumentNullException);

    // Without its holder a pool cannot keep a copy from starting up, so it makes none.
    ScenePrefabPoolService unloaded;
    // This pool was built directly and not registered, so it has no holder. The call logs one
    // error and leaves the count at 0 instead of throwing.
    unloaded.MakeAhead(cell, 2);
    EXPECT_EQ(unloaded.AheadCount(cell), 0);
    EXPECT_EQ(Cell::awakened, 0);
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
              std::vector<std::string>{
                  "ScenePrefabPoolService.MakeAhead: the pool is not loaded, so it makes no copy ahead"});
}

TEST_F(PrefabPoolServiceTest, RecyclingNothingIsLoggedAndChangesNothing) {
    GameObject* copy = pool->Spawn(cell);
    // Empties the console first, so that the comparison below sees only what the null recycle
    // logs.
    console->Clear();
    pool->Recycle(nullptr);
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
              std::vector<std::string>{"ScenePrefabPoolService.Recycle: no object given"});
    EXPECT_TRUE(copy->ActiveSelf()) << "the copy handed out stays out";
    ASSERT_EQ(pool->Copies(cell).size(), 1u);
}

// Whether a pool takes an object back depends on its lists at that moment, not on having handed
// the object out earlier.
TEST_F(PrefabPoolServiceTest, ARecycleTakesBackOnlyWhatItsOwnListsHoldNow) {
    // Cleared copies wait for the frame's end to die: until then neither pool takes them back.
    GameObject* out = pool->Spawn(cell);
    Ref<GameObject> outRef = out;
    // The clear empties the lists at once, while the objects live until the pending destroys are
    // processed. A recycle in that gap must not park a dying copy under a holder, from where it
    // could be spawned again.
    pool->ClearAll(true);
    pool->Recycle(out);
    global->Recycle(out);
    EXPECT_TRUE(out->ActiveSelf()) << "not taken back";
    EXPECT_TRUE(outRef);
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(outRef);

    // A copy made ahead is not handed out yet, so not the pool's to take back.
    pool->MakeAhead(cell, 1);
    Ref<GameObject> waiting = pool->Container()->Children().front().get();
    // Treated like a stranger and destroyed, because a waiting copy joins the list only when it is
    // spawned.
    pool->Recycle(waiting.Get());
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(waiting);

    // Copies that died outside the pool, then fresh ones (which may take the dead ones' memory).
    for (int round = 0; round < 3; ++round) {
        GameObject* lost = pool->Spawn(cell);
        // Dies at once and behind the pool's back, so the next copy or the stranger may get the
        // same address. The pool must neither refuse the fresh copy nor accept the stranger
        // because of a leftover entry. From the second round on, the copy lost here is the one
        // recycled in the round before.
        Object::DestroyImmediate(lost);
        GameObject* fresh = pool->Spawn(cell);
        pool->Recycle(fresh);
        EXPECT_TRUE(IsIdleUnderHolder(fresh)) << "round " << round;
        Ref<GameObject> stranger = GameObject::Create("Stranger");
        pool->Recycle(stranger.Get());
        Object::ProcessPendingDestroys();
        EXPECT_FALSE(stranger) << "round " << round;
    }
}

// Sibling order is visible to a game, so a move may shift only the copy concerned. Each step
// predicts the child lists of board and holder before the call and compares them after it.
TEST_F(PrefabPoolServiceTest, SpawnsAndRecyclesInAnyOrderKeepTheOtherCopiesInTheirPlaces) {
    engine::Resources::RegisterTemplate("Board/Flower", [](GameObject& root) { root.AddComponent<Cell>(); });
    const engine::Template* flower = engine::Resources::LoadTemplate("Board/Flower");
    GameObject* board = GameObject::Create("Board");
    GameObject* holder = pool->Container();
    // A snapshot of the children in sibling order, taken by value so that it keeps the state from
    // before a move.
    const auto children = [](const GameObject* parent) {
        std::vector<GameObject*> out;
        for (const auto& child : parent->Children()) out.push_back(child.get());
        return out;
    };
    // A move leaves the others where they were and puts the copy last under its new parent.
    const auto moved = [&](GameObject* copy, std::vector<GameObject*> from, std::vector<GameObject*> to) {
        std::erase(from, copy);
        to.push_back(copy);
        return std::pair{from, to};
    };
    const auto recycle = [&](GameObject* copy) {
        const auto [boardAfter, holderAfter] = moved(copy, children(board), children(holder));
        pool->Recycle(copy);
        EXPECT_EQ(children(board), boardAfter);
        EXPECT_EQ(children(holder), holderAfter);
    };
    const auto spawn = [&](const engine::Template* prefab) {
        const auto before = children(holder);
        const auto boardBefore = children(board);
        GameObject* copy = pool->Spawn(prefab, board->transform());
        // Only a copy that came out of the holder has a predicted move; a freshly made one was in
        // neither list, so its placing is not compared.
        if (std::find(before.begin(), before.end(), copy) != before.end()) {
            const auto [holderAfter, boardAfter] = moved(copy, before, boardBefore);
            EXPECT_EQ(children(holder), holderAfter);
            EXPECT_EQ(children(board), boardAfter);
        }
        return copy;
    };
    std::vector<GameObject*> out;
    // Every third copy is a flower, which gives 4 flowers and 8 cells mixed on the board, so
    // copies of one template are not neighbours.
    for (int i = 0; i < 12; ++i) out.push_back(spawn(i % 3 == 0 ? flower : cell));
    // Runs from the front, from the back and every other one, as a level's end and a new build do.
    for (size_t i : {0u, 1u, 2u, 11u, 10u, 9u, 4u, 6u, 8u}) recycle(out[i]);
    // Asks for 5 flowers and 4 cells while 3 flowers and 6 cells are idle: two flowers are made
    // fresh and two cells stay idle. Copies 3, 5 and 7 of the first round remain on the board,
    // though their slots are overwritten.
    for (int i = 0; i < 9; ++i) out[static_cast<size_t>(i)] = spawn(i % 2 == 0 ? flower : cell);
    for (size_t i : {8u, 0u, 7u, 1u, 6u, 2u}) recycle(out[i]);
    // The recycles above bring the idle cells to 4, so these spawns use them all up and leave 4
    // idle flowers in the holder.
    for (int i = 0; i < 4; ++i) spawn(cell);
    const auto holderBefore = children(holder);
    std::vector<GameObject*> expected = holderBefore;
    // RecycleAll works template by template in the pool's own order, not in board order. The
    // copies still active are therefore expected behind the idle ones in exactly the sequence of
    // this walk.
    for (const auto& list : pool->Pools())
        for (const auto& copy : list.second)
            if (copy->ActiveSelf()) expected.push_back(copy.Get());
    pool->RecycleAll();
    EXPECT_EQ(children(holder), expected);
    EXPECT_TRUE(board->Children().empty());
}

// Waiting copies are handed out oldest first, and dead ones are skipped wherever they stood. With
// 1 and 2 of four destroyed, the count reads 2 at once and the spawns give 0 and then 3.
TEST_F(PrefabPoolServiceTest, ASpawnTakesTheOldestMadeAheadCopyStillAliveWhicheverWereDestroyed) {
    struct Case {
        std::vector<size_t> destroyed;  // of four made ahead
        std::vector<size_t> spawned;    // the copies the spawns start up, in order
    };
    for (const Case& c : {Case{{}, {0, 1, 2, 3}}, Case{{0}, {1, 2, 3}}, Case{{0, 1}, {2, 3}}, Case{{1, 2}, {0, 3}},
                          Case{{3}, {0, 1, 2}}, Case{{0, 1, 2, 3}, {}}}) {
        pool->ClearAll(true);
        Object::ProcessPendingDestroys();
        pool->MakeAhead(cell, 4);
        // Handles: a destroyed copy's memory may hold the fresh one.
        std::vector<Ref<GameObject>> made;
        for (const auto& child : pool->Container()->Children()) made.emplace_back(child.get());
        ASSERT_EQ(made.size(), 4u);
        // Destroyed directly and not through the pool, so the pool has to find out by itself that
        // these copies are gone.
        for (size_t i : c.destroyed) Object::Destroy(made[i].Get());
        Object::ProcessPendingDestroys();
        EXPECT_EQ(pool->AheadCount(cell), static_cast<int>(c.spawned.size()));
        for (size_t i = 0; i < c.spawned.size(); ++i) {
            EXPECT_EQ(pool->Spawn(cell), made[c.spawned[i]].Get()) << c.destroyed.size() << " destroyed, spawn " << i;
            EXPECT_EQ(pool->AheadCount(cell), static_cast<int>(c.spawned.size() - i - 1));
        }
        // None left: the next spawn makes a fresh copy.
        const int before = Cell::awakened;
        const Ref<GameObject> fresh = pool->Spawn(cell);
        EXPECT_EQ(std::find(made.begin(), made.end(), fresh), made.end());
        EXPECT_EQ(Cell::awakened, before + 1);
    }
}
