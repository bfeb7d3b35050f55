/*
 * Builds the gameplay scene over scripted levels and lets a test play it through taps and frames.
 * SetUp registers the services, installs the recording runtime, builds the scene and gives the
 * controller callbacks that read the fixture's own levels and shuffle, so a test fills those
 * members first and then calls Load. Load and Reset run the controller's task to its end before
 * activating it. After that the helpers turn cells into taps, recolour flowers and read back the
 * board, tubes and tray, while the UI and runtime keep lists of what they were asked for.
 */
#pragma once
// The game scene with the real level controller, over fixture levels: the data service and the
// definitions, the scene pool and the effects, the game state, a UI service that records which
// popups were asked for and holds an in-game panel stand-in, and the board's recording runtime.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/effects/EffectService.h"
#include "framework/effects/EffectTemplates.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/screen/BlockIndicator.h"
#include "framework/services/cache/CacheService.h"
#include "framework/services/gamestate/GameStateService.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/ItemStack.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/controller/GameScene.h"
#include "gameplay/controller/IGamePanel.h"
#include "gameplay/levels/Const.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/core/Random.h"
#include "platform/tween/Tween.h"
#include "support/BoardWorld.h"
#include "support/DataWorld.h"

namespace testing_support {

// A picture of `colours` bands of rows, band k from row 32 / colours * k up: one colour per value id.
inline std::shared_ptr<LevelMap> BandedLevel(std::vector<StageData> stages, std::vector<int> slices, int colours) {
    // The band number doubles as the palette index, so colours must not exceed the number of
    // BASE_COLORS entries.
    std::vector<engine::Color> palette;
    for (int k = 0; k < colours; ++k)
        palette.push_back(Main::Scripts::Definitions::Const::BASE_COLORS[static_cast<size_t>(k)]);
    // Integer division sets the band edges: with 3 colours, row 10 gives 30 / 32 = 0, row 11 gives
    // 33 / 32 = 1 and row 22 gives 66 / 32 = 2, so the bands are 11, 11 and 10 rows high. The min
    // keeps a row of 32 or more in the last band.
    return MakeLevel(std::move(stages), std::move(slices), palette,
                     [colours](int, int y) { return std::min(y * colours / 32, colours - 1); });
}
// One stage of these rows over the whole banded picture.
inline std::shared_ptr<LevelMap> BandedLevel(std::vector<std::string> rows, int colours) {
    // The single slice of 32 rows gives this one stage the full height that the band formula
    // divides.
    return BandedLevel({ParseStage(rows)}, {32}, colours);
}

// The in-game panel's stand-in: counts what the controller asks of it.
class FakeGamePanel : public Kestro::UI::IPanel, public Main::Scripts::Gameplay::IGamePanel {
public:
    bool pIsPopup() const override { return false; }
    bool pIsOpen() const override { return true; }
    engine::GameObject* pSceneObject() override { return nullptr; }
    engine::CanvasGroup* pCanvasGroup() override { return nullptr; }
    const std::string& pId() const override { return id_; }
    std::shared_ptr<Kestro::UI::PanelArgs> pArgs() const override { return nullptr; }
    void SetpArgs(std::shared_ptr<Kestro::UI::PanelArgs>) override {}
    engine::Task<> ShowAsync(std::shared_ptr<Kestro::UI::PanelArgs>) override { co_return; }
    engine::Task<> CloseAsync(bool) override { co_return; }

    // Counts the request whether or not there is a tutorial. The answer comes from the
    // controller's stage at the moment of the call, so it is false with no controller, with no
    // stage, or when the stage's Tutorial is empty.
    bool ShowTutorial() override {
        ++tutorials;
        auto* controller = GameController::Current();
        return controller && controller->GetCurrentStage() && !controller->GetCurrentStage()->Tutorial.empty();
    }
    void ShowWarningHardLevel() override { ++warnings; }
    void HideFrameDifficult() override { ++framesHidden; }
    void FadeOut() override { ++fadeOuts; }
    void FadeIn() override { ++fadeIns; }
    void OnTrayFull(bool slotForSale) override { trayFull.push_back(slotForSale); }

    int tutorials = 0, warnings = 0, framesHidden = 0, fadeOuts = 0, fadeIns = 0;
    // Each report of a full tray: whether a slot could still be bought.
    std::vector<bool> trayFull;

private:
    std::string id_ = "Game";
};

// Answers the UI calls without building any panels: synchronous panel and popup requests are
// logged by id, the async ones finish at once, and lookups know only the one fake panel. A test
// can clear that panel to play a scene without one.
class RecordingUI : public Kestro::UI::IUIService {
public:
    void ShowPanel(const std::string& id, std::shared_ptr<Kestro::UI::PanelArgs>) override { panels.push_back(id); }
    void ShowPopup(const std::string& id, std::shared_ptr<Kestro::UI::PanelArgs> args) override {
        popups.push_back(id);
        // Kept in step with popups, so popupArgs[i] belongs to popups[i]; a null argument is
        // stored too, to hold the indexes together.
        popupArgs.push_back(args);
    }
    void ClosePanel(const std::string&) override {}
    // Completes with null and leaves panels untouched, so a test looking at panels sees only the
    // ShowPanel requests.
    engine::Task<Kestro::UI::IPanel*> ShowPanelAsync(const std::string&,
                                                     std::shared_ptr<Kestro::UI::PanelArgs>) override {
        co_return nullptr;
    }
    engine::Task<> CloseAsync(const std::string&) override { co_return; }
    std::vector<Kestro::UI::IPanel*> LoadedPanels() const override {
        if (panel) return {panel.get()};
        return {};
    }
    void ChangeAllOpenedPanelsCanvasGroupAlpha(float) override {}
    void Show(const std::string&, std::shared_ptr<Kestro::UI::PanelArgs>) override {}
    void Close(const std::string&) override {}
    // Matches on the panel's own id, "Game" by default; another id, or a cleared panel, gives
    // null.
    Kestro::UI::IPanel* FindPanel(const std::string& id) const override {
        return panel && panel->pId() == id ? panel.get() : nullptr;
    }
    void RegisterRelativePanel(const std::string&, Kestro::UI::IPanel*) override {}
    void RegisterLazyPanel(const std::string&, Kestro::UI::UIBasePanel*, Kestro::UI::PanelLayer, int) override {}
    void LoadAdditional() override {}
    engine::Task<> LoadPanelsAsync(std::string, engine::CancellationToken) override { co_return; }
    engine::Task<> UnloadPanelsAsync(std::string, engine::CancellationToken) override { co_return; }
    engine::EventSystem* pEventSystem() const override { return nullptr; }

    std::shared_ptr<FakeGamePanel> panel = std::make_shared<FakeGamePanel>();
    std::vector<std::string> panels, popups;
    std::vector<std::shared_ptr<Kestro::UI::PanelArgs>> popupArgs;
};

// The board's recording runtime, also recording the effects spawned at a scale of their own.
class ControllerRuntime : public RecordingBoardRuntime {
public:
    using RecordingBoardRuntime::SpawnFx;
    // Names the ServiceBoardRuntime version directly, so the effect really spawns and is logged
    // once, here, with its frame number and the object returned. The scale is passed on but not
    // kept in the record.
    engine::GameObject* SpawnFx(const std::string& key, engine::Vector3 position, engine::Vector3 scale,
                                engine::Transform* parent, bool autoRecycle, bool autoPlay) override {
        auto* copy = ServiceBoardRuntime::SpawnFx(key, position, scale, parent, autoRecycle, autoPlay);
        effects.push_back({key, position, parent, autoRecycle, autoPlay, engine::Time::FrameCount(), copy});
        return copy;
    }
};

// Fixture for tests that play levels. It adds the scene, effects, UI and controller to the data
// world, and gives derived fixtures two hooks, SizeScreen and RegisterUI, which run inside SetUp
// before the scene is built.
class ControllerTest : public HeadlessFixture<DataWorld> {
protected:
    using GameState = Kestro::Services::GameState;

    void SetUp() override {
        HeadlessFixture<DataWorld>::SetUp();
        // Replaces the frame step the base SetUp has just chosen, so it has to come after that
        // call.
        engine::Engine::UseFixedFrameStep(BoardFrame);
        SizeScreen();
        // A fixed seed makes the random choices repeat from run to run, so tests can rely on the
        // outcome.
        engine::Random::InitState(7);
        using namespace Kestro::Services;
        // The scene first: loading it would take the data service's object with the old one.
        engine::SceneManager::RegisterScene("Game", {});
        engine::SceneManager::LoadScene("Game");
        StartServices();
        ServiceContainer::RegisterService<ICacheService, CacheService>();
        ServiceContainer::RegisterService<GlobalPrefabPoolService>();
        pool = &ServiceContainer::RegisterService<ScenePrefabPoolService>();
        fx = &ServiceContainer::RegisterService<EffectService>();
        ServiceContainer::RegisterService<IGameStateService, GameStateService>();
        RegisterUI();
        EffectTemplates::Register();
        Main::Scripts::Gameplay::GameScene::RegisterTemplates();
        // Comes after both template registrations, so that the effects and scene objects are known
        // by the time the pools are filled.
        fx->Warmup(GameState::GAME);
        runtime = std::make_shared<ControllerRuntime>();
        // Installed before Build, so the scene never works with another runtime.
        Main::Scripts::Gameplay::BoardRuntime::Use(runtime);

        controller = Main::Scripts::Gameplay::GameScene::Build();
        controller->SetContent(
            [this](int n) -> std::shared_ptr<const LevelMap> {
                // Logs the number before the lookup, so requests for levels that do not exist show
                // up as well; those are answered with null.
                asked.push_back(n);
                auto found = levels.find(n);
                return found == levels.end() ? nullptr : found->second;
            },
            [this] { return shuffle; },
            [](const std::string& path) {
                // Makes a theme for whatever path is asked, with names derived from it: "A" gives
                // the tile rule "A/Wall" and the background "A/Background", so a test can tell
                // from a name which theme was applied.
                auto theme = std::make_shared<Game::Definitions::ThemeAsset>();
                theme->name = path;
                theme->tileRule = path + "/Wall";
                theme->shadowRule = path + "/Shadow";
                theme->sprTile = path + "/Tile";
                theme->sprSlot = path + "/Slot";
                theme->sprBackground = path + "/Background";
                return theme;
            });
        Core::SetController(controller);
        engine::Engine::Step();
    }
    void TearDown() override {
        // The static hook lets go of this runtime before the services beneath it are torn down.
        Main::Scripts::Gameplay::BoardRuntime::Use(nullptr);
        HeadlessFixture<DataWorld>::TearDown();
    }
    // The screen the scene is built on.
    virtual void SizeScreen() { engine::Screen::Reset(); }
    // The UI service: one that records the popups asked for, unless a test wants the real one.
    virtual void RegisterUI() {
        // An override that registers another service leaves ui null, so such tests cannot use the
        // recorded lists.
        ui = std::make_shared<RecordingUI>();
        Kestro::Services::ServiceContainer::RegisterServiceInstance<Kestro::UI::IUIService, RecordingUI>(ui);
    }

    // Loads the level of LevelData.Current through the controller, as the game flow does.
    void Load() {
        // The level must already be in levels. If the task has not ended within the frame limit,
        // the assertion leaves this helper before Activate, but the calling test carries on with
        // its next line.
        auto task = controller->LoadAsync();
        ASSERT_GE(RunUntilDone(task), 0);
        controller->Activate();
    }
    // Level 1 as a top row of n open flowers over `colours` bands, loaded.
    void LoadOpenRow(size_t n, int colours) {
        std::string row;
        // Builds the row text with single spaces between cells: n = 3 gives "0 0 0".
        for (size_t i = 0; i < n; ++i) row += i == 0 ? "0" : " 0";
        levels[1] = BandedLevel({row}, colours);
        Load();
    }
    // The same with the values given on its flowers (one colour per value).
    void LoadRow(const std::vector<int>& values, int colours) {
        LoadOpenRow(values.size(), colours);
        // Values can only be set after loading, because Arrange needs the flowers on the board and
        // the current stage's colour table.
        for (size_t i = 0; i < values.size(); ++i) Arrange(Cell(0, static_cast<int>(i)), values[i]);
    }
    // Same pattern as Load, through ResetAsync: the controller is activated again only once the
    // reset has finished.
    void Reset() {
        auto task = controller->ResetAsync();
        ASSERT_GE(RunUntilDone(task), 0);
        controller->Activate();
    }

    board::GridItem* Cell(int row, int column) const { return controller->gridController()->GetItem(row, column); }
    // The cell itself must exist; null means it holds no listener, or one without a flower.
    board::Item* FlowerOn(int row, int column) const {
        auto* listener = Cell(row, column)->itemListener();
        return listener ? listener->handler() : nullptr;
    }
    // Returns -1 for a cell without a flower, which keeps it apart from colour 0.
    int ColourOn(int row, int column) const {
        board::Item* flower = FlowerOn(row, column);
        return flower ? flower->colorID() : -1;
    }
    // Goes through the pointer system at the cell's projected screen position instead of calling
    // the cell, so the result depends on the camera, the screen size and whatever lies at that
    // point. Returns the object the tap reports.
    engine::GameObject* Tap(int row, int column) {
        engine::Camera* camera = controller->mainCamera();
        const engine::Vector3 screen = camera->WorldToScreenPoint(Cell(row, column)->GetPosition());
        return engine::PointerEvents::Tap({screen.x, screen.y});
    }
    // The board's cells holding a flower of the colour, row 0 first.
    std::vector<board::GridItem*> CellsOf(int colorId) const {
        std::vector<board::GridItem*> cells;
        for (board::GridItem* cell : controller->gridController()->gridMap().Cells())
            if (cell && cell->itemListener() && cell->itemListener()->handler()->colorID() == colorId)
                cells.push_back(cell);
        return cells;
    }
    engine::GameObject* TapCell(board::GridItem* cell) {
        const auto c = cell->GetCoordinate();
        return Tap(c.row, c.column);
    }
    // Puts a value on a flower, with the colour the current stage gives it.
    void Arrange(board::GridItem* cell, int value) {
        // The colour is looked up for the controller's present stage, so the same value may get
        // another colour after a stage change. The cell must hold a flower.
        const auto match = controller->itemController()->GetColorByValue(controller->StageIndex(), value);
        cell->itemListener()->handler()->SetValue(value)->SetColor(match.colorId, match.color);
    }
    // Only the colour: what the tray and the magnet go by.
    void ArrangeColour(board::GridItem* cell, int colorId) {
        // Indexes the picture's palette with at(), so an id outside it throws. The flower's value
        // stays as it was and may no longer agree with its colour.
        const auto& colors = controller->levelAsset()->PictureAsset->Colors;
        cell->itemListener()->handler()->SetColor(colorId, colors.at(static_cast<size_t>(colorId)));
    }
    // Refills a tube from values listed bottom first, coloured by the current stage's matching
    // table.
    void Arrange(board::ItemStack* tube, const std::vector<int>& bottomToTop) {
        tube->SetColors(bottomToTop, controller->itemController()->arrayMatchingColors().at(
                                         static_cast<size_t>(controller->StageIndex())));
    }
    std::vector<int> TubeValues(board::ItemStack* tube) const {
        std::vector<int> values;
        tube->QueryStack([&values](const board::FlowerEntry& e) { values.push_back(e.value); });
        return values;
    }
    std::vector<int> TrayColours() const {
        std::vector<int> colours;
        for (const auto& pot : controller->ItemsCollected()) colours.push_back(pot->colorID());
        return colours;
    }
    template <class F>
    int FramesUntil(F&& condition, int maxFrames = 3000) {
        // Tests the condition before stepping, so one that already holds returns 0 and no frame
        // runs; a result of 5 means it became true after five steps. Returns -1 if it is still
        // false at maxFrames.
        for (int frames = 0; frames <= maxFrames; ++frames) {
            if (condition()) return frames;
            engine::Engine::Step();
        }
        return -1;
    }
    void Frames(int n) { engine::Engine::StepFrames(n); }
    void Seconds(float s) { Frames(FrameAt(s)); }
    GameState State() const { return Core::State().CurrentState(); }
    // The toasts showing now.
    std::vector<std::string> Toasts() const {
        auto* indicator = Main::Scripts::Common::BlockIndicator::Instance();
        if (indicator == nullptr) return {};
        // Copies the keys, so the list stays as it was while later frames show or hide toasts.
        return {indicator->Pooling().activeKeys.begin(), indicator->Pooling().activeKeys.end()};
    }

    // Levels by number (LevelData.Current + 1).
    std::map<int, std::shared_ptr<const LevelMap>> levels;
    // Level numbers in the order the controller requested them, repeats included.
    std::vector<int> asked;
    // Read through a callback at each request, so a test can replace it after SetUp and the
    // controller gets the new one.
    std::shared_ptr<const Game::Structures::HandleDifficult::ShuffleInformation> shuffle =
        std::make_shared<Game::Structures::HandleDifficult::ShuffleInformation>();
    // pool, fx and controller are plain pointers to objects owned elsewhere; they must not be used
    // once TearDown has begun.
    Kestro::Services::ScenePrefabPoolService* pool = nullptr;
    Kestro::Services::EffectService* fx = nullptr;
    std::shared_ptr<RecordingUI> ui;
    std::shared_ptr<ControllerRuntime> runtime;
    GameController* controller = nullptr;
};

}  // namespace testing_support
