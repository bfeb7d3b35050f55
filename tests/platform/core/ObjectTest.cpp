#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/DrawChanges.h"
#include "platform/core/Signal.h"
#include "platform/scene/SceneManager.h"
#include "support/World.h"

using namespace engine;

namespace {
// Outlives each test, so the fixture empties it before the next one starts.
std::vector<std::string> g_trace;

// Reads its object's name in each callback, OnDestroy included, so the object must still be usable
// while its components are being taken down.
class Traced : public Behaviour {
public:
    void Awake() override { g_trace.push_back(gameObject()->Name() + ".Awake"); }
    void OnEnable() override { g_trace.push_back(gameObject()->Name() + ".OnEnable"); }
    void OnDisable() override { g_trace.push_back(gameObject()->Name() + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(gameObject()->Name() + ".OnDestroy"); }
};

class ObjectTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_trace.clear();
    }
};
}  // namespace

TEST_F(ObjectTest, DestroyWaitsForTheEndOfTheFrameAndTurnsHandlesFalse) {
    GameObject* go = GameObject::Create("a");
    auto* t = go->AddComponent<Traced>();
    Ref<GameObject> goRef(go);
    Ref<Traced> tRef(t);

    Object::Destroy(go);
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(tRef);
    // Stands in for the end of a frame. Until it runs, the destroyed object is still whole and its
    // handles still true.
    Object::ProcessPendingDestroys();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(goRef.Get(), nullptr);
    // OnDisable comes before OnDestroy, because the component was still enabled when it was
    // destroyed.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(SceneManager::GetActiveScene().Roots().empty());
}

TEST_F(ObjectTest, ActivationReachesChildrenAndInactiveObjectsWakeLate) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->SetParent(parent);
    parent->SetActive(false);
    auto* t = child->AddComponent<Traced>();
    EXPECT_TRUE(g_trace.empty());  // an inactive object's component has not woken
    EXPECT_FALSE(t->IsActiveAndEnabled());

    parent->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // OnDisable is recorded here. The two calls after it add nothing, since the component is first
    // disabled and then inactive; the next callback comes when both conditions hold again.
    t->SetEnabled(false);
    child->SetActive(false);
    t->SetEnabled(true);  // no callback while the object is inactive
    EXPECT_EQ(g_trace.back(), "c.OnDisable");
    child->SetActive(true);
    EXPECT_EQ(g_trace.back(), "c.OnEnable");
}

TEST_F(ObjectTest, DestroyingAParentTakesItsChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->SetParent(parent);
    child->AddComponent<Traced>();
    Ref<GameObject> childRef(child);
    // Takes effect within the call, so the child's handle can be checked without processing
    // pending destroys.
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(g_trace.back(), "c.OnDestroy");
}

TEST_F(ObjectTest, KeptObjectsSurviveAnUnload) {
    Scene& level = SceneManager::CreateScene("Level", 1);
    GameObject* kept = GameObject::Create("kept", &level);
    GameObject* lost = GameObject::Create("lost", &level);
    // Moves the object out of the level into a scene of its own, which is why unloading the level
    // passes it by.
    SceneManager::DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept), lostRef(lost);
    SceneManager::UnloadScene(level);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(lostRef);
    EXPECT_EQ(kept->GetScene(), &SceneManager::DontDestroyOnLoadScene());
}

namespace {
// Hit and Other have the same signature, so delegates bound to them differ only in which function
// they name.
struct Counter {
    int hits = 0;
    void Hit(int n) { hits += n; }
    void Other(int) {}
};
}  // namespace

namespace {
// Kinds a component may be asked for, lying at different places in the classes below.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 0;
};
// Inherited virtually by both sides below, so a class with both has one Shared and a cast to it is
// unambiguous. Its place is then known only at run time.
struct Shared {
    virtual ~Shared() = default;
    int shared = 0;
};
struct LeftSide : virtual Shared {
    int left = 1;
};
struct RightSide : virtual Shared {
    int right = 2;
};
struct Plain : Behaviour {};
// Tagged lies ahead of Behaviour here and behind it in the next class, so one fixed offset from
// component to Tagged cannot serve both.
struct TaggedFirst : Tagged, Behaviour {};
struct TaggedLast : Behaviour, Tagged {
    int more = 3;
};
struct BothSides : Behaviour, LeftSide, RightSide {};
// Tagged is not a virtual base here, so a class deriving from both TagA and TagB holds two
// separate copies of it.
struct TagA : Tagged {};
struct TagB : Tagged {
    int b = 4;
};
// Two Tagged bases: asked for a Tagged, it has none to give.
struct AmbiguousTag : Behaviour, TagA, TagB {};
}  // namespace

// A look-up by kind remembers where the kind lies in each class: every object of every class must
// still get the component a plain cast would, first found first, whatever class was asked first.
TEST_F(ObjectTest, ALookUpByKindFindsWhatACastWouldInEveryClassAndOrder) {
    GameObject* go = GameObject::Create("kinds");
    // The order matters, as the first match wins. For Tagged that is made[1]; made[3] has two and
    // is passed over, and made[4] comes next.
    std::vector<Component*> made = {go->AddComponent<Plain>(), go->AddComponent<TaggedLast>(),
                                    go->AddComponent<BothSides>(), go->AddComponent<AmbiguousTag>(),
                                    go->AddComponent<TaggedFirst>()};
    GameObject* other = GameObject::Create("other");
    other->AddComponent<BothSides>();
    other->AddComponent<TaggedFirst>();
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first remembered
        EXPECT_EQ(go->GetComponent<Tagged>(), dynamic_cast<Tagged*>(made[1]));
        EXPECT_EQ(go->GetComponent<Shared>(), dynamic_cast<Shared*>(made[2]));
        EXPECT_EQ(go->GetComponent<RightSide>(), dynamic_cast<RightSide*>(made[2]));
        // TagB occurs once in the ambiguous class, so it can still be found there, although Tagged
        // cannot.
        EXPECT_EQ(go->GetComponent<TagB>(), dynamic_cast<TagB*>(made[3]));
        EXPECT_EQ(go->GetComponent<TagB>()->b, 4);
        EXPECT_EQ(go->GetComponent<TaggedFirst>(), made[4]);
        // The same kind asked of another object, whose first match is of a different class: an
        // offset remembered for TaggedLast must not be used here.
        EXPECT_EQ(other->GetComponent<Tagged>(), dynamic_cast<Tagged*>(other->GetComponent<TaggedFirst>()));
        EXPECT_EQ(other->GetComponent<Shared>()->shared, 0);
        const auto tagged = go->GetComponentsInChildren<Tagged>();
        // made[1] and made[4]; the ambiguous component is left out of the list as well.
        ASSERT_EQ(tagged.size(), 2u);
        EXPECT_EQ(tagged[1], dynamic_cast<Tagged*>(made[4]));
        Object::DestroyImmediate(made[1]);
        made[1] = go->AddComponent<TaggedLast>();
        // The new copy went last: the first Tagged is now TaggedFirst's.
        EXPECT_EQ(go->GetComponent<Tagged>(), dynamic_cast<Tagged*>(made[4]));
        // Re-adding this one too puts it behind the new made[1], so the second round starts with
        // the same relative order as the first.
        Object::DestroyImmediate(made[4]);
        made[4] = go->AddComponent<TaggedFirst>();
    }
}

namespace {
// Many classes, every third one without a Tagged: more than the look-up keeps in front of its map.
template <int N>
struct Numbered : std::conditional_t<N % 3 == 0, Plain, TaggedLast> {};
template <int... N>
std::vector<Component*> AddNumbered(GameObject* go, std::integer_sequence<int, N...>) {
    return {go->AddComponent<Numbered<N>>()...};
}
}  // namespace

// Classes whose remembered places share a slot each still get their own answer, asked in any order.
TEST_F(ObjectTest, ALookUpByKindAnswersEachOfManyClassesAskedInTurn) {
    std::vector<GameObject*> objects;
    std::vector<Component*> made;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(GameObject::Create("numbered"));
        const auto one = AddNumbered(objects.back(), std::make_integer_sequence<int, 40>{});
        made.push_back(one[static_cast<size_t>(i)]);
        // Only the i-th class stays on the i-th object.
        for (Component* c : one)
            if (c != made.back()) Object::DestroyImmediate(c);
    }
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < objects.size(); ++k) {
            const size_t i = round == 1 ? objects.size() - 1 - k : (k * 7) % objects.size();
            EXPECT_EQ(objects[i]->GetComponent<Tagged>(), dynamic_cast<Tagged*>(made[i])) << i;
            EXPECT_EQ(objects[i]->GetComponent<Behaviour>(), dynamic_cast<Behaviour*>(made[i])) << i;
        }
}

// A drawer keeps a tree's copies while its stamps are older than them: every object whose active
// flag changed is stamped, and so is every tree above it, up to the root.
TEST_F(ObjectTest, ActivityChangesStampEachObjectThatChangedAndEveryTreeAboveIt) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    GameObject* d = GameObject::Create("d");
    GameObject* shelf = GameObject::Create("shelf");
    a->SetParent(root);
    b->SetParent(a);
    c->SetParent(a);
    d->SetParent(c);
    b->SetActive(false);
    shelf->SetActive(false);
    const std::vector<GameObject*> all = {root, a, b, c, d};
    const std::function<std::uint64_t(const GameObject*)> newestOwn = [&](const GameObject* g) {
        std::uint64_t newest = g->OwnDrawStamp();
        for (const GameObject* child : all)
            if (child->Parent() == g) newest = std::max(newest, newestOwn(child));
        return newest;
    };
    // Each case: its name, the change, and the root of the tree the change ends in.
    struct Case {
        std::string name;
        std::function<void()> change;
        GameObject* top;
    };
    const std::vector<Case> cases = {
        {"a off", [&] { a->SetActive(false); }, root},           {"a on", [&] { a->SetActive(true); }, root},
        {"c to the shelf", [&] { c->SetParent(shelf); }, shelf}, {"c back", [&] { c->SetParent(a); }, root},
        {"root off", [&] { root->SetActive(false); }, root},
    };
    for (const auto& [name, change, top] : cases) {
        std::vector<bool> wasActive;
        std::vector<std::uint64_t> ownBefore;
        for (const GameObject* g : all) {
            wasActive.push_back(g->ActiveInHierarchy());
            ownBefore.push_back(g->OwnDrawStamp());
        }
        change();
        for (size_t i = 0; i < all.size(); ++i) {
            if (wasActive[i] != all[i]->ActiveInHierarchy()) {
                EXPECT_GT(all[i]->OwnDrawStamp(), ownBefore[i]) << name << ": " << all[i]->Name();
            }
            EXPECT_GE(all[i]->DrawStamp(), newestOwn(all[i])) << name << ": " << all[i]->Name();
        }
        EXPECT_EQ(top->DrawStamp(), DrawChanges::Count()) << name;
        EXPECT_EQ(b->OwnDrawStamp(), ownBefore[2]) << name << ": b never changes";
    }
}

TEST(DelegateTest, EqualityIsSameTargetAndSameFunction) {
    Counter a, b;
    auto da = Delegate<void(int)>::Bind<&Counter::Hit>(&a);
    EXPECT_TRUE(da == Delegate<void(int)>::Bind<&Counter::Hit>(&a));
    EXPECT_FALSE(da == Delegate<void(int)>::Bind<&Counter::Hit>(&b));
    EXPECT_FALSE(da == Delegate<void(int)>::Bind<&Counter::Other>(&a));
    auto lambda = Delegate<void(int)>([](int) {});
    auto copy = lambda;
    // A copy of a delegate equals its original, but two lambdas written alike are different
    // targets.
    EXPECT_TRUE(lambda == copy);
    EXPECT_FALSE(lambda == Delegate<void(int)>([](int) {}));
    EXPECT_FALSE(Delegate<void(int)>());
}

TEST(SignalTest, HandlersAddedWhileRaisingWaitForTheNextRaise) {
    Signal<int> signal;
    int calls = 0;
    Delegate<void(int)> late([&](int) { ++calls; });
    signal.Add([&](int) {
        ++calls;
        // Adds late again on each raise, and duplicates are kept.
        signal.Add(late);
    });
    signal.Invoke(1);
    EXPECT_EQ(calls, 1);
    signal.Invoke(1);
    // The second raise runs the first handler and the one late added by the first raise: 1 + 2 =
    // 3. The late added during this raise waits.
    EXPECT_EQ(calls, 3);
    // late is in the list twice by now, among three handlers. Remove takes out one of them, which
    // leaves two.
    signal.Remove(late);
    EXPECT_EQ(signal.Count(), 2u);
}
