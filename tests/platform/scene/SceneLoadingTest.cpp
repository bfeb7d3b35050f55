/*
 * Checks scene registration, immediate and queued scene loading, and the building of objects from
 * templates. The fixture registers three scenes whose builders each make one root with a Marker,
 * and listens for finished loads. Markers and the listener write to the same g_trace, so its order
 * shows that objects wake before their scene is announced as loaded. Queued loads advance only
 * when a test steps frames.
 */
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/async/Awaitables.h"
#include "platform/scene/Resources.h"
#include "support/EngineWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_trace;

class Marker : public Behaviour {
public:
    // Logs value as it stands at this moment, which shows whether a builder's assignment came
    // before the wake-up.
    void Awake() override { g_trace.push_back("Awake " + gameObject()->Name() + " value " + std::to_string(value)); }
    int value = 0;
};

class SceneLoadingTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        g_trace.clear();
        // The order here matters: it gives the scenes the build indexes 0, 1 and 2 that the tests
        // expect.
        for (const char* name : {"Bootstrap", "Home", "Game"}) {
            SceneManager::RegisterScene(
                name, [](Scene& scene) { GameObject::Create(scene.Name() + " root", &scene)->AddComponent<Marker>(); });
        }
        SceneManager::SceneLoaded().Add([](Scene& scene, LoadSceneMode mode) {
            g_trace.push_back("loaded " + scene.Name() + " " + std::to_string(scene.BuildIndex()) +
                              (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
    }
};
}  // namespace

TEST_F(SceneLoadingTest, ScenesGetBuildIndexesInRegistrationOrder) {
    EXPECT_EQ(SceneManager::BuildIndexOf("Bootstrap"), 0);
    EXPECT_EQ(SceneManager::BuildIndexOf("Game"), 2);
    // Registering a known name again returns its old index and adds no scene, so the count below
    // stays at 3.
    EXPECT_EQ(SceneManager::RegisterScene("Home", nullptr), 1);
    EXPECT_EQ(SceneManager::SceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::BuildIndexOf("Nowhere"), -1);
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), ArgumentException);
    // An unknown name fails at the call itself, not later when the operation is awaited.
    EXPECT_THROW((void)SceneManager::LoadSceneAsync("Nowhere"), ArgumentException);
}

TEST_F(SceneLoadingTest, ASingleLoadReplacesTheScenesButNotTheKeptObjects) {
    Scene& boot = SceneManager::LoadScene("Bootstrap");
    GameObject* kept = GameObject::Create("kept", &boot);
    SceneManager::DontDestroyOnLoad(kept);
    // These references turn false once their object is destroyed, so they can be tested after the
    // load where a raw pointer could not.
    Ref<GameObject> keptRef(kept), bootRoot(boot.Roots().front().get());

    SceneManager::LoadScene("Home");
    SceneManager::LoadScene("Game", LoadSceneMode::Additive);
    EXPECT_FALSE(bootRoot);
    EXPECT_TRUE(keptRef);
    // The additive load of Game leaves Home as the active scene.
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Home");
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
    EXPECT_EQ(SceneManager::FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Awake Bootstrap root value 0", "loaded Bootstrap 0 single",
                                                 "Awake Home root value 0", "loaded Home 1 single",
                                                 "Awake Game root value 0", "loaded Game 2 additive"}));
}

TEST_F(SceneLoadingTest, AnAsyncLoadHappensInTheFrameLoopAndCanBeHeldBack) {
    SceneManager::LoadScene("Bootstrap");
    AsyncOperation held = SceneManager::LoadSceneAsync("Home");
    // Must be set before the first frame step, or the load would already go through there.
    held.SetAllowSceneActivation(false);
    // The operation is taken by value, so the coroutine keeps its own copy across the suspension.
    auto flow = [](AsyncOperation op) -> Task<std::string> {
        co_await op;
        co_return SceneManager::GetActiveScene().Name();
    };
    Task<std::string> task = flow(held);
    StepFrames(3);
    EXPECT_FALSE(held.IsDone());
    // A held load stops at 0.9; the remainder belongs to the activation.
    EXPECT_FLOAT_EQ(held.Progress(), 0.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Bootstrap");
    held.SetAllowSceneActivation(true);
    StepFrame();
    EXPECT_TRUE(held.IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Home");
    RunUntilDone(task);
    EXPECT_EQ(task.Result(), "Home");
}

TEST_F(SceneLoadingTest, LoadsRunOneAfterAnotherAndAFailingBuilderStillEndsItsLoad) {
    SceneManager::RegisterScene("Broken", [](Scene&) { throw std::runtime_error("builder failed"); });
    AsyncOperation broken = SceneManager::LoadSceneAsync("Broken");
    AsyncOperation game = SceneManager::LoadSceneAsync("Game");
    // One queued load is completed per frame, so Game has to wait for the second step even though
    // Broken fails.
    StepFrame();
    EXPECT_TRUE(broken.IsDone());
    EXPECT_FALSE(game.IsDone());
    EXPECT_TRUE(console->Contains("builder failed"));
    StepFrame();
    EXPECT_TRUE(game.IsDone());
}

TEST_F(SceneLoadingTest, ATemplateIsBuiltBeforeItsCopyWakes) {
    Resources::RegisterTemplate("Containers/DataContainer", [](GameObject& root) {
        root.AddComponent<Marker>()->value = 7;
        GameObject* child = GameObject::Create("child");
        child->SetParent(&root);
    });
    // The final false makes copies start inactive, which keeps their Marker from waking.
    Resources::RegisterTemplate(
        "Hidden", [](GameObject& root) { root.AddComponent<Marker>(); }, false);
    EXPECT_EQ(Resources::LoadTemplate("Missing"), nullptr);

    const Template* container = Resources::LoadTemplate("Containers/DataContainer");
    ASSERT_NE(container, nullptr);
    GameObject* copy = Instantiate(*container);
    // The copy is named after the last part of the template's path.
    EXPECT_EQ(copy->Name(), "DataContainer(Clone)");
    EXPECT_NE(copy->FindChild("child"), nullptr);
    // A single entry with value 7: building the template woke nothing, and the copy woke after its
    // value was set.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Awake DataContainer(Clone) value 7"}));

    GameObject* hidden = Instantiate(*Resources::LoadTemplate("Hidden"), copy);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_EQ(hidden->Parent(), copy);
    EXPECT_EQ(g_trace.size(), 1u);
}
