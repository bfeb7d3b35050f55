#pragma once
// The game scene's one controller. It loads the level being played (its LevelSupply finds the
// level and reads the next one ahead), builds one stage at a time
// on the board, hands arriving petals to the picture painter and moves on to the next stage or
// the win when a slice is painted. It also plays the tray of pots (PotTray decides where a pot
// goes and when three merge), records each take in its TakeHistory for undo and runs the four
// boosters.
//
// Every piece of work a level attempt starts (tweens, timers, merges, painting, magnet pulls)
// belongs to that attempt and takes its cancellation token: ending the attempt (a retry, a reload,
// the scene going) is one cancel. The tray holds its pots through handles, so a pot the pool took
// back is never reached through the tray again.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/BaseController.h"
#include "framework/data/features/ShuffleInformation.h"
#include "framework/tessara/utilities/UndoService.h"
#include "gameplay/board/BoardHost.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/ItemCollected.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/board/ItemStack.h"
#include "gameplay/controller/LevelSupply.h"
#include "gameplay/controller/PotTray.h"
#include "gameplay/controller/TakeHistory.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/StageColoring.h"
#include "gameplay/levels/ThemeAsset.h"
#include "platform/async/Cancellation.h"
#include "platform/core/Random.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"

namespace Kestro::Picture {
class PicturePainter;
}
namespace Main::Scripts::Structures::LevelMap {
class LevelResources;
}

class GameController : public BaseController, public Main::Scripts::Gameplay::IBoardHost {
public:
    using GridItem = Main::Scripts::Gameplay::GridItem;
    using GridController = Main::Scripts::Gameplay::GridController;
    using ItemController = Main::Scripts::Gameplay::ItemController;
    using ItemCollected = Main::Scripts::Gameplay::ItemCollected;
    using ItemStack = Main::Scripts::Gameplay::ItemStack;
    using LevelAsset = Main::Scripts::Structures::LevelMap::LevelAsset;
    using StageData = Main::Scripts::Structures::LevelMap::StageData;
    using ShuffleInformation = Game::Structures::HandleDifficult::ShuffleInformation;

    static constexpr int BaseSlots = 7;
    static constexpr int MaxSlots = 14;
    static constexpr float StageMoveDuration = 0.6f;
    static constexpr float ResetDelay = 0.6f;

    // One notch of the picture frame; its light shows while or after its stage is played.
    class StageSymbol {
    public:
        StageSymbol() = default;
        explicit StageSymbol(engine::Transform* notch);
        void Enable(bool value);
        // Lights the notch: the light grows from nothing to 0.3 units wide, its height kept.
        void ActiveSmooth(float duration, const engine::CancellationToken& attempt);

        engine::Vector2 m_CurrentSize;
        engine::Transform* transform = nullptr;
        engine::SpriteRenderer* activeRenderer = nullptr;
    };

    // The scene's controller when it is the game scene's; none elsewhere or between scenes.
    static GameController* Current();

    // The scene's wiring.
    struct SceneParts {
        engine::Transform* view = nullptr;
        Kestro::Picture::PicturePainter* picturePainter = nullptr;
        engine::Camera* mainCamera = nullptr;
        engine::Image* background = nullptr;
        GridController* gridController = nullptr;
        ItemController* itemController = nullptr;
        engine::Transform* animationHolder = nullptr;
        engine::Transform* fxHolder = nullptr;
        const engine::Template* itemCollected = nullptr;
        const engine::Template* dummyPot = nullptr;
        const engine::Template* airBlower = nullptr;
        // The template the more-slots booster copies slot 0 from.
        const engine::Template* collectSlot = nullptr;
        std::vector<engine::Transform*> collectSlots;  // the scene's 7
        std::vector<engine::Transform*> stageNotches;  // "notch_0" to "notch_2"
    };
    void Setup(const SceneParts& parts);

    // Where levels and the difficulty table come from; the shipped content unless replaced (tests).
    using LevelSupply = Main::Scripts::Gameplay::LevelSupply;
    using LevelSource = LevelSupply::LevelSource;
    using ShuffleSource = LevelSupply::ShuffleSource;
    using ThemeSource = LevelSupply::ThemeSource;
    void SetContent(LevelSource levels, ShuffleSource shuffle, ThemeSource themes) {
        levels_.SetContent(std::move(levels), std::move(shuffle), std::move(themes));
    }
    // The shipped level for a number (LevelSupply::LoadShippedLevel).
    static std::shared_ptr<const LevelAsset> LoadShippedLevel(
        const Main::Scripts::Structures::LevelMap::LevelResources& resources, int levelNumber) {
        return LevelSupply::LoadShippedLevel(resources, levelNumber);
    }

    using SkippedLevel = LevelSupply::SkippedLevel;
    // Every level skipped in this run, oldest first.
    const std::vector<SkippedLevel>& SkippedLevels() const { return levels_.Skipped(); }
    static constexpr int MaxSkippedInARow = LevelSupply::MaxSkippedInARow;

    // BaseController. Preparing starts making the first build's copies ahead.
    void PrepareLoad() override;
    engine::Task<> LoadAsync() override;
    engine::Task<> UnloadAsync() override;
    engine::Task<> ResetAsync() override;
    void Activate() override;

    // IBoardHost
    GridController* gridController() override { return m_GridController; }
    ItemController* itemController() override { return m_ItemController; }
    Kestro::Picture::PicturePainter* PicturePainter() override { return m_PicturePainter; }
    const Game::Definitions::ThemeAsset* Theme() override;
    engine::Transform* animationHolder() override { return m_AnimationHolder; }
    engine::Transform* fxHolder() override { return m_FxHolder; }
    bool CollectItem(GridItem* gridItem, const std::vector<GridItem*>& unlocking) override;
    void CloneDummyPot(engine::Vector3 position, const engine::Quaternion& rotation) override;
    void NextStage() override;

    void HandleOnPetalFilled(OnPetalFilled e);
    void ResizeCollectSlots(float smoothDuration);

    // The tray.
    void SortingItemCollected();
    void MergeGroupCollectible();
    using PotRef = Main::Scripts::Gameplay::PotTray::PotRef;
    void FillToPicture(std::vector<PotRef> group);
    void HandleRewound(ItemCollected* item);

    // The boosters; false (and a toast) when the booster could not be used.
    bool BoosterUndo();
    bool BoosterMoreSlots();
    bool BoosterShuffle();
    bool BoosterMagnet();

    // Colouring and the difficulty shuffle of a stage's cells.
    MatchingColorMap CreateMatchingColorTuples(int indexStage) const;
    void ShuffleData(int stageIndex, std::vector<StageData::CellData>& stageData) const;
    void ShuffleData(int stageIndex, const std::vector<StageData::CellData*>& stageData) const;
    static std::string LogData2D(const StageData::Grid& grid);

    // Debugging aids.
    void SetWinState();
    void GetCurrentState();

    // Read-only views.
    const StageData* GetCurrentStage() const { return m_StageData; }
    int GetTotalFlowers() const { return m_TotalFlowers; }
    std::shared_ptr<const LevelAsset> levelAsset() const { return m_LevelAsset; }
    const Game::Config::ThemeConfig* themeConfig() const { return m_ThemeConfig.get(); }
    int StageIndex() const { return m_StageIndex; }
    int TotalOffset() const { return m_TotalOffset; }
    engine::Transform* view() const { return m_View; }
    engine::Camera* mainCamera() const { return m_MainCamera; }
    // The slot markers (live ones), the pots in the tray in slot order, the triples waiting.
    std::vector<engine::Transform*> CollectSlots() const;
    int SlotCount() const { return static_cast<int>(m_CollectSlots.size()); }
    const std::vector<PotRef>& ItemsCollected() const { return tray_.Pots(); }
    const std::deque<std::vector<PotRef>>& QueueCollectible() const { return tray_.Merges(); }
    bool IsInQueue(const ItemCollected* pot) const { return tray_.IsInQueue(pot); }
    bool IsInQueue(const PotRef& pot) const { return IsInQueue(pot.Get()); }
    const Tessara::Utilities::UndoService& undoService() const { return history_.Steps(); }
    const std::vector<StageSymbol>& StageSymbols() const { return m_StageSymbols; }
    // The token of the attempt under way: cancelled when the attempt ends, with all work that took it.
    engine::CancellationToken AttemptToken() const { return attempt_->Token(); }
    bool IsResetting() const { return resetting_; }

    void OnDestroy() override;

    // Scene objects made ahead per loading frame, counted by object ids (components included).
    static constexpr int ObjectsAheadPerFrame = 700;

private:
    void Initialize();
    // The level the save names, the difficulty table and the first stage's copies, loaded and
    // made a slice per frame until the scene's first build begins; the build then only starts
    // the copies up. With content of its own (tests) nothing is done ahead.
    engine::Task<> PrepareFirstBuildAsync();
    void InitializeTheme();
    // Ends every piece of work of the attempt under way and forgets the level's run state.
    void EndAttempt();
    // The callback runs only while the controller lives and the attempt it was made in goes on.
    std::function<void()> InAttempt(std::function<void(GameController&)> callback);
    // Buffers one ending of an attempt reuses from root to root.
    struct WorkWalk {
        std::vector<engine::Ref<engine::GameObject>> objects;
        std::vector<engine::GameObject*> stack;
        std::vector<const void*> tweening;
        bool panelHidden = false;  // a piece was on show in place of the in-game panel
    };
    void KillWorkOf(engine::GameObject* root, WorkWalk& walk);
    void RecycleSlot(engine::Transform* slot);
    void MoveView(float dx);
    std::vector<GridItem*> FlowerCells() const;
    void PullMagnet(std::shared_ptr<struct MagnetPull> pull);

    // Scene.
    engine::Transform* m_View = nullptr;
    Kestro::Picture::PicturePainter* m_PicturePainter = nullptr;
    engine::Camera* m_MainCamera = nullptr;
    engine::Image* m_Background = nullptr;
    GridController* m_GridController = nullptr;
    ItemController* m_ItemController = nullptr;
    engine::Transform* m_AnimationHolder = nullptr;
    engine::Transform* m_FxHolder = nullptr;
    const engine::Template* m_PfbItemCollected = nullptr;
    const engine::Template* m_PfbDummyPot = nullptr;
    const engine::Template* m_PfbAirBlower = nullptr;
    const engine::Template* pfbCollectSlot_ = nullptr;
    std::vector<engine::Ref<engine::Transform>> m_CollectSlots;
    std::vector<StageSymbol> m_StageSymbols;
    std::shared_ptr<engine::Material> dummyPotMaterial_;

    // Run.
    std::shared_ptr<LevelAsset> m_LevelAsset;
    int m_TotalFlowers = 0;
    int m_StageIndex = 0;
    StageData* m_StageData = nullptr;
    Main::Scripts::Gameplay::PotTray tray_;
    std::unique_ptr<Game::Config::ThemeConfig> m_ThemeConfig;
    std::shared_ptr<const ShuffleInformation> m_ScriptableShuffle;
    int m_TotalOffset = 0;
    Main::Scripts::Gameplay::TakeHistory history_{[this](ItemCollected* pot) { HandleRewound(pot); }};

    LevelSupply levels_;
    // While a reset waits: the level its build will load, read and coloured a frame each.
    engine::Task<> PrepareNextBuildAsync(engine::CancellationToken token);
    std::unique_ptr<engine::CancellationTokenSource> attempt_ = std::make_unique<engine::CancellationTokenSource>();
    // Between a reset's start and the new attempt's board: taps and boosters are refused.
    bool resetting_ = false;
    bool loaded_ = false;
    bool subscribed_ = false;
};
