// The game flow and the loading screen through the real start-up: the start in "Bootstrap" into
// level 1, the loading screen's waits on the frame clock, the level-number rules of the events,
// the panels per state, the banner strip, and the replay that comes too late.
#include "ui/flow/GameFlowService.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "features/lives/LiveService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/pools/PrefabPoolService.h"
#include "gameplay/board/BoardContent.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/Item.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/levels/LevelResources.h"
#include "platform/core/Random.h"
#include "platform/device/SystemInfo.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/Consent.h"
#include "platform/sdk/CrashReporter.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "startup/Bootstrap.h"
#include "startup/GameContent.h"
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"
#include "ui/flow/UIPanelLoading.h"
#include "ui/reward/UIObtainRewardPanel.h"
#include "ui/services/UIService.h"
#include "ui/widgets/UISlider.h"

using namespace Kestro::Services;
namespace UI = Kestro::UI;

namespace {

// Each test calls Start once per world, steps frames by hand and reads the outcome from the
// console, the panels and the SDK records. Tests with a case table call TearDown and SetUp
// themselves at the top of each case, so the two must stay repeatable within one fixture object.
class GameFlowTest : public testing_support::HeadlessFixture<testing_support::ServiceTest> {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        engine::DataFolder::SetPath(dir.Path());
        // The SDK records are reached through static calls and would otherwise carry events and
        // answers from one case into the next. A case that wants failing fetches or held consent
        // must set them after SetUp.
        engine::sdk::RemoteConfig::Reset();
        engine::sdk::Analytics::Reset();
        engine::sdk::Attribution::Reset();
        engine::sdk::Consent::Reset();
        engine::sdk::CrashReporter::Reset();
        engine::sdk::CrashReporter::Initialize();
        startup::RegisterGameContent();
    }
    void TearDown() override {
        // Whatever consent still holds lets the clock go again.
        engine::sdk::Consent::ReleaseHeld();
        engine::sdk::CrashReporter::Reset();
        HeadlessFixture::TearDown();
        // The path is dropped last, so anything the base teardown still writes lands in the
        // temporary folder.
        engine::DataFolder::SetPath(std::nullopt);
    }
    // The launcher's start; before runs once the records exist, before the first scene.
    void Start(const std::string& scene, const std::function<void()>& before = {}) {
        Bootstrap::InitTaskLoop();
        Bootstrap::Init();
        // An empty std::function tests false, so a start without a hook goes straight on to the
        // scene.
        if (before) before();
        engine::SceneManager::LoadScene(scene);
        Bootstrap::AfterSceneLoaded();
    }
    // Keeps the order of the log. rfind with position 0 can match only at the very start of a
    // line, so a line that merely mentions the words later on is left out.
    std::vector<std::string> StateChanges() const {
        std::vector<std::string> out;
        for (const auto& line : console->Messages(engine::ConsoleEntryType::Log))
            if (line.rfind("Change state", 0) == 0) out.push_back(line);
        return out;
    }
    // Frames until the state is reached; -1 when it is not within the limit.
    int FramesUntil(GameState state, int limit = 2000) {
        // The state is read before each step, so 0 means it already held. A state entered and left
        // within one frame is not seen.
        for (int i = 0; i <= limit; ++i) {
            if (Core::State().CurrentState() == state) return i;
            StepFrame();
        }
        return -1;
    }
    // The cast to a reference throws std::bad_cast when another kind of UI service is registered,
    // which fails the test instead of handing on a null.
    UI::UIService& Ui() const { return dynamic_cast<UI::UIService&>(Core::UI()); }
    // False both for a panel that is not loaded and for one that is loaded but closed. Use
    // FindPanel where the difference matters.
    bool Open(const std::string& id) const {
        UI::IPanel* panel = Ui().FindPanel(id);
        return panel != nullptr && panel->pIsOpen();
    }
    static std::vector<std::string> Analytics() {
        std::vector<std::string> names;
        for (const auto& sent : engine::sdk::Analytics::Sent()) names.push_back(sent.name);
        return names;
    }
    // Compares whole names, so "start_level_001" does not count a longer name that begins the same
    // way.
    static long Count(const std::string& name) {
        const auto names = Analytics();
        return std::count(names.begin(), names.end(), name);
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Lives as long as the fixture object, so the cases of one test share a folder even though
    // each gets a new world.
    testing_support::TempDir dir;
};

}  // namespace

TEST_F(GameFlowTest, AFreshStartShowsTheLoadingScreenThenPlaysLevelOne) {
    Start("Bootstrap");
    StepFrames(3);
    auto* loading = dynamic_cast<UI::UIPanelLoading*>(Ui().FindPanel(UI::UIPanelLoading::Id));
    ASSERT_NE(loading, nullptr) << "the start scene's screen registers itself";
    EXPECT_TRUE(loading->pIsOpen());
    StepFrames(20);
    EXPECT_GT(loading->_slider->Value(), 0.0f);
    EXPECT_NE(Ui().FindPanel("Transition"), nullptr) << "the loading screen loaded the Global list";
    EXPECT_NE(Ui().FindPanel(UI::UIObtainRewardPanel::Id), nullptr);

    // The count starts after the 3 and 20 frames already stepped, which is why 23 is added below.
    // At 50 frames a second the limit of 150 frames is three seconds, twice the second and a half
    // expected.
    const int toGame = FramesUntil(GameState::GAME);
    ASSERT_GE(toGame, 0);
    // Services ready within a frame or two: about one second of fill and half a second more.
    EXPECT_LT(23 + toGame, 50 * 3);
    // The panel pointer is read now, in GAME, because the screen is unloaded with the start scene
    // before the checks after PLAYING. It must not be used past that wait.
    EXPECT_EQ(loading->_slider->Value(), 100.0f);
    EXPECT_EQ(DataShortcut::User().openedGameTime, 1);
    EXPECT_EQ(engine::sdk::CrashReporter::CustomKey("opened_time"), "1");
    EXPECT_EQ(engine::sdk::CrashReporter::UserId(), engine::SystemInfo::DeviceUniqueIdentifier());
    EXPECT_TRUE(console->Contains("### Finished loading game...."));

    ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
    // Comparing the whole list also catches a state entered twice or an extra one in between.
    EXPECT_EQ(StateChanges(),
              (std::vector<std::string>{"Change state from STARTUP to LOADING", "Change state from LOADING to GAME",
                                        "Change state from GAME to PLAYING"}));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "Game");
    EXPECT_EQ(Ui().FindPanel(UI::UIPanelLoading::Id), nullptr) << "unloaded with the start scene";
    EXPECT_TRUE(Open("Game"));
    EXPECT_TRUE(Has(Analytics(), "start_level_001"));
}

// The waits on the frame clock (50 frames a second). The consent step that never answers stops
// the game clock; the waits still end, counted in real time.
TEST_F(GameFlowTest, TheLoadingWaitsEndEightSecondsAfterTheyStartWhateverTheServicesReport) {
    struct Case {
        const char* name;
        bool remoteFails;
        bool consentHeld;
        float lowest;  // seconds from the start to GAME
        float highest;
    };
    // Eight seconds of waiting and about a second and a half of fill come to roughly 9.5 seconds,
    // inside the window. In frames the window is about 470 to 490.
    for (const Case& c : {Case{"remote never answers", true, false, 9.4f, 9.8f},
                          Case{"consent never answers", false, true, 9.4f, 9.8f}}) {
        SCOPED_TRACE(c.name);
        // The first round closes the world gtest has just set up, later rounds the one of the case
        // before. The last SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        // Set between SetUp, which resets these services, and Start, which begins to use them.
        engine::sdk::RemoteConfig::SetFailFetches(c.remoteFails);
        if (c.consentHeld) {
            engine::sdk::ConsentAnswers answers;
            answers.holdAnswers = true;
            engine::sdk::Consent::SetAnswers(answers);
        }
        int opened = 0;
        // The hook notes the count before this start adds to it. The data folder is shared by both
        // cases, so the check below is relative to that count and not to 1.
        Start("Bootstrap", [&] { opened = DataShortcut::User().openedGameTime; });
        // 1000 frames are 20 seconds, well past the window, so a late finish still shows up as a
        // measured time and not just as -1.
        const int frames = FramesUntil(GameState::GAME, 1000);
        ASSERT_GE(frames, 0);
        const float seconds = static_cast<float>(frames) * testing_support::FrameStep;
        EXPECT_GE(seconds, c.lowest);
        EXPECT_LE(seconds, c.highest);
        if (c.consentHeld) {
            EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game clock really was stopped";
        }
        EXPECT_EQ(DataShortcut::User().openedGameTime, opened + 1);
    }
}

TEST_F(GameFlowTest, TheLevelNumberRulesOfTheStartWinAndAttributionEvents) {
    struct Case {
        int current;  // index of the level played
        bool start;
        bool win;
        bool completed;
    };
    // Each pair of neighbours straddles a limit, counted in level numbers, one above the index:
    // index 19 is level 20, the last with a completed event; index 99 is level 100, the last with
    // a win event; index 100 is level 101, the last with a start event.
    for (const Case& c : {Case{0, true, true, true}, Case{19, true, true, true}, Case{20, true, true, false},
                          Case{99, true, true, false}, Case{100, true, false, false}, Case{101, false, false, false}}) {
        SCOPED_TRACE(c.current);
        TearDown();
        SetUp();
        // Start runs the hook before it returns, so capturing the loop variable by reference
        // holds.
        Start("Game", [&] { DataShortcut::Level().SetLevel(c.current); });
        ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
        const int number = c.current + 1;
        // Analytics names pad the number to three digits while the attribution name does not:
        // level 1 gives "start_level_001" but "completed_level_1".
        const std::string three = fmt::format("{:03}", number);
        EXPECT_EQ(Has(Analytics(), "start_level_" + three), c.start);
        Core::Win();
        // The two quarter seconds are 25 frames at 50 a second, so 30 leave a few to spare.
        StepFrames(30);  // two quarter seconds
        EXPECT_EQ(Has(Analytics(), "win_level_" + three), c.win);
        const auto names = engine::sdk::Attribution::SentNames();
        EXPECT_EQ(Has(names, "completed_level_" + std::to_string(number)), c.completed);
        // The list is kept in a local because the iterator found below points into it.
        const auto sent = engine::sdk::Attribution::Sent();
        auto achieved =
            std::find_if(sent.begin(), sent.end(), [](const auto& e) { return e.first == "af_achieved_level"; });
        // Has to be an ASSERT, as the next line dereferences the iterator. This event is expected
        // for each case, even level 102, which sends none of the numbered ones.
        ASSERT_NE(achieved, sent.end());
        EXPECT_EQ(achieved->second.at("level"), std::to_string(number));
        EXPECT_EQ(engine::sdk::CrashReporter::CustomKey("current_level"), std::to_string(number));
        // The events carry the number of the level won, while Current is the index of the next
        // one. After winning index 19 the events say 20, and Current is 20 too, which means level
        // 21.
        EXPECT_EQ(DataShortcut::Level().Current(), c.current + 1);
        EXPECT_TRUE(Open("Win"));
    }
}

TEST_F(GameFlowTest, AReplayAskedForOutsidePlayingIsIgnoredAndTheWonLevelMovesOn) {
    Start("Game");
    ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
    // A retry while playing replays the same level.
    Core::Replay();
    ASSERT_GE(FramesUntil(GameState::PLAYING, 200), 0);
    // This count is what proves the replay: had the state never left PLAYING, the wait above would
    // have returned 0 at once.
    EXPECT_EQ(Count("start_level_001"), 2);

    Core::Win();
    // Five frames are a tenth of a second, short enough that the flow is still in WIN when the
    // replay is asked for.
    StepFrames(5);
    // The pause popup's quit during the win flow.
    Core::Replay();
    // A further 1.2 seconds let a wrongly accepted replay start its level and be counted.
    StepFrames(60);
    EXPECT_TRUE(console->Contains("Replay ignored: asked for in state WIN"));
    EXPECT_EQ(DataShortcut::Level().Current(), 1);
    EXPECT_TRUE(Open("Win"));
    EXPECT_EQ(Count("start_level_001"), 2) << "no replay ran";
    Core::Next();
    ASSERT_GE(FramesUntil(GameState::PLAYING, 200), 0);
    EXPECT_TRUE(Has(Analytics(), "start_level_002"));
    EXPECT_FALSE(Open("Win"));
}

TEST_F(GameFlowTest, TheBannerStripFollowsTheAds) {
    struct Case {
        const char* name;
        bool enableAds;
        bool removed;
        bool banner;
    };
    // The strip needs both conditions, ads enabled and not removed; the last two cases each take
    // away one of them.
    for (const Case& c : {Case{"ads on", true, false, true}, Case{"ads removed", true, true, false},
                          Case{"ads off", false, false, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The development ads: no network stand-ins answering from their threads between cases.
        engine::Application::SetDevelopment(true);
        Start("Game", [&] {
            DataShortcut::Ads().enableAds = c.enableAds;
            DataShortcut::Ads().isAdsRemoved = c.removed;
        });
        ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
        // Gives the strip a few frames to open, and in the cases without a banner a chance to
        // appear when it should not.
        StepFrames(5);
        EXPECT_EQ(Open("PanelBannerAds"), c.banner);
    }
}

TEST_F(GameFlowTest, StartingInTheGameSceneLoadsItsPanelsButNotTheSceneAgain) {
    Start("Game");
    // Taken before any frame is stepped, so that a second load of the scene would leave a
    // different controller to compare with below.
    auto* controller = engine::SceneManager::FindObjectOfType<BaseController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
    EXPECT_EQ(Core::Controller(), controller) << "the scene was not loaded again";
    EXPECT_TRUE(console->Contains("Loading scene Game"));
    const auto lines = console->Messages(engine::ConsoleEntryType::Log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GameFlowSystem.OnSceneLoaded activeScene Game"), 1);
    EXPECT_TRUE(Open("Game")) << "the Game list was loaded and its screen shown";
}

TEST_F(GameFlowTest, AskingForTheGameAgainWhilePlayingReloadsTheLevelOnTheSameSceneEveryTime) {
    Start("Game");
    ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
    auto* controller = engine::SceneManager::FindObjectOfType<BaseController>();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Asked for at once and after the level has been running a little.
        StepFrames(round * 7);
        Core::State().ChangeState(GameState::GAME);
        ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
        StepFrames(30);
        EXPECT_EQ(Core::Controller(), controller);
        EXPECT_TRUE(Open("Game"));
    }
    // The first start and four reloads make five. A round whose wait ended at once without a
    // reload would leave the count short.
    EXPECT_EQ(Count("start_level_001"), 5);
}

TEST_F(GameFlowTest, HomeShowsTheBuildingsOnceThereArePetalsAndLosingTakesALife) {
    struct Case {
        int petals;
        const char* panel;
    };
    for (const Case& c : {Case{0, "Home"}, Case{3, "PanelBuilding"}}) {
        SCOPED_TRACE(c.panel);
        TearDown();
        SetUp();
        Start("Home", [&] { DataShortcut::HomeBuilding().TotalCollectedPeta = c.petals; });
        // At 50 frames a second this is 2.4 seconds for the home flow to load its list and show
        // its choice.
        StepFrames(120);
        // Both are in the home scene's list: the flow's step shows a real panel.
        EXPECT_TRUE(Open(c.panel));
        EXPECT_FALSE(console->Contains(std::string("No panel ") + c.panel + " is loaded"));
    }
    // Runs in the world the last case left open. The lives are compared with the count just
    // before, so the starting number does not matter.
    auto& lives = Core::Get<LiveService>();
    const int before = lives.CurrentLive();
    Core::State().ChangeState(GameState::LOSE);
    StepFrames(2);
    EXPECT_EQ(lives.CurrentLive(), before - 1);
}

// The stages coloured ahead (while the panels load, or while a replay waits) are the build's own:
// a board is what colouring at the build gives, with the generator standing still in between or
// drawn from every frame.
class ColouringAheadTest : public GameFlowTest, public testing::WithParamInterface<bool> {
protected:
    // Frames until the controller holds a board other than `before`; the generator as it stood
    // at the start of the frame that built it.
    engine::RandomGenerator StepUntilBuilt(const std::shared_ptr<const GameController::LevelAsset>& before) {
        // Copied before each step, so when a new board turns up the copy still holds the generator
        // as the building frame found it.
        engine::RandomGenerator atBuild = engine::Random::Shared();
        for (int frame = 0; frame < 400; ++frame) {
            GameController* controller = GameController::Current();
            if (controller != nullptr && controller->levelAsset() != nullptr && controller->levelAsset() != before)
                break;
            // The extra draw must come before the copy. The other way round, the copy would be one
            // draw behind what the frame really started with.
            if (GetParam()) engine::Random::Shared().Next();
            atBuild = engine::Random::Shared();
            StepFrame();
        }
        return atBuild;
    }
    // Loads the level again, colours a clone from the generator state given and compares it with
    // the controller's board. A failed ASSERT in here ends only this helper, and the calling test
    // goes on.
    static void ExpectColouredAt(const engine::RandomGenerator& atBuild) {
        GameController* controller = GameController::Current();
        ASSERT_NE(controller, nullptr);
        Main::Scripts::Structures::LevelMap::LevelResources resources;
        auto expected = GameController::LoadShippedLevel(resources, DataShortcut::Level().Current() + 1)->Clone();
        // The shared generator is lent to the expected colouring and then put back, so the check
        // does not shift the draws the running game makes next.
        const engine::RandomGenerator after = engine::Random::Shared();
        engine::Random::Shared() = atBuild;
        expected->RegenerateFlagsAllStages();
        engine::Random::Shared() = after;
        // The first stage is shuffled by the build; the later ones wait as coloured.
        const auto& built = controller->levelAsset()->Stages;
        ASSERT_EQ(built.size(), expected->Stages.size());
        // With a single stage the loop below would compare nothing and pass.
        ASSERT_GT(built.size(), 1u);
        for (size_t stage = 1; stage < built.size(); ++stage)
            EXPECT_TRUE(built[stage].Data == expected->Stages[stage].Data) << "stage " << stage;
    }
};

TEST_P(ColouringAheadTest, TheFirstBuildAndAReplaysBuildColourAsAtTheBuild) {
    // A fixed seed makes a failing run repeatable.
    engine::Random::InitState(11);
    Start("Game", [] { DataShortcut::Level().SetLevel(39); });
    {
        SCOPED_TRACE("the first build");
        ExpectColouredAt(StepUntilBuilt(nullptr));
    }
    // A replay is ignored outside PLAYING, so the level has to be running before it is asked for.
    ASSERT_GE(FramesUntil(GameState::PLAYING, 400), 0);
    // Holding the pointer keeps the old asset alive, so the replay's new one cannot take its
    // address and be mistaken for it.
    const auto first = GameController::Current()->levelAsset();
    Core::Replay();
    {
        SCOPED_TRACE("a replay's build");
        ExpectColouredAt(StepUntilBuilt(first));
    }
}
INSTANTIATE_TEST_SUITE_P(GeneratorStillOrDrawnFrom, ColouringAheadTest, testing::Bool());

TEST_F(GameFlowTest, TheFirstBuildPlacesTheCopiesMadeWhileThePanelsLoaded) {
    Start("Game");
    auto& pool = dynamic_cast<PrefabPoolService&>(Core::ScenePool());
    // What waits under the pool's holder the frame before the build.
    std::vector<engine::GameObject*> waiting;
    // The list is taken afresh before each step, and the loop stops once a controller exists. What
    // remains is the holder's content just before that last step.
    for (int frame = 0; frame < 400 && GameController::Current() == nullptr; ++frame) {
        waiting.clear();
        for (const auto& child : pool.Container()->Children()) waiting.push_back(child.get());
        StepFrame();
    }
    GameController* controller = GameController::Current();
    ASSERT_NE(controller, nullptr);
    std::vector<engine::GameObject*> flowers, cells;
    for (auto* cell : controller->gridController()->gridMap().Cells()) {
        // The map can hold null entries, and a cell without a listener carries no flower.
        if (cell == nullptr) continue;
        cells.push_back(cell->gameObject());
        if (cell->itemListener()) flowers.push_back(cell->itemListener()->handler()->gameObject());
    }
    // all_of is true for an empty range, so without this the flower checks could pass on a board
    // with none.
    ASSERT_FALSE(flowers.empty());
    const auto madeAhead = [&](engine::GameObject* copy) {
        return std::find(waiting.begin(), waiting.end(), copy) != waiting.end();
    };
    EXPECT_TRUE(std::all_of(flowers.begin(), flowers.end(), madeAhead)) << "every flower was made ahead";
    EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), madeAhead)) << "every cell was made ahead";
    // Nothing left over means no more flowers were prepared than the board took.
    EXPECT_EQ(pool.AheadCount(engine::Resources::LoadTemplate(Main::Scripts::Gameplay::BoardContent::ItemPath)), 0);
    EXPECT_TRUE(std::all_of(flowers.begin(), flowers.end(), [](auto* f) { return f->ActiveInHierarchy(); }));
}
