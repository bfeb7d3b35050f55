/*
 * Starts the whole game headless and watches it through the service container, the console log,
 * the panels and the recorded analytics. The fixture points storage at a temporary folder and
 * resets the static SDK state, then Start runs the start-up steps in order around a chosen first
 * scene. From there the tests step frames, since state changes, panel loading and quitting are
 * carried through over later frames. Anything that should affect the start-up, such as the
 * development flag or the remote values, has to be in place before Start.
 */
#include "startup/Bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ads/analytics/AnalyticService.h"
#include "ads/remote/RemoteService.h"
#include "ads/services/AdService.h"
#include "ads/services/DummyAdService.h"
#include "framework/core/Core.h"
#include "framework/data/DataService.h"
#include "framework/data/DataShortcut.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/loop/Application.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "startup/GameContent.h"
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"
#include "ui/services/UIService.h"

using namespace Kestro::Services;

namespace {

// A panel that only records how it was shown.
class RecordingPanel : public Kestro::UI::IPanel {
public:
    explicit RecordingPanel(std::string id) : id_(std::move(id)) {}
    bool pIsPopup() const override { return false; }
    bool pIsOpen() const override { return open; }
    // No scene object or canvas group stands behind this panel, so it suits tests that look at the
    // arguments and not at anything drawn.
    engine::GameObject* pSceneObject() override { return nullptr; }
    engine::CanvasGroup* pCanvasGroup() override { return nullptr; }
    const std::string& pId() const override { return id_; }
    std::shared_ptr<Kestro::UI::PanelArgs> pArgs() const override { return args; }
    void SetpArgs(std::shared_ptr<Kestro::UI::PanelArgs> a) override { args = std::move(a); }
    // The latest arguments replace the earlier ones, while the counter keeps growing, so a test
    // can check both how the last show was asked for and how many there were.
    engine::Task<> ShowAsync(std::shared_ptr<Kestro::UI::PanelArgs> a) override {
        args = std::move(a);
        open = true;
        ++shows;
        co_return;
    }
    // The arguments are kept on closing, so they can still be read afterwards.
    engine::Task<> CloseAsync(bool) override {
        open = false;
        co_return;
    }
    std::shared_ptr<Kestro::UI::PanelArgs> args;
    bool open = false;
    int shows = 0;

private:
    std::string id_;
};

class BootstrapTest : public testing_support::HeadlessFixture<testing_support::ServiceTest> {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // Set before any service loads, so the start-up reads and writes its data in the temporary
        // folder.
        engine::DataFolder::SetPath(dir.Path());
        // Remote values and sent events are static and outlive a test; without the resets one test
        // could see what another left.
        engine::sdk::RemoteConfig::Reset();
        engine::sdk::Analytics::Reset();
        startup::RegisterGameContent();
    }
    void TearDown() override {
        // The folder override is lifted after the base teardown, so anything stored during that
        // teardown still goes to the temporary folder.
        HeadlessFixture::TearDown();
        engine::DataFolder::SetPath(std::nullopt);
    }
    // The services are initialised before the scene loads, and the first game state is chosen
    // after it, from the scene that is then active. Swapping these steps would leave the scene
    // without services or the state without a scene to follow.
    void Start(const std::string& scene) {
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        engine::SceneManager::LoadScene(scene);
        Bootstrap::AfterSceneLoaded();
    }
    std::vector<std::string> StateChanges() {
        std::vector<std::string> out;
        // A match at position 0 makes rfind a test for the prefix, so lines such as "Bootstrap
        // change state" are not picked up. The order of the log is kept.
        for (const auto& line : console->Messages(engine::ConsoleEntryType::Log))
            if (line.rfind("Change state", 0) == 0) out.push_back(line);
        return out;
    }

    // Belongs to the fixture object and not to SetUp, so a test that calls TearDown and SetUp
    // itself goes on with the same folder and whatever files are in it.
    testing_support::TempDir dir;
};

}  // namespace

TEST_F(BootstrapTest, ServicesLoadInTheirFixedOrder) {
    Start("Bootstrap");
    std::vector<std::string> names;
    for (const auto& [type, id] : ServiceContainer::LoadOrder()) names.push_back(type);
    // The comparison covers names, order and count, so a new service has to be entered here at its
    // place in the load order. Services registered under an interface appear by the interface's
    // name.
    const std::vector<std::string> expected = {"IEventBusService",
                                               "ITaskService",
                                               "ICoroutineService",
                                               "ICacheService",
                                               "ILogEngineService",
                                               "IInputService",
                                               "ITimeService",
                                               "IEngineService",
                                               "GlobalPrefabPoolService",
                                               "ScenePrefabPoolService",
                                               "AppFocusService",
                                               "IVibrationService",
                                               "ITimeEventService",
                                               "PerformanceService",
                                               "IAnalyticService",
                                               "IRemoteService",
                                               "NativePluginService",
                                               "DefinitionService",
                                               "DataService",
                                               "AudioService",
                                               "DailyRewardService",
                                               "LevelChestService",
                                               "LuckyWheelService",
                                               "DailyTargetService",
                                               "CurrencyServices",
                                               "HomeBuildingService",
                                               "ILiveService",
                                               "IGameStateService",
                                               "IUIService",
                                               "EffectService",
                                               "GameFlowService",
                                               "IAdService"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(console->Contains("Bootstrap initialized"));
    // Without the development flag the real ad service is chosen, the counterpart of the dummy one
    // tested below.
    EXPECT_NE(dynamic_cast<AdService*>(&Core::Ads()), nullptr);
    EXPECT_EQ(engine::SceneManager::FindObjectOfType<::DataService>()->gameObject()->Name(), "[Data]");
}

TEST_F(BootstrapTest, ServicesUnderAnInterfaceAreFoundByTheirOwnClassToo) {
    Start("Bootstrap");
    // Both sides are brought to the interface's pointer type, so equal addresses prove that the
    // two lookups give one object and not two instances.
    EXPECT_EQ(static_cast<IRemoteService*>(&Core::Get<RemoteService>()), &Core::Get<IRemoteService>());
    EXPECT_EQ(static_cast<IAnalyticService*>(&Core::Get<AnalyticService>()), &Core::Analytic());
    EXPECT_EQ(static_cast<Kestro::UI::IUIService*>(&Core::Get<Kestro::UI::UIService>()), &Core::UI());
    // Quitting unloads the screen service once.
    StepFrames(2);
    // The request is carried out in the frame stepped next, so the log is read after that frame.
    engine::Application::Quit();
    StepFrames(1);
    auto lines = console->Messages(engine::ConsoleEntryType::Log);
    // The service can be found under two types, yet it is one object and must be unloaded once,
    // not once per type.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "UIManagerService Unloaded"), 1);
}

TEST_F(BootstrapTest, TheDevelopmentEnvironmentGetsTheDummyAds) {
    // The flag has to be set before Start, because the ad service is picked while the services
    // load.
    engine::Application::SetDevelopment(true);
    Start("Bootstrap");
    EXPECT_NE(dynamic_cast<DummyAdService*>(&Core::Ads()), nullptr);
}

TEST_F(BootstrapTest, TheFirstStateFollowsTheFirstScene) {
    struct Case {
        std::string scene;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"Bootstrap", {"Change state from STARTUP to LOADING"}},
        {"Home", {"Change state from STARTUP to HOME"}},
        {"Game", {"Change state from STARTUP to GAME"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Each case needs a fresh start-up. The framework has already run SetUp once and will run
        // TearDown at the end, so tearing down first keeps the calls paired.
        TearDown();
        SetUp();
        Start(c.scene);
        // Comparing the full list also catches a second, unwanted change after the right one.
        EXPECT_EQ(StateChanges(), c.changes);
    }
}

TEST_F(BootstrapTest, AnyOtherSceneLeavesTheStateAlone) {
    // An empty builder is enough: what matters is a scene name that the start-up does not map to a
    // state.
    engine::SceneManager::RegisterScene("Sandbox", [](engine::Scene&) {});
    Start("Sandbox");
    // This line shows that the step choosing a state was reached, so the empty list of changes is
    // not due to a start-up that stopped early.
    EXPECT_TRUE(console->Contains("Bootstrap change state"));
    EXPECT_TRUE(StateChanges().empty());
    EXPECT_EQ(Core::State().CurrentState(), GameState::STARTUP);
}

TEST_F(BootstrapTest, TheGameSceneGoesOnToPlayingThroughTheGameFlow) {
    Start("Game");
    // The curtain closes, the panels load one a frame, the curtain opens.
    StepFrames(120);
    EXPECT_EQ(Core::State().CurrentState(), GameState::PLAYING);
    auto sent = engine::sdk::Analytics::Sent();
    // Reading the last element of an empty vector is undefined, so the test stops here if nothing
    // was sent.
    ASSERT_FALSE(sent.empty());
    // The level's start event must be the last one sent by then, so an event added later in the
    // flow would show up here.
    EXPECT_EQ(sent.back().name, "start_level_001");
}

TEST_F(BootstrapTest, QuitUnloadsTheUiFirstAndSavesTheRecordsAskedFor) {
    Start("Bootstrap");
    StepFrames(2);
    engine::Application::Quit();
    StepFrames(1);
    EXPECT_TRUE(engine::Application::HasQuit());
    // Quitting also disposes of the container itself, so after this point the test looks at the
    // console alone and asks for no service.
    EXPECT_FALSE(ServiceContainer::HasInstance());
    auto lines = console->Messages(engine::ConsoleEntryType::Log);
    auto unloaded = std::find(lines.begin(), lines.end(), "UIManagerService Unloaded");
    // The iterator bounds the search below; at the end of the log it would make the order check
    // meaningless.
    ASSERT_NE(unloaded, lines.end());
    // The search stops short of the unload line, and getting that bound back means "Save" was not
    // found before it.
    EXPECT_NE(std::find(lines.begin(), unloaded, "Save"), unloaded);  // saved before disposal
}

TEST_F(BootstrapTest, CoreReachesTheControllerSlotAndThePanels) {
    Start("Bootstrap");
    EXPECT_EQ(Core::Controller(), nullptr);
    // Null is an accepted value for the slot and leaves it empty.
    Core::SetController(nullptr);
    EXPECT_EQ(Core::Controller(), nullptr);

    // The panel registry is reached through the concrete class. The cast to a reference throws if
    // another implementation is installed.
    auto& ui = dynamic_cast<Kestro::UI::UIService&>(Core::UI());
    RecordingPanel message("PopupMessage");
    // The service gets a pointer to a local object, which is why the panel is unregistered at the
    // end of the test.
    ui.RegisterPanel(&message);
    Core::ShowNoAdsAvailable();
    ASSERT_TRUE(message.args);
    EXPECT_EQ(message.args->mode, Kestro::UI::ShowMode::HISTORY);
    EXPECT_TRUE(message.args->enableShadow);
    ASSERT_EQ(message.args->data->Size(), 2u);
    // The entries keep the order in which they were added, so the message comes before the title.
    EXPECT_EQ(message.args->data->Items()[0].first, "message");
    EXPECT_EQ(message.args->GetData<std::string>("title"), "No Ads Available");
    EXPECT_EQ(message.args->GetData<std::string>("message"),
              "We were unable to find any ads to show! Please try again shortly.");

    // The three helpers differ in the mode they pass: the notice used HISTORY, this one uses
    // APPEND, and ShowPanel uses PERSISTENT without a shadow.
    Core::ShowPopupAppend("PopupMessage");
    EXPECT_EQ(message.args->mode, Kestro::UI::ShowMode::APPEND);
    Core::ShowPanel("PopupMessage");
    EXPECT_EQ(message.args->mode, Kestro::UI::ShowMode::PERSISTENT);
    EXPECT_FALSE(message.args->enableShadow);
    Core::ShowPanel("Nowhere");  // an unknown id shows nothing
    // One show each from the notice, the appended popup and the plain panel; the unknown id adds
    // none.
    EXPECT_EQ(message.shows, 3);
    ui.UnregisterPanel("PopupMessage");
}

TEST_F(BootstrapTest, LeavingHomeForGameLoadsTheGameSceneBehindTheFlow) {
    Start("Home");
    // Gives the Home flow time to finish before the next change of state is asked for.
    StepFrames(60);
    Core::Game();
    StepFrames(120);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Game");
    EXPECT_EQ(Core::State().CurrentState(), GameState::PLAYING);
    EXPECT_TRUE(console->Contains("scene Game in state GAME"));
    // Leaving a state has to clear its panels too, which neither the scene name nor the final
    // state would reveal.
    EXPECT_TRUE(console->Contains("Unload previous state panels HOME"));
    EXPECT_TRUE(console->Contains("GameFlowSystem.OnSceneLoaded activeScene Game"));
}

// The start-up fetches the data folder's configuration once the analytics SDK is usable; the
// records take the values at their first use after activation, a value that does not fit is
// refused with a line and the record keeps its own.
TEST_F(BootstrapTest, RemoteValuesReachTheRecordsThroughTheStartUp) {
    const auto file = dir.Path() / "remote_config.json";
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the start-up reads it. 9000000000 is beyond the 32-bit maximum of 2147483647
    // and serves as the value that does not fit.
    std::ofstream(file) << R"({"hien_qc": true, "ads_interval": 45, "level_show_inter": 9000000000})";
    engine::sdk::RemoteConfig::SetSourceFile(file.string());
    Start("Bootstrap");
    // The fetch runs over several frames after Start, so the records are read once it has had time
    // to finish.
    StepFrames(10);
    ASSERT_TRUE(Core::Get<IRemoteService>().HasFetched());
    AdsData& ads = DataShortcut::Ads();
    EXPECT_TRUE(ads.enableAds);
    EXPECT_EQ(ads.interstitialInterval, 45);
    // The refused value leaves the record's own 4 in place, while the two valid entries from the
    // same file are still applied.
    EXPECT_EQ(ads.showInterstitialFromLevelIndex, 4);
    EXPECT_TRUE(console->Contains("Error deserializing value for key level_show_inter"));
}

TEST_F(BootstrapTest, APanelThatFailsToLoadIsSkippedAndTheCurtainStillOpens) {
    Start("Home");
    StepFrames(5);
    auto& ui = dynamic_cast<Kestro::UI::UIService&>(Core::UI());
    // One template missing, one whose builder fails half way.
    Kestro::UI::UIPrefabDefinitions lists = Core::Definition().UIPrefabs();
    // The list is a copy, so these edits take effect through SetPanelLists and leave the
    // definition service's own list as it was. That call must come before Core::Game, which starts
    // the loading of the Game panels.
    for (auto& entry : lists.Game) {
        // No template is registered under this path, so the failure comes from the lookup, whereas
        // the other entry finds its template and fails while building.
        if (entry.Id() == "PopupLose") entry.PrefabReference.ResourcePath = "UI/Popups/Nowhere";
        if (entry.Id() == "PopupOutOfSpace") entry.PrefabReference.ResourcePath = "Test/Throws";
    }
    engine::Resources::RegisterTemplate("Test/Throws", [](engine::GameObject&) { throw engine::Exception("broken"); });
    ui.SetPanelLists(lists);
    Core::Game();
    StepFrames(150);
    EXPECT_EQ(Core::State().CurrentState(), GameState::PLAYING);
    EXPECT_TRUE(console->Contains("Panel PopupLose skipped"));
    // A builder's exception must be caught for its own panel, with its text carried into the log
    // line.
    EXPECT_TRUE(console->Contains("Panel PopupOutOfSpace skipped: broken"));
    EXPECT_EQ(ui.FindPanel("PopupLose"), nullptr);
    ASSERT_NE(ui.FindPanel("Game"), nullptr) << "the list went on";
    EXPECT_TRUE(ui.FindPanel("Game")->pIsOpen());
    EXPECT_TRUE(ui.FindPanel("PanelBannerAds") != nullptr);
    ASSERT_NE(ui.FindPanel("Transition"), nullptr);
    EXPECT_FALSE(ui.FindPanel("Transition")->pIsOpen()) << "the player is not left behind the curtain";
    // No object with a "(Clone)" name may remain in the container, such as a half-built instance
    // from the template that threw.
    for (const auto& child : ui.Container()->Children())
        EXPECT_EQ(child->Name().find("(Clone)"), std::string::npos) << child->Name();
}

// Whatever a scroll view hides must neither show nor take touches: each one's content sits under a
// rect mask on the view, in every screen of both scenes.
TEST_F(BootstrapTest, EveryScrollViewOfTheGameClipsItsContentToItsViewport) {
    // Climbs from the content's parent towards the view and succeeds at the first mask. The mask
    // test comes before the stop, so a mask on the view itself counts, while one on the content or
    // above the view does not. Missing content gives false.
    auto clipped = [](const engine::RectTransform* content, const engine::GameObject* view) {
        for (const engine::GameObject* g = content ? content->gameObject()->Parent() : nullptr; g != nullptr;
             g = g->Parent()) {
            if (g->GetComponent<engine::RectMask2D>() != nullptr) return true;
            if (g == view) break;
        }
        return false;
    };
    int seen = 0;
    for (const char* scene : {"Home", "Game"}) {
        // The start-up runs once, for Home. Game is then reached through the state change, as in
        // play, so its panels are loaded by the flow.
        if (std::string(scene) == "Home")
            Start("Home");
        else
            Core::Game();
        StepFrames(150);
        for (engine::ScrollRect* scroll : engine::SceneManager::FindObjectsOfType<engine::ScrollRect>(true)) {
            // A scroll view without a viewport of its own uses its own object as the view, and the
            // climb ends there.
            const engine::GameObject* view =
                scroll->Viewport() ? scroll->Viewport()->gameObject() : scroll->gameObject();
            EXPECT_TRUE(clipped(scroll->Content(), view)) << scene << ": " << scroll->gameObject()->Name();
            ++seen;
        }
        // Snapping views are a separate type that the search above does not cover; here the object
        // itself is the view.
        for (engine::ScrollSnap* snap : engine::SceneManager::FindObjectsOfType<engine::ScrollSnap>(true)) {
            EXPECT_TRUE(clipped(snap->Content(), snap->gameObject())) << scene << ": " << snap->gameObject()->Name();
            ++seen;
        }
    }
    // If the searches found nothing, the loops would pass without checking anything.
    EXPECT_GT(seen, 0);
}
