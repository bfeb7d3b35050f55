/*
 * Exercises how a per-type single instance is created on first access, adopted when a scene
 * already holds one, kept through a scene unload and withheld after its death. The three small
 * types at the top differ only in base class, and the fixture resets each one's singleton state
 * before a test, because that state belongs to the type and outlasts a single test.
 */
#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

#include "support/World.h"

namespace {
struct Music : Singleton<Music> {
    using Singleton<Music>::ResetSingletonState;
};
struct Vault : Singleton<Vault> {
    using Singleton<Vault>::ResetSingletonState;
};
struct Keeper : PersistentSingleton<Keeper> {
    using Singleton<Keeper>::ResetSingletonState;
};

class SingletonTest : public testing_support::WorldTest {
protected:
    // Without the reset, the test that kills Vault's instance would leave later Vault tests
    // getting null.
    void SetUp() override {
        WorldTest::SetUp();
        Music::ResetSingletonState();
        Vault::ResetSingletonState();
        Keeper::ResetSingletonState();
    }
};
}  // namespace

TEST_F(SingletonTest, FirstAccessCreatesOneKeptObjectNamedAfterTheType) {
    Music* a = Music::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, Music::Instance());
    EXPECT_EQ(a->gameObject()->Name(), "(anonymous namespace).Music (Singleton)");
    EXPECT_EQ(a->gameObject()->GetScene(), &engine::SceneManager::DontDestroyOnLoadScene());
    // A second hidden object would show up here even if both calls returned the same pointer.
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<Music>().size(), 1u);
}

TEST_F(SingletonTest, AComponentAlreadyInTheSceneIsTheInstance) {
    auto* placed = engine::GameObject::Create("placed")->AddComponent<Vault>();
    EXPECT_EQ(Vault::Instance(), placed);
}

TEST_F(SingletonTest, ADuplicateRemovesItselfWithoutEndingTheInstance) {
    Vault* first = Vault::Instance();
    engine::GameObject::Create("copy")->AddComponent<Vault>();
    // Runs the queued removal now, so the next access sees the world without the copy.
    engine::Object::ProcessPendingDestroys();
    EXPECT_EQ(Vault::Instance(), first);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Warning), 0u);
}

TEST_F(SingletonTest, AfterTheInstanceDiesAccessGivesNothingAndWarnsEachTime) {
    Vault* first = Vault::Instance();
    // Takes effect at once, with no queue to run.
    engine::Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Vault::Instance(), nullptr);
    EXPECT_EQ(Vault::Instance(), nullptr);
    auto warnings = console->Messages(engine::ConsoleEntryType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "[Singleton] Instance '(anonymous namespace).Vault' already destroyed. Returning null.");
}

TEST_F(SingletonTest, APersistentOnePlacedInASceneSurvivesItsUnload) {
    engine::Scene& level = engine::SceneManager::CreateScene("Level", 1);
    auto* keeper = engine::GameObject::Create("keeper", &level)->AddComponent<Keeper>();
    engine::SceneManager::UnloadScene(level);
    EXPECT_EQ(Keeper::Instance(), keeper);
}
