#pragma once
// A game scene with the board on it: the scene pool and the effects, the board's templates, a
// board camera, the grid, the piece spawner and the picture painter, served by a stand-in level
// controller. Frames last 11 ms, so that none of the board's times falls on a frame's edge and
// "the first frame at or after t" is one exact frame.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/effects/EffectService.h"
#include "framework/effects/EffectTemplates.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/cache/CacheService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "gameplay/board/BoardContent.h"
#include "gameplay/board/BoardHost.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/FxNames.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/Item.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/levels/ThemeAsset.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/loop/Time.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Screen.h"
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"
#include "support/StageText.h"

namespace testing_support {

namespace board = Main::Scripts::Gameplay;
using LevelMap = Main::Scripts::Structures::LevelMap::LevelAsset;
using StageData = Main::Scripts::Structures::LevelMap::StageData;

inline constexpr float BoardFrame = 0.011f;

// The first frame, counted from now, whose time reaches t seconds.
inline int FrameAt(float seconds) { return static_cast<int>(std::ceil(seconds / BoardFrame - 1e-3f)); }

// Records the effects and sounds the board asks for, with the frame they came in, and passes
// pools and effects on to the game's services. Sounds are only recorded.
class RecordingBoardRuntime : public board::ServiceBoardRuntime {
public:
    struct Fx {
        std::string key;
        engine::Vector3 position;
        engine::Transform* parent = nullptr;
        bool autoRecycle = true;
        bool autoPlay = true;
        int frame = 0;
        engine::GameObject* copy = nullptr;
    };
    struct Emit {
        engine::GameObject* fx = nullptr;
        engine::Vector3 position;
        int frame = 0;
    };

    engine::GameObject* SpawnFx(const std::string& key, engine::Vector3 position, engine::Transform* parent,
                                bool autoRecycle, bool autoPlay) override {
        auto* copy = ServiceBoardRuntime::SpawnFx(key, position, parent, autoRecycle, autoPlay);
        effects.push_back({key, position, parent, autoRecycle, autoPlay, engine::Time::FrameCount(), copy});
        return copy;
    }
    void SetupPaintColor(engine::GameObject* fx, const engine::Color& color) override {
        colours.emplace_back(fx, color);
        ServiceBoardRuntime::SetupPaintColor(fx, color);
    }
    void EmitPaint(engine::GameObject* fx, engine::Vector3 position) override {
        emits.push_back({fx, position, engine::Time::FrameCount()});
        ServiceBoardRuntime::EmitPaint(fx, position);
    }
    void PlayPetalPaint() override { paints.push_back(engine::Time::FrameCount()); }
    void PlayPetalSwish() override { swishes.push_back(engine::Time::FrameCount()); }
    void PlayPotDissappear() override { potDisappears.push_back(engine::Time::FrameCount()); }

    std::vector<Fx> EffectsOf(const std::string& key) const {
        std::vector<Fx> out;
        for (const auto& e : effects)
            if (e.key == key) out.push_back(e);
        return out;
    }

    std::vector<Fx> effects;
    std::vector<std::pair<engine::GameObject*, engine::Color>> colours;
    std::vector<Emit> emits;
    std::vector<int> paints, swishes, potDisappears;
};

// The least of a level controller the board needs: it owns the state-changed event, serves the
// board objects and the theme, takes flowers while the tray is "not full", records dummy pots
// and finished slices, and hands arriving petals to the painter.
class FakeGameController : public BaseController, public board::IBoardHost {
public:
    struct Collected {
        board::GridItem* cell = nullptr;
        board::FlowerEntry entry;
        board::GridItem::Recorded record;
        int frame = 0;
    };

    // Tests drop the subscriptions as the controller does when it resets.
    using IBoardHost::ClearStateChanged;

    engine::Task<> LoadAsync() override { co_return; }
    engine::Task<> UnloadAsync() override { co_return; }
    engine::Task<> ResetAsync() override { co_return; }
    void Activate() override {}

    board::GridController* gridController() override { return grid; }
    board::ItemController* itemController() override { return items; }
    Kestro::Picture::PicturePainter* PicturePainter() override { return painter; }
    const Game::Definitions::ThemeAsset* Theme() override { return &theme; }
    engine::Transform* animationHolder() override { return animation; }
    engine::Transform* fxHolder() override { return fxParent; }
    bool CollectItem(board::GridItem* cell, const std::vector<board::GridItem*>& unlocking) override {
        ++collectCalls;
        if (trayFull) return false;
        Collected c;
        c.cell = cell;
        c.record = board::GridItem::Recorded(*cell);
        c.entry = c.record.itemValue;
        c.frame = engine::Time::FrameCount();
        // The controller breaks the locks the board model says the take opens.
        for (board::GridItem* locked : unlocking) locked->itemListener()->handler()->BreakLock(animation);
        collected.push_back(c);
        // A test's stand-in for the tray: runs while the flower still stands on its cell.
        if (onCollect) onCollect(cell);
        return true;
    }
    void CloneDummyPot(engine::Vector3 position, const engine::Quaternion& rotation) override {
        dummyPots.emplace_back(position, rotation);
    }
    void NextStage() override { nextStages.push_back(engine::Time::FrameCount()); }

    void HandleOnPetalFilled(OnPetalFilled e) {
        petals.push_back({e.colorIndex, e.reservedId, engine::Time::FrameCount()});
        if (paintPetals) painter->PaintSubGroupByColor(e.colorIndex, e.reservedId);
    }

    // What the controller does to start a stage: colours once per level, then the grid, the
    // pieces, the painter's slice and the first evaluation.
    void BuildStage(const std::shared_ptr<LevelMap>& level, int stage, engine::Camera& camera) {
        if (stage == 0) {
            items->InitializeMatchingColors(*level);
            totalOffset = 0;
        } else {
            ClearStateChanged();
            grid->Clean();
        }
        int offset = 0;
        grid->Generate(level->Stages[static_cast<size_t>(stage)], camera, totalOffset, offset);
        items->Generate(stage, level->Stages[static_cast<size_t>(stage)], *grid);
        totalOffset += offset;
        painter->InitializeBoard(level, stage, items->GetColorCountPerStage(stage));
        InvokeStateChanged(true);
    }

    struct Petal {
        int colorIndex, reservedId, frame;
    };

    board::GridController* grid = nullptr;
    board::ItemController* items = nullptr;
    Kestro::Picture::PicturePainter* painter = nullptr;
    Game::Definitions::ThemeAsset theme{"Test",         "Tiles/Wall",   "Tiles/Shadow",
                                        "Sprites/Tile", "Sprites/Slot", "Sprites/Background"};
    engine::Transform* animation = nullptr;
    engine::Transform* fxParent = nullptr;
    bool trayFull = false;
    std::function<void(board::GridItem*)> onCollect;
    bool paintPetals = true;
    int collectCalls = 0;
    int totalOffset = 0;
    std::vector<Collected> collected;
    std::vector<std::pair<engine::Vector3, engine::Quaternion>> dummyPots;
    std::vector<int> nextStages;
    std::vector<Petal> petals;
};

// A level over a 32 x 32 picture. `rowColours` gives the colour id of each picture row (row 0 at
// the bottom) unless a pixel function is given.
inline std::shared_ptr<LevelMap> MakeLevel(std::vector<StageData> stages, std::vector<int> slices,
                                           std::vector<engine::Color> colours,
                                           const std::function<int(int x, int y)>& pixel) {
    auto picture = std::make_shared<Main::Scripts::Structures::LevelMap::PictureAsset>();
    picture->Colors = std::move(colours);
    picture->Data.resize(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture->Data[static_cast<size_t>(x + 32 * y)] = static_cast<std::uint8_t>(pixel(x, y));
    auto level = std::make_shared<LevelMap>();
    level->PictureAsset = picture;
    level->Slices = std::make_shared<const std::vector<int>>(std::move(slices));
    level->Stages = std::move(stages);
    return level;
}

class BoardTest : public HeadlessFixture<ServiceTest> {
protected:
    void SetUp() override {
        HeadlessFixture<ServiceTest>::SetUp();
        engine::Engine::UseFixedFrameStep(BoardFrame);
        using namespace Kestro::Services;
        ServiceContainer::RegisterService<ICacheService, CacheService>();
        ServiceContainer::RegisterService<GlobalPrefabPoolService>();
        pool = &ServiceContainer::RegisterService<ScenePrefabPoolService>();
        fx = &ServiceContainer::RegisterService<EffectService>();
        EffectTemplates::Register();
        board::BoardContent::RegisterTemplates();
        engine::SceneManager::RegisterScene("Game", {});
        engine::SceneManager::LoadScene("Game");
        fx->Warmup(GameState::GAME);

        runtime = std::make_shared<RecordingBoardRuntime>();
        board::BoardRuntime::Use(runtime);

        engine::GameObject* cameraObject = engine::GameObject::Create("BoardCamera");
        cameraObject->transform()->SetPosition({0.0f, 30.0f, 0.0f});
        cameraObject->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(10.0f);
        camera->SetAspect(0.5625f);
        cameraObject->AddComponent<engine::PhysicsRaycaster>();

        engine::GameObject* root = engine::GameObject::Create("GameController");
        controller = root->AddComponent<FakeGameController>();
        controller->animation = engine::GameObject::Create("AnimationHolder")->transform();
        controller->fxParent = engine::GameObject::Create("FxHolder")->transform();
        controller->grid = board::BoardContent::BuildGridController(root, *controller);
        controller->items = board::BoardContent::BuildItemController(root);
        engine::GameObject* frame = engine::GameObject::Create("PictureFrame");
        frame->transform()->SetPosition({0.0f, 0.0f, 8.0f});
        controller->painter = board::BoardContent::BuildPicturePainter(frame, *controller);
        Core::SetController(controller);
        Kestro::Services::BehaviourEventBusExtensions::EventSubscribe<OnPetalFilled>(
            controller,
            Kestro::Services::EventAction<OnPetalFilled>::Bind<&FakeGameController::HandleOnPetalFilled>(controller));
        engine::Engine::Step();  // everything wakes
    }
    void TearDown() override {
        board::BoardRuntime::Use(nullptr);
        HeadlessFixture<ServiceTest>::TearDown();
    }

    // A one-stage level over a picture of one colour, whose values all take that colour.
    std::shared_ptr<LevelMap> OneStage(const std::vector<std::string>& rows) {
        return MakeLevel({ParseStage(rows)}, {32}, {Main::Scripts::Definitions::Const::BASE_COLORS[3]},
                         [](int, int) { return 0; });
    }
    void Build(const std::shared_ptr<LevelMap>& level, int stage = 0) {
        builtLevel = level;
        controller->BuildStage(level, stage, *camera);
    }
    board::GridItem* Cell(int row, int column) const { return controller->grid->GetItem(row, column); }
    board::Item* FlowerOn(int row, int column) const {
        auto* listener = Cell(row, column)->itemListener();
        return listener ? listener->handler() : nullptr;
    }
    // A touch on the cell through the board camera.
    engine::GameObject* Tap(int row, int column) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(Cell(row, column)->GetPosition());
        return engine::PointerEvents::Tap({screen.x, screen.y});
    }
    // Frames run until the condition holds; how many (-1 when it never did).
    template <class F>
    int FramesUntil(F&& condition, int maxFrames = 1000) {
        for (int frames = 0; frames <= maxFrames; ++frames) {
            if (condition()) return frames;
            engine::Engine::Step();
        }
        return -1;
    }
    void Frames(int n) { engine::Engine::StepFrames(n); }
    static int Now() { return engine::Time::FrameCount(); }

    Kestro::Services::ScenePrefabPoolService* pool = nullptr;
    Kestro::Services::EffectService* fx = nullptr;
    std::shared_ptr<RecordingBoardRuntime> runtime;
    engine::Camera* camera = nullptr;
    FakeGameController* controller = nullptr;
    std::shared_ptr<LevelMap> builtLevel;
};

}  // namespace testing_support
