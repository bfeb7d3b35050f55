// The level controller over fixture levels: loading, stages, the win, a lost attempt and its replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/screen/MultipleResolutionCamera.h"
#include "gameplay/board/Item.h"
#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelResources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Screen.h"
#include "support/ControllerWorld.h"

using namespace testing_support;
using Main::Scripts::Definitions::Const;

namespace {

// Flowers in every other column, holes between: every flower has a way out.
StageData OpenStage(int columnsOfFlowers, int rows) {
    std::vector<std::string> text;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        // A flower goes first and every further one brings its own hole, so n flowers make 2n - 1
        // columns: 3 give "0 . 0 . 0", five columns, and 5 give nine.
        for (int c = 0; c < columnsOfFlowers; ++c) row += c == 0 ? "0" : " . 0";
        text.push_back(row);
    }
    return ParseStage(text);
}

// Colour helpers shared by the tests below. They read the live board, so their answers shrink as
// flowers are taken.
class GameControllerTest : public ControllerTest {
protected:
    // Taps every available flower of one colour, one per frame, until the colour is gone.
    void CollectColour(int colorId) {
        // The range expression is evaluated once, before the first tap, so the loop walks the
        // cells found at the start. The frame after each tap lets the game step before the next
        // flower is touched.
        for (auto* cell : CellsOf(colorId)) {
            TapCell(cell);
            Frames(1);
        }
    }
    // Comes out ascending and without duplicates, because it is filled from a set. Tests that
    // index colours by position take this list before the first tap; taken later, a colour gone
    // from the board would shift the positions behind it.
    std::vector<int> ColourList() const {
        const auto set = BoardColours();
        return {set.begin(), set.end()};
    }
    std::set<int> BoardColours() const {
        std::set<int> colours;
        // A cell may be null, and a cell without an item has no listener. Both are passed over
        // before the handler is read.
        for (auto* cell : controller->gridController()->gridMap().Cells())
            if (cell && cell->itemListener()) colours.insert(cell->itemListener()->handler()->colorID());
        return colours;
    }
};

}  // namespace

TEST_F(GameControllerTest, TheCurrentLevelLoadsWithItsFirstStageAndSevenSlots) {
    levels[7] = BandedLevel({OpenStage(3, 2), OpenStage(3, 2)}, {16, 16}, 2);
    // The saved level counts from zero: 6 stands for level 7, the number the controller then asks
    // the fixture for.
    DataShortcut::Level().SetLevel(6);
    Load();
    EXPECT_EQ(asked, std::vector<int>{7});
    EXPECT_EQ(controller->StageIndex(), 0);
    EXPECT_EQ(controller->SlotCount(), GameController::BaseSlots);
    EXPECT_EQ(controller->GetTotalFlowers(), 0);
    // Three flowers in each of two rows make 6. The sum holds however the two colours are dealt
    // out.
    EXPECT_EQ(CellsOf(0).size() + CellsOf(1).size(), 6u);
    // The working copy is generated afresh; the asset itself keeps its fill marks.
    EXPECT_NE(controller->levelAsset().get(), levels[7].get());
    EXPECT_EQ(levels[7]->Stages[0].Data[0].Value, 0) << "the fixture's own value";
    // Two stages: notches 0 and 1 shown at -0.19 and 0.19, the third hidden, only the first lit.
    const auto& notches = controller->StageSymbols();
    // An assertion that stops the test, because the lines below index the list up to 2.
    ASSERT_EQ(notches.size(), 3u);
    EXPECT_FLOAT_EQ(notches[0].transform->LocalPosition().x, -0.19f);
    EXPECT_FLOAT_EQ(notches[1].transform->LocalPosition().x, 0.19f);
    EXPECT_FALSE(notches[2].transform->gameObject()->ActiveSelf());
    EXPECT_TRUE(notches[0].activeRenderer->gameObject()->ActiveSelf());
    EXPECT_FALSE(notches[1].activeRenderer->gameObject()->ActiveSelf());
    EXPECT_EQ(ui->panel->framesHidden, 1) << "not a hard level";
    EXPECT_EQ(controller->undoService().Count(), 0u);
}

TEST_F(GameControllerTest, AMissingLevelFailsTheLoad) {
    // No level is registered here. The failure stays inside the finished task and is thrown when
    // the result is read, so the call itself must not throw.
    auto task = controller->LoadAsync();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.Result(), engine::NullReferenceException);
}

TEST_F(GameControllerTest, ALevelThatCannotLoadIsSkippedForTheNextOne) {
    // Only level 3 exists. The saved value 1 asks for level 2 first, finds nothing and moves on to
    // 3, which is why two numbers are recorded as asked.
    levels[3] = BandedLevel({OpenStage(3, 2)}, {32}, 2);
    DataShortcut::Level().SetLevel(1);
    Load();
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
    // Counting from zero again: 2 means level 3. The skip is written back to the saved progress,
    // not just kept for this session.
    EXPECT_EQ(DataShortcut::Level().Current(), 2) << "the player goes on from the level that loaded";
    ASSERT_EQ(controller->SkippedLevels().size(), 1u);
    EXPECT_EQ(controller->SkippedLevels()[0].levelNumber, 2);
    EXPECT_TRUE(console->Contains("Level 2 cannot be loaded (there is no level asset for it); it is skipped"));
    EXPECT_EQ(controller->gridController()->gridMap().Rows(), 2);
}

TEST_F(GameControllerTest, AGapInTheShippedSetIsAMissingLevelNotItsEnd) {
    // The gap is made in a temporary copy, so the shipped levels that other tests read stay whole.
    TempDir copy;
    const Main::Scripts::Structures::LevelMap::LevelResources shipped;
    std::filesystem::copy(shipped.Root(), copy.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy.Path() / "Levels" / "Level_002.json");
    const Main::Scripts::Structures::LevelMap::LevelResources gapped(copy.Path());
    // Still 44 with one file gone: a hole in the middle must not lower the last number, or level
    // 44 would count as past the end and wrap round to level 1.
    EXPECT_EQ(gapped.LastLevelNumber(), 44);
    EXPECT_EQ(GameController::LoadShippedLevel(gapped, 2), nullptr) << "not level 1 again";
    EXPECT_EQ(GameController::LoadShippedLevel(gapped, 3)->name, "Level_003");
    EXPECT_EQ(GameController::LoadShippedLevel(gapped, 45)->name, "Level_001") << "past the end it still starts again";
}

TEST_F(GameControllerTest, PastTheLastShippedLevelTheSetStartsAgain) {
    const Main::Scripts::Structures::LevelMap::LevelResources shipped;
    const auto first = GameController::LoadShippedLevel(shipped, 1);
    const auto again = GameController::LoadShippedLevel(shipped, 45);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, first->name);
    EXPECT_TRUE(console->Contains("Level 45 is past the last of the 44 levels: level 1 is played again"));
    // The wrap keeps the position in the set: (54 - 1) % 44 + 1 = 10. Going back to level 1 for
    // every number past the end would pass the checks above but fail here.
    EXPECT_EQ(GameController::LoadShippedLevel(shipped, 54)->name, GameController::LoadShippedLevel(shipped, 10)->name);
    EXPECT_TRUE(GameController::LoadShippedLevel(shipped, 54)->IsHard);
}

TEST_F(GameControllerTest, ThreeOfAColourMergeAndPaintAndTheLastSliceWins) {
    levels[1] = BandedLevel({OpenStage(3, 2)}, {32}, 2);
    Core::Play();
    Load();
    const auto colours = BoardColours();
    // Six flowers in two colours, three of each, so each colour makes exactly one triple and the
    // board ends empty.
    ASSERT_EQ(colours.size(), 2u);
    // The set is ordered, so this is the lowest colour id; the highest, from rbegin, is collected
    // later as the second triple.
    const int first = *colours.begin();
    for (auto* cell : CellsOf(first)) {
        TapCell(cell);
        Frames(1);
    }
    // Flowers are counted as they are taken, before their merge has run. The queue below holds the
    // finished triple that still waits for its merge.
    EXPECT_EQ(controller->GetTotalFlowers(), 3);
    ASSERT_EQ(controller->QueueCollectible().size(), 1u);
    EXPECT_EQ(controller->undoService().Count(), 0u) << "the triple's steps leave the history";
    // The merge starts when the third pot's collection completes.
    EXPECT_GE(FramesUntil([&] { return controller->QueueCollectible().empty(); }), 0);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    // The second triple empties the board, but the win is only looked for over the following
    // frames, since its merge has to play out first.
    CollectColour(*colours.rbegin());
    EXPECT_GE(FramesUntil([&] { return State() == GameState::WIN; }), 0);
    EXPECT_TRUE(console->Contains("<color=lime><b>Victory!!!!!!!!</b></color>"));
    EXPECT_EQ(controller->GetTotalFlowers(), 6);
    // The picture's slice is painted whole.
    auto painted = controller->PicturePainter()->OutputTexture();
    // Must hold before the pixel reads below, which go through this pointer.
    ASSERT_TRUE(painted);
    // Opposite corners carry the two base colours, so the picture shows the paint of both triples
    // and not only the last one.
    EXPECT_EQ(painted->GetPixel(0, 0), Const::BASE_COLORS[0]);
    EXPECT_EQ(painted->GetPixel(31, 31), Const::BASE_COLORS[1]);
}

TEST_F(GameControllerTest, AFinishedStageSlidesTheViewToTheNextAndCutsTheTrayBackToSeven) {
    levels[1] = BandedLevel({OpenStage(2, 3), OpenStage(2, 3), OpenStage(2, 3)}, {10, 11, 11}, 2);
    Load();
    // Three extra slots on top of the seven give ten. Each purchase must succeed, or index 9 below
    // would not exist.
    ASSERT_TRUE(controller->BoosterMoreSlots());
    ASSERT_TRUE(controller->BoosterMoreSlots());
    ASSERT_TRUE(controller->BoosterMoreSlots());
    EXPECT_EQ(controller->SlotCount(), 10);
    // Fetched now because the stage change cuts the list to seven entries. The object outlives its
    // place in the list while it fades.
    const auto extra = controller->CollectSlots()[9];
    const float startX = controller->view()->Position().x;
    // Width and offset are read before the stage ends, since the next stage brings its own grid.
    const int w = controller->gridController()->TotalWidth();
    const int before = controller->TotalOffset();
    // The colours are a copy taken at the start, so collecting one does not disturb the loop. Six
    // flowers in two colours make two triples, which clear the stage.
    for (int colour : BoardColours()) CollectColour(colour);
    EXPECT_GE(FramesUntil([&] { return controller->StageIndex() == 1; }), 0);
    // The offset is a running total, so only the difference from the earlier reading belongs to
    // this change of stage.
    const int offset = controller->TotalOffset() - before;
    EXPECT_EQ(controller->SlotCount(), 7) << "the extra slots leave the list at once";
    EXPECT_TRUE(extra->gameObject()->ActiveSelf()) << "and fade out first";
    EXPECT_EQ(controller->undoService().Count(), 0u);
    // The notches stand 0.38 apart, centred on zero: two start at -0.19 and three at -0.38.
    EXPECT_EQ(controller->StageSymbols()[0].transform->LocalPosition().x, -0.38f);
    EXPECT_TRUE(controller->StageSymbols()[1].activeRenderer->gameObject()->ActiveSelf());
    // Long enough for the slide, the fade of the extra slots and the growth of the notch to end.
    // The checks below compare final values.
    Seconds(0.6f);
    EXPECT_FALSE(extra->gameObject()->ActiveSelf());
    EXPECT_NEAR(controller->view()->Position().x - startX, w * 0.5f + offset * 0.5f, 1e-4f);
    EXPECT_NEAR(controller->StageSymbols()[1].activeRenderer->Size().x, 0.3f, 1e-5f);
    // The new stage stands to the right, under the view.
    const float viewX = controller->view()->Position().x;
    const auto& grid = controller->gridController()->gridMap();
    // Half way between the first and last column of the bottom-index row is the middle of the new
    // board. It has to lie within one unit of the view.
    const float middle = (grid(0, 0)->GetPosition().x + grid(0, grid.Columns() - 1)->GetPosition().x) / 2.0f;
    EXPECT_NEAR(middle, viewX, 1.0f);
}

TEST_F(GameControllerTest, AFullTrayIsReportedWithASlotForSaleBelowFourteenSlotsAndNoneAtFourteen) {
    levels[1] = BandedLevel({OpenStage(4, 6)}, {32}, 8);
    Load();
    // 24 flowers in eight colours leave three of each. Eight different colours are needed to fill
    // seven slots with singles and still have one to refuse.
    ASSERT_EQ(BoardColours().size(), 8u);
    const std::vector<int> colours = ColourList();
    for (int k = 0; k < 6; ++k) {
        TapCell(CellsOf(colours[static_cast<size_t>(k)])[0]);
        Frames(1);
    }
    EXPECT_TRUE(ui->panel->trayFull.empty());
    // The seventh single fills the tray. The report is checked with no frame in between, so it has
    // to come from the tap itself.
    TapCell(CellsOf(colours[6])[0]);
    ASSERT_EQ(ui->panel->trayFull, std::vector<bool>{true});
    EXPECT_TRUE(ui->popups.empty()) << "the in-game panel picks the popup";
    // A full tray refuses the next flower, which stays and shakes.
    auto* refused = CellsOf(colours[7])[0];
    // The count stays at 7, the flower keeps its listener and its shake runs: a refusal leaves the
    // board as it was.
    TapCell(refused);
    EXPECT_EQ(controller->GetTotalFlowers(), 7);
    EXPECT_NE(refused->itemListener(), nullptr);
    EXPECT_TRUE(refused->itemListener()->handler()->shakeTween().IsActive());

    while (controller->SlotCount() < GameController::MaxSlots) ASSERT_TRUE(controller->BoosterMoreSlots());
    // Seven more pots take the tray from 7 to 14. Colours 6 and 7 end with one pot and the other
    // six with two, 2 + 12 = 14, so the tray is full without any triple.
    std::vector<int> plan = {colours[7], colours[0], colours[1], colours[2], colours[3], colours[4], colours[5]};
    for (int colour : plan) {
        // One more of a colour in the tray makes two: no triple, no merge pending.
        auto cells = CellsOf(colour);
        TapCell(cells[0]);
        Frames(1);
    }
    // The earlier report stays first in the list. The second says false because at 14 slots there
    // is nothing left to sell.
    EXPECT_EQ(ui->panel->trayFull, (std::vector<bool>{true, false}));
}

TEST_F(GameControllerTest, ACollectionThatCompletesATripleInAFullTrayOpensNoPopup) {
    levels[1] = BandedLevel({OpenStage(4, 6)}, {32}, 8);
    Load();
    const std::vector<int> colours = ColourList();
    // Two of colour 0, then five singles: the seventh pot is the third of colour 0.
    auto zero = CellsOf(colours[0]);
    // The cells of this colour were gathered before any tap, so index 2 still names its third
    // flower after the first two are gone.
    TapCell(zero[0]);
    Frames(1);
    TapCell(zero[1]);
    Frames(1);
    // Four singles after the pair bring the tray to six. The third of the first colour then makes
    // seven, filling the tray and completing a triple in one tap.
    for (int k = 1; k <= 4; ++k) {
        TapCell(CellsOf(colours[static_cast<size_t>(k)])[0]);
        Frames(1);
    }
    TapCell(zero[2]);
    EXPECT_EQ(controller->ItemsCollected().size(), 7u);
    EXPECT_TRUE(ui->panel->trayFull.empty());
    // With the triple waiting, a tray filled by other means opens nothing either.
    ASSERT_TRUE(controller->BoosterMoreSlots());
    Frames(1);
    // With one more slot the tray holds eight, and this single fills the eighth while the triple
    // still waits to merge. Room is about to come free, so no report is made.
    TapCell(CellsOf(colours[5])[0]);
    EXPECT_TRUE(ui->panel->trayFull.empty());
}

TEST_F(GameControllerTest, AReplayAfterALostAttemptStartsCleanWithSevenSlots) {
    levels[1] = BandedLevel({OpenStage(4, 6)}, {32}, 8);
    Load();
    const std::vector<int> colours = ColourList();
    // A triple collected (its merge still to come), a magnet under way, extra slots, and a full tray.
    for (auto* cell : CellsOf(colours[0])) {
        TapCell(cell);
        Frames(1);
    }
    ASSERT_TRUE(controller->BoosterMoreSlots());
    ASSERT_TRUE(controller->BoosterMagnet());
    // Three pots already lie in a tray of eight slots, so six more taps are enough to fill it. The
    // queue check below makes sure the merge has not begun, or the reset would have nothing to cut
    // short.
    for (int k = 1; k <= 6; ++k) {
        TapCell(CellsOf(colours[static_cast<size_t>(k)])[0]);
        Frames(1);
    }
    ASSERT_EQ(controller->QueueCollectible().size(), 1u);
    // A copy of the old attempt's token. The reset has to cancel this one and hand out a fresh
    // one, which the two checks after it tell apart.
    const engine::CancellationToken attemptBefore = controller->AttemptToken();
    // Kept so that a paint arriving late from the old attempt shows up as a higher count further
    // down.
    const size_t painted = runtime->paints.size();

    Reset();
    EXPECT_TRUE(attemptBefore.IsCancellationRequested());
    EXPECT_FALSE(controller->AttemptToken().IsCancellationRequested());
    EXPECT_EQ(controller->SlotCount(), GameController::BaseSlots);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    EXPECT_TRUE(controller->QueueCollectible().empty());
    EXPECT_EQ(controller->GetTotalFlowers(), 0);
    EXPECT_EQ(controller->StageIndex(), 0);
    EXPECT_EQ(controller->undoService().Count(), 0u);
    EXPECT_FLOAT_EQ(controller->view()->LocalPosition().x, 0.0f);
    EXPECT_EQ(ui->panel->fadeIns, ui->panel->fadeOuts) << "the magnet's show was stopped and the panel is back";
    const auto board = BoardColours();
    EXPECT_EQ(board.size(), 8u) << "a fresh board";
    // Four flowers in each of six rows, 24 in all, shows that the board was rebuilt and not just
    // refilled in part.
    size_t flowers = 0;
    for (int colour : board) flowers += CellsOf(colour).size();
    EXPECT_EQ(flowers, 24u);

    // Nothing of the old attempt merges, paints, pulls or wins later.
    Seconds(5.0f);
    EXPECT_EQ(controller->GetTotalFlowers(), 0);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    EXPECT_EQ(runtime->paints.size(), painted);
    EXPECT_NE(State(), GameState::WIN);
    // Counted again after the wait: a magnet left over from the old attempt would have pulled
    // flowers off the new board by now.
    size_t later = 0;
    for (int colour : BoardColours()) later += CellsOf(colour).size();
    EXPECT_EQ(later, 24u);
}

TEST_F(GameControllerTest, ARetryEndsTheOldAttemptsWorkAtOnceAndASecondRetryEndsTheFirstsWait) {
    levels[1] = BandedLevel({OpenStage(4, 6)}, {32}, 8);
    Load();
    for (auto* cell : CellsOf(ColourList()[0])) {
        TapCell(cell);
        Frames(1);
    }
    // The triple's merge is under way: its lift plays on the controller.
    ASSERT_GE(FramesUntil([&] { return controller->QueueCollectible().empty(); }), 0);
    ASSERT_TRUE(engine::TweenRunner::IsTweening(controller));

    // Not waited for, so the next line sees what the call did before its first pause. The old
    // tween must already be gone at that point.
    auto first = controller->ResetAsync();
    EXPECT_FALSE(engine::TweenRunner::IsTweening(controller)) << "ended by the retry itself, not at a later step";
    Frames(5);
    // The first reset must still be running here, or the second would have nothing to interrupt.
    ASSERT_FALSE(first.IsCompleted());
    auto second = controller->ResetAsync();
    Frames(2);
    EXPECT_TRUE(first.IsCompletedSuccessfully()) << "the first retry's wait ends with its attempt, quietly";
    // The first reset has ended while the second still runs. Its end must not clear the flag, or
    // taps would reach a board that is still being rebuilt.
    EXPECT_TRUE(controller->IsResetting());
    ASSERT_GE(RunUntilDone(second), 0);
    EXPECT_FALSE(controller->IsResetting());
    EXPECT_TRUE(controller->ItemsCollected().empty());
    TapCell(CellsOf(ColourList()[0])[0]);
    EXPECT_EQ(controller->ItemsCollected().size(), 1u) << "the board takes taps again";
}

namespace {
// A piece the controller has never heard of, holding attempt work of its own.
class SomeNewPiece : public engine::Behaviour, public Main::Scripts::Gameplay::Interfaces::IAttemptWork {
public:
    // Only counts the call and hands back an empty result. Its own tween is left alone, so
    // stopping that tween is up to the controller.
    Main::Scripts::Gameplay::Interfaces::EndedWork EndAttemptWork() override {
        ++ended;
        return {};
    }
    int ended = 0;
};
// The same base without the attempt interface, to compare the two treatments.
class PlainPiece : public engine::Behaviour {};
}  // namespace

TEST_F(GameControllerTest, AnEndedAttemptEndsTheWorkOfAnyPieceThatSaysItHoldsSome) {
    levels[1] = BandedLevel({OpenStage(4, 6)}, {32}, 8);
    Load();
    auto* piece = engine::GameObject::Create("NewPiece")->AddComponent<SomeNewPiece>();
    // Both pieces hang under the animation holder, where the reset looks for work to end.
    piece->transform()->SetParent(controller->animationHolder(), false);
    auto* plain = engine::GameObject::Create("PlainPiece")->AddComponent<PlainPiece>();
    plain->transform()->SetParent(controller->animationHolder(), false);
    bool pieceCompleted = false, plainCompleted = false;
    // Ten seconds is far more than a reset should need, so a flag that gets set points to a tween
    // forced to its end. The callbacks write to locals by reference, so no tween may outlive the
    // test body; the resets see to that.
    engine::Tweens::DelayedCall(10.0f, [&] { pieceCompleted = true; }).SetTarget(piece);
    engine::Tweens::DelayedCall(10.0f, [&] { plainCompleted = true; }).SetTarget(plain);

    Reset();
    // At least once: one reset may ask a piece more than one time.
    EXPECT_GE(piece->ended, 1);
    EXPECT_FALSE(pieceCompleted) << "a working piece's tweens are stopped, not finished";
    EXPECT_FALSE(engine::TweenRunner::IsTweening(piece));
    EXPECT_TRUE(plainCompleted) << "any other piece is put at its end";

    // Once a class is known its work is found the same way again.
    const int endedOnce = piece->ended;
    // Only this flag was set by the first reset, so only this one needs clearing before the second
    // round.
    plainCompleted = false;
    engine::Tweens::DelayedCall(10.0f, [&] { pieceCompleted = true; }).SetTarget(piece);
    engine::Tweens::DelayedCall(10.0f, [&] { plainCompleted = true; }).SetTarget(plain);
    Reset();
    EXPECT_GT(piece->ended, endedOnce);
    EXPECT_FALSE(pieceCompleted);
    EXPECT_TRUE(plainCompleted);
}

TEST_F(GameControllerTest, OnTheFirstLevelWithATutorialTheTopLeftFlowerShakes) {
    auto stage = OpenStage(3, 2);
    stage.Tutorial = "Tap a flower";
    levels[1] = BandedLevel({stage}, {32}, 2);
    // Both numbers share one asset, tutorial text included, so the level number is the only thing
    // that can explain a different result after the reset.
    levels[2] = levels[1];
    Load();
    EXPECT_EQ(ui->panel->tutorials, 1);
    // Rows count upwards: in a stage of two rows, row 1 is the top one.
    EXPECT_TRUE(FlowerOn(1, 0)->focusShakeTween().IsActive());
    int shaking = 0;
    for (auto* cell : controller->gridController()->gridMap().Cells())
        if (cell->itemListener() && cell->itemListener()->handler()->focusShakeTween().IsActive()) ++shaking;
    EXPECT_EQ(shaking, 1);

    DataShortcut::Level().SetLevel(1);
    Reset();
    shaking = 0;
    for (auto* cell : controller->gridController()->gridMap().Cells())
        if (cell->itemListener() && cell->itemListener()->handler()->focusShakeTween().IsActive()) ++shaking;
    EXPECT_EQ(shaking, 0) << "only on the first level";
}

TEST_F(GameControllerTest, TouchesAndBoostersWaitOutTheReset) {
    levels[1] = BandedLevel({OpenStage(4, 6)}, {32}, 8);
    Load();
    auto task = controller->ResetAsync();
    // Stops part way through the reset, which the assertion confirms. Otherwise the tap and
    // boosters below would be tried on a board already open for play.
    Frames(FrameAt(0.3f));
    ASSERT_TRUE(controller->IsResetting());
    TapCell(CellsOf(ColourList()[0])[0]);
    EXPECT_FALSE(controller->BoosterMoreSlots());
    EXPECT_FALSE(controller->BoosterMagnet());
    ASSERT_GE(RunUntilDone(task), 0);
    EXPECT_FALSE(controller->IsResetting());
    // Checked after the reset has finished, so a tap that was stored and replayed later would show
    // up too.
    EXPECT_EQ(controller->GetTotalFlowers(), 0);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    EXPECT_EQ(controller->SlotCount(), GameController::BaseSlots);
    EXPECT_EQ(controller->undoService().Count(), 0u);
}

TEST_F(GameControllerTest, AHardLevelPlaysWithTheDarkThemeAndItsWarning) {
    auto hard = BandedLevel({OpenStage(3, 2)}, {32}, 2);
    hard->IsHard = true;
    levels[1] = hard;
    levels[2] = BandedLevel({OpenStage(3, 2)}, {32}, 2);
    Load();
    ASSERT_NE(controller->Theme(), nullptr);
    EXPECT_EQ(controller->Theme()->name, Game::Config::ThemeConfig::DarkThemePath);
    EXPECT_EQ(controller->CollectSlots()[0]->GetComponent<engine::SpriteRenderer>()->GetSprite(),
              engine::RenderAssets::LoadSprite(std::string(Game::Config::ThemeConfig::DarkThemePath) + "/Slot"));
    EXPECT_EQ(ui->panel->warnings, 1);
    // Makes a dummy pot first, so that the pool has a copy whose material can be looked at.
    controller->CloneDummyPot({}, engine::Quaternion::identity());
    auto dummies = pool->Copies(engine::Resources::LoadTemplate(Main::Scripts::Gameplay::BoardContent::DummyPotPath));
    ASSERT_FALSE(dummies.empty());
    auto* pot = dummies.back()->FindChild("Pot")->GetComponent<engine::Renderer>();
    EXPECT_EQ(pot->SharedMaterial()->GetMainColor(), *engine::ColorUtility::TryParseHtmlString("#DAC0FF"));

    DataShortcut::Level().SetLevel(1);
    Reset();
    EXPECT_EQ(controller->Theme()->name, Game::Config::ThemeConfig::NormalThemePath);
    // The same renderer as before, not a new copy: pots already made must lose the dark tint when
    // a normal level follows.
    EXPECT_EQ(pot->SharedMaterial()->GetMainColor(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(ui->panel->framesHidden, 1);
}

TEST_F(GameControllerTest, TheGardenThemeEquippedInTheSkinsShopIsTheNextNormalLevelsBackground) {
    auto background = [] {
        // Searches the scene anew on each call, so the value follows a theme change. An image
        // without a sprite gives an empty path, while no such image at all gives a marker that
        // matches no asset.
        for (auto* image : engine::SceneManager::FindObjectsOfType<engine::Image>())
            if (image->gameObject()->Name() == "Background")
                return image->GetSprite() ? image->GetSprite()->path : std::string();
        return std::string("<none>");
    };
    levels[1] = BandedLevel({OpenStage(3, 2)}, {32}, 2);
    Load();
    const auto& skins = Core::Definition().Skin();
    EXPECT_EQ(background(), skins.GetBackgroundDefinition(skins.backgroundDefaultId)->backgroundAsset.ResourcePath);

    DataShortcut::SkinShop().Use(SkinType::THEME, skins.themes.back().id);
    // Equipping changes only the stored choice. The picture on screen follows at the next load.
    EXPECT_NE(background(), skins.themes.back().backgroundAsset.ResourcePath) << "not in the level being played";
    Reset();
    EXPECT_EQ(background(), skins.themes.back().backgroundAsset.ResourcePath);

    // Hard levels keep their own look.
    auto hard = BandedLevel({OpenStage(3, 2)}, {32}, 2);
    hard->IsHard = true;
    levels[2] = hard;
    DataShortcut::Level().SetLevel(1);
    Reset();
    // The garden theme is still equipped here, yet the background comes from the hard level's
    // theme.
    EXPECT_EQ(background(), controller->Theme()->sprBackground);
}

namespace {
// A 21:9 phone, narrower than 9:16 (aspect 0.43).
class NarrowScreenTest : public GameControllerTest {
protected:
    void SizeScreen() override {
        engine::Screen::Reset();
        engine::Screen::SetSize(1080, 2520);
    }
};
}  // namespace

TEST_F(NarrowScreenTest, TheBoardCameraWidensItsViewSoTheWidestBoardStaysOnScreen) {
    auto* fit = controller->mainCamera()->GetComponent<Kestro::MultipleResolutionCamera>();
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->m_Camera, controller->mainCamera());
    // Half the view's height. Times 1080 / 2520 it gives a half width of 5.25, so 10.5 units are
    // visible across, enough for nine columns of one unit each.
    EXPECT_NEAR(controller->mainCamera()->OrthographicSize(), 12.25f, 1e-4);

    levels[1] = BandedLevel({OpenStage(5, 8)}, {32}, 2);  // nine columns, the widest shipped
    Load();
    // Every cell, edges included, is on screen.
    for (auto* cell : controller->gridController()->gridMap().Cells()) {
        if (cell == nullptr) continue;
        // A cell reaches half a unit to either side of its centre. Testing centres alone would
        // miss an outer column that is cut in half.
        for (float side : {-0.5f, 0.5f}) {
            const engine::Vector3 edge = cell->GetPosition() + engine::Vector3{side, 0.0f, 0.0f};
            const float x = controller->mainCamera()->WorldToScreenPoint(edge).x;
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x, 1080.0f);
        }
    }
    // A tap on the edge column reaches its flower.
    EXPECT_NE(Tap(7, 8), nullptr);
}
