// The frame loop's walks over scripts while the scripts change what is walked: enabling and
// disabling, activating parents, destroying and making behaviours from inside a hook, and the
// order of starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/loop/Engine.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_trace;

// Every hook, each with an optional action.
class Probe : public Behaviour {
public:
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("Fixed", nullptr); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("Late", nullptr); }
    std::function<void()> onStart, onUpdate;

private:
    void Note(const char* hook, const std::function<void()>& then) {
        g_trace.push_back(gameObject()->Name() + "." + hook);
        if (then) then();
    }
};

// Update alone, and Start alone: the loop must still reach them for what they define.
class Updater : public Behaviour {
public:
    void Update() override { g_trace.push_back(gameObject()->Name() + ".Update"); }
};
class Starter : public Behaviour {
public:
    void Start() override { g_trace.push_back(gameObject()->Name() + ".Start"); }
};
// Destroys its own object from inside its Update.
class SelfDestroyer : public Behaviour {
public:
    void Update() override {
        g_trace.push_back(gameObject()->Name() + ".Update");
        Object::DestroyImmediate(gameObject());
    }
};

class ScriptWalkTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        g_trace.clear();
    }
    template <class T = Probe>
    static T* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(name);
        if (parent != nullptr) object->SetParent(parent);
        return object->AddComponent<T>();
    }
    static std::vector<std::string> Frame() {
        g_trace.clear();
        engine::Engine::Step();
        return g_trace;
    }
    using Trace = std::vector<std::string>;
};
}  // namespace

TEST_F(ScriptWalkTest, EnablingOrDisablingFromAnUpdateActsOnTheScriptsAheadOfIt) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    Make<Updater>("d");
    c->SetEnabled(false);
    a->onUpdate = [&] {
        b->SetEnabled(false);  // ahead: no Update this frame
        c->SetEnabled(true);   // ahead but not started: waits for the next frame's start
        a->onUpdate = nullptr;
    };
    b->onUpdate = [&] { a->SetEnabled(false); };
    EXPECT_EQ(Frame(), (Trace{"a.Start", "b.Start", "a.Fixed", "b.Fixed", "a.Update", "d.Update", "a.Late"}));
    EXPECT_EQ(Frame(),
              (Trace{"c.Start", "a.Fixed", "c.Fixed", "a.Update", "c.Update", "d.Update", "a.Late", "c.Late"}));
    // Disabled behind the walk: it has already run this frame, and then stops.
    c->onUpdate = [&] { a->SetEnabled(false); };
    EXPECT_EQ(Frame(), (Trace{"a.Fixed", "c.Fixed", "a.Update", "c.Update", "d.Update", "c.Late"}));
    EXPECT_EQ(Frame(), (Trace{"c.Fixed", "c.Update", "d.Update", "c.Late"}));
}

TEST_F(ScriptWalkTest, StartsRunInCreationOrderAndReachOnesEnabledAheadOfThem) {
    Probe* x = Make("x");
    Starter* y = Make<Starter>("y");
    Probe* z = Make("z");
    Probe* w = Make("w");
    y->SetEnabled(false);
    w->SetEnabled(false);
    x->onStart = [&] { y->SetEnabled(true); };  // ahead: starts in this same walk
    z->onStart = [&] { w->SetEnabled(true); };  // ahead as well
    EXPECT_EQ(Frame(), (Trace{"x.Start", "y.Start", "z.Start", "w.Start", "x.Fixed", "z.Fixed", "w.Fixed", "x.Update",
                              "z.Update", "w.Update", "x.Late", "z.Late", "w.Late"}));

    // Enabled behind the fixed step's walk: the Update's own walk starts it.
    Probe* p = Make("p");
    Probe* q = Make("q");
    p->SetEnabled(false);
    q->onStart = [&] { p->SetEnabled(true); };
    EXPECT_EQ(Frame(), (Trace{"q.Start", "x.Fixed", "z.Fixed", "w.Fixed", "q.Fixed", "p.Start", "x.Update", "z.Update",
                              "w.Update", "p.Update", "q.Update", "x.Late", "z.Late", "w.Late", "p.Late", "q.Late"}));
}

TEST_F(ScriptWalkTest, ActivatingOrDeactivatingAParentReachesItsScriptsAtTheNextWalk) {
    GameObject* parent = GameObject::Create("parent");
    Probe* a = Make("a");
    Probe* child = Make("child", parent);
    Updater* grandchild = Make<Updater>("grandchild", child->gameObject());
    parent->SetActive(false);
    a->onUpdate = [&] { parent->SetActive(true); };
    EXPECT_EQ(Frame(), (Trace{"a.Start", "a.Fixed", "a.Update", "a.Late"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Trace{"child.Start", "a.Fixed", "child.Fixed", "a.Update", "child.Update", "grandchild.Update",
                              "a.Late", "child.Late"}));

    // Moved under an inactive object from inside an Update, then back.
    GameObject* shelf = GameObject::Create("shelf");
    shelf->SetActive(false);
    a->onUpdate = [&] { child->gameObject()->SetParent(shelf); };
    EXPECT_EQ(Frame(), (Trace{"a.Fixed", "child.Fixed", "a.Update", "a.Late"}));
    a->onUpdate = [&] { shelf->SetActive(true); };
    EXPECT_EQ(Frame(), (Trace{"a.Fixed", "a.Update", "child.Update", "grandchild.Update", "a.Late", "child.Late"}));
    EXPECT_TRUE(grandchild->IsActiveAndEnabled());
}

TEST_F(ScriptWalkTest, DestroyingAndMakingScriptsInsideAnUpdate) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Make<SelfDestroyer>("c");
    Probe* d = Make("d");
    a->onUpdate = [&] {
        Object::DestroyImmediate(b->gameObject());  // ahead: never runs again
        Make("made");                               // waits for the next frame
        a->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Trace{"a.Start", "b.Start", "d.Start", "a.Fixed", "b.Fixed", "d.Fixed", "a.Update", "c.Update",
                              "d.Update", "a.Late", "d.Late"}));
    d->SetEnabled(false);
    EXPECT_EQ(Frame(),
              (Trace{"made.Start", "a.Fixed", "made.Fixed", "a.Update", "made.Update", "a.Late", "made.Late"}));
}

// Random changes to a small hierarchy: after each, every object's cached flag agrees with the
// parent chain, and the next frame updates exactly the scripts on active objects.
TEST_F(ScriptWalkTest, ActiveInHierarchyFollowsEveryChangeOfTheParentChain) {
    std::mt19937 rng(7);
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 10; ++i) objects.emplace_back(Make<Updater>("o" + std::to_string(i))->gameObject());
    auto pick = [&]() -> GameObject* { return objects[rng() % objects.size()].Get(); };
    size_t slot = 0;
    auto expectedActive = [](const GameObject* g) {
        for (; g != nullptr; g = g->Parent())
            if (!g->ActiveSelf()) return false;
        return true;
    };
    for (int round = 0; round < 400; ++round) {
        slot = rng() % objects.size();
        GameObject* target = objects[slot].Get();
        const unsigned op = rng() % 10;
        if (target == nullptr) {
            objects[slot] = Make<Updater>("o" + std::to_string(100 + round))->gameObject();
        } else if (op < 4) {
            target->SetActive(!target->ActiveSelf());
        } else if (op < 8) {
            target->SetParent(rng() % 4 == 0 ? nullptr : pick());
        } else if (op == 8) {
            Object::DestroyImmediate(target);
        } else {
            target->GetComponent<Updater>()->SetEnabled(!target->GetComponent<Updater>()->Enabled());
        }
        Trace expected;
        for (const auto& ref : objects) {
            if (!ref) continue;
            ASSERT_EQ(ref->ActiveInHierarchy(), expectedActive(ref.Get())) << "round " << round << " " << ref->Name();
        }
        if (round % 20 != 0) continue;
        Trace updated = Frame();
        for (const auto& ref : objects)
            if (ref && ref->ActiveInHierarchy() && ref->GetComponent<Updater>()->Enabled())
                expected.push_back(ref->Name() + ".Update");
        std::sort(updated.begin(), updated.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(updated, expected) << "round " << round;
    }
}

namespace {
// Hiding the hook is the point of this class.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
class Overloaded : public Behaviour {
public:
    void Update(int) {}  // a different Update: the class cannot be told apart, so it is walked
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
class LateOnly : public Behaviour {
public:
    void LateUpdate() override {}
};
class FromUpdater : public Updater {};
class PrivateOverride : public Behaviour {
    void FixedUpdate() override {}
};
}  // namespace

TEST_F(ScriptWalkTest, EachClassIsWalkedForTheHooksItDefines) {
    const auto fixed = HookBit(ScriptHook::FixedUpdate), update = HookBit(ScriptHook::Update),
               late = HookBit(ScriptHook::LateUpdate);
    GameObject* object = GameObject::Create("hooks");
    const std::vector<std::pair<Behaviour*, std::uint8_t>> cases = {
        {object->AddComponent<Probe>(), static_cast<std::uint8_t>(fixed | update | late)},
        {object->AddComponent<Updater>(), update},
        {object->AddComponent<FromUpdater>(), update},
        {object->AddComponent<Starter>(), 0},
        {object->AddComponent<LateOnly>(), late},
        {object->AddComponent<Overloaded>(), update},
        {object->AddComponent<PrivateOverride>(), fixed},
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first->ScriptHooks(), cases[i].second) << "case " << i;
}

TEST_F(ScriptWalkTest, ARenewedCreationOrderPutsScriptsBehindEveryOneMadeSoFar) {
    // Made ahead under an inactive holder, in the order early then late; b is made after them.
    GameObject* holder = GameObject::Create("holder");
    holder->SetActive(false);
    Probe* early = Make("early", holder);
    Probe* late = Make("late", holder);
    Probe* b = Make("b");
    Behaviour::RenewCreationOrder({late, early});
    early->gameObject()->SetParent(nullptr);
    late->gameObject()->SetParent(nullptr);
    EXPECT_EQ(Frame(), (Trace{"b.Start", "early.Start", "late.Start", "b.Fixed", "early.Fixed", "late.Fixed",
                              "b.Update", "early.Update", "late.Update", "b.Late", "early.Late", "late.Late"}));
    const auto& all = Behaviour::All();
    EXPECT_LT(std::find(all.begin(), all.end(), b), std::find(all.begin(), all.end(), early));
    // Its place among the others has been seen once it woke.
    EXPECT_THROW(Behaviour::RenewCreationOrder({b}), std::logic_error);
}

TEST_F(ScriptWalkTest, StartsEnabledOutOfOrderBetweenFramesStillRunInCreationOrder) {
    // Each case: the order the six are enabled in, and the one destroyed after (-1: none).
    const std::vector<std::pair<std::vector<int>, int>> cases = {
        {{5, 1, 3, 0, 4, 2}, -1}, {{2, 4, 0}, 4}, {{5, 4, 3, 2, 1, 0}, 0}, {{0, 5, 1, 4}, 5}};
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<Starter*> made;
        for (int n = 0; n < 6; ++n) {
            made.push_back(Make<Starter>("s" + std::to_string(i) + std::to_string(n)));
            made.back()->SetEnabled(false);
        }
        Frame();
        const auto& [enabled, destroyed] = cases[i];
        for (int n : enabled) made[static_cast<size_t>(n)]->SetEnabled(true);
        if (destroyed >= 0) Object::DestroyImmediate(made[static_cast<size_t>(destroyed)]->gameObject());
        Trace expected;
        for (int n = 0; n < 6; ++n)
            if (n != destroyed && std::find(enabled.begin(), enabled.end(), n) != enabled.end())
                expected.push_back("s" + std::to_string(i) + std::to_string(n) + ".Start");
        EXPECT_EQ(Frame(), expected) << "case " << i;
    }
}
