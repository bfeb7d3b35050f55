// The four boosters: undo, more slots, shuffle and magnet.
#include <memory>

#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/Item.h"
#include "gameplay/controller/AirBlowerController.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/controller/GameHooks.h"
#include "gameplay/levels/LevelRandom.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

using Main::Scripts::AnimationHandler::AirBlowerController;
using Main::Scripts::Gameplay::BoardRuntime;
using Main::Scripts::Gameplay::GameHooks;
using Main::Scripts::Gameplay::Item;
using Main::Scripts::Gameplay::Utilities::GameUtility;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using CellType = GameController::StageData::CellType;
using Main::Scripts::Definitions::FlagItem;

namespace {
constexpr const char* NoMovement = "No movement yet.";
constexpr const char* SlotsFilled = "The collection slots are filled.";
constexpr const char* NotEnoughFlowers = "Not enough flowers of the same color to collect.";
}  // namespace

// What the magnet pulls once the blower blows: up to `count` flowers of one colour, from the
// candidates in their shuffled order, each only while it still holds that colour.
struct MagnetPull {
    // Negative means no colour was chosen; BoosterMagnet stops before building a pull in that
    // case.
    int colorId = -1;
    int count = 0;
    // Held as Refs because a cell may be destroyed between the choice and the moment the blower
    // blows.
    std::vector<engine::Ref<GameController::GridItem>> cells;
    // Shared by all the timed pulls of one magnet: each continues where the previous one stopped,
    // so no candidate is tried twice.
    size_t next = 0;
    // The token and the stage are those of the moment of use. PullMagnet compares both, so a
    // blower that outlives a reset or a stage change pulls nothing from the new board.
    engine::CancellationToken attempt;
    int stage = 0;
};

// False means that nothing was undone. During a reset the refusal is silent; with an empty history
// the player gets a message.
bool GameController::BoosterUndo() {
    if (resetting_) return false;
    if (!history_.UndoLast()) {
        GameHooks::Toast(NoMovement);
        return false;
    }
    return true;
}

// Adds one slot per use, up to MaxSlots. The copy is spawned under the first slot's parent and
// then placed in local space beside a base slot.
bool GameController::BoosterMoreSlots() {
    if (resetting_) return false;
    const size_t n = m_CollectSlots.size();
    if (n > static_cast<size_t>(MaxSlots) - 1) {
        GameHooks::Toast(SlotsFilled);
        return false;
    }
    engine::Transform* first = m_CollectSlots.front().Get();
    // The modulo pairs each extra slot with a base one: the first extra (n equal to BaseSlots)
    // takes slot 0 as its pattern, the next takes slot 1, and each sits 1.2 further along z than
    // its pattern.
    engine::Transform* pattern = m_CollectSlots[n % static_cast<size_t>(BaseSlots)].Get();
    if (first == nullptr || pattern == nullptr) return false;
    engine::GameObject* copy =
        BoardRuntime::Spawn(pfbCollectSlot_, first->Parent(), first->Position(), engine::Quaternion::identity());
    if (copy == nullptr) return false;
    engine::Transform* slot = copy->transform();
    slot->SetLocalPosition(pattern->LocalPosition() + engine::Vector3{0.0f, 0.0f, 1.2f});
    slot->SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    // Starts at nothing so that the elastic tween below can pop it up to full size.
    slot->SetLocalScale(engine::Vector3::zero());
    auto* from = first->GetComponent<engine::SpriteRenderer>();
    // InitializeTheme dressed only the slots that existed then, so a new one takes its sprite and
    // colour from the first slot.
    if (auto* renderer = copy->GetComponent<engine::SpriteRenderer>(); renderer && from) {
        renderer->SetSprite(from->GetSprite());
        renderer->SetColor(from->GetColor());
    }
    engine::Tweens::Scale(slot, engine::Vector3::one(), 0.6f).SetEase(engine::Ease::OutElastic);
    // Extra slots must stay at the end of the list: ResizeCollectSlots recognises them by an index
    // of BaseSlots or more.
    m_CollectSlots.emplace_back(slot);
    return true;
}

// Redistributes the values of loose flowers and tube stacks over the places they already occupy.
// It works in three passes: copy the board into level data and collect the values, refill that
// data in shuffled order, then write the result back into the same flowers and tubes. Cells, walls
// and locks stay where they are.
bool GameController::BoosterShuffle() {
    if (resetting_) return false;
    const auto& board = m_GridController->gridMap();
    const int rows = board.Rows(), columns = board.Columns();
    // Row by row, index c + columns * r: with 5 columns, row 2, column 3 is entry 13. The
    // write-back pass below must use the same formula.
    std::vector<StageData::CellData> snapshot(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    std::vector<int> values;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            GridItem* cell = board(r, c);
            auto& data = snapshot[static_cast<size_t>(c + columns * r)];
            data.Type = cell ? cell->cellType() : CellType::Empty;
            data.String.clear();
            switch (data.Type) {
                case CellType::Coil:
                case CellType::CoilLocked:
                    if (cell->itemListener() != nullptr) {
                        // -2 with EMPTY marks a place that gave up a flower and needs a new value;
                        // the -1 entries are places that gave none.
                        data.Value = -2;
                        data.Flag = FlagItem::EMPTY;
                        values.push_back(cell->itemListener()->handler()->value());
                    } else {
                        data.Value = -1;
                        data.Flag = FlagItem::IGNORED;
                    }
                    break;
                case CellType::Wall:
                    data.Value = -1;
                    data.Flag = FlagItem::FILLED;
                    break;
                case CellType::Tube: {
                    auto* tube = cell->itemStackListener() ? cell->itemStackListener()->handler() : nullptr;
                    data.Flag = FlagItem::FILLED;
                    // A tube records how many values it gave up, so it can be refilled with as
                    // many. An empty or missing stack gives 0.
                    data.Value = tube ? tube->Count() : 0;
                    data.Direction = tube ? tube->GetDirection() : StageData::Direction::Up;
                    if (tube) tube->QueryStack([&values](const auto& entry) { values.push_back(entry.value); });
                    break;
                }
                default:
                    data.Value = -1;
                    data.Flag = FlagItem::IGNORED;
                    break;
            }
        }

    LevelRandom::Shuffle(values);
    size_t handed = 0;
    auto grid = GameUtility::ConvertTo2DArray(snapshot, columns, rows);
    // Hands out the shuffled values one by one, and -1 once they run out, so the source never
    // reads past the end of the list.
    StageData::FillMap(grid, [&values, &handed] { return handed < values.size() ? values[handed++] : -1; });
    ShuffleData(m_StageIndex, snapshot);

    // One delay per unlocked flower, in steps of 0.03, shuffled so that the flowers turn in random
    // order. Four flowers get 0.03, 0.06, 0.09 and 0.12 in some order, and appearDelay is 4 * 0.03
    // * 0.75 = 0.09 for all of them.
    std::vector<float> delays;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            GridItem* cell = board(r, c);
            if (cell == nullptr || cell->itemListener() == nullptr) continue;
            if (cell->cellType() != CellType::Coil && cell->cellType() != CellType::CoilLocked) continue;
            Item* flower = cell->itemListener()->handler();
            if (flower != nullptr && !flower->IsLocked())
                delays.push_back(0.03f * static_cast<float>(delays.size() + 1));
        }
    LevelRandom::Shuffle(delays);
    const float appearDelay = static_cast<float>(delays.size()) * 0.03f * 0.75f;

    const auto& colors = m_ItemController->arrayMatchingColors().at(static_cast<size_t>(m_StageIndex));
    size_t nextDelay = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const auto& data = snapshot[static_cast<size_t>(c + columns * r)];
            // Negative entries received no value: walls, empty places, or flowers left over when
            // the values ran out.
            if (data.Value < 0) continue;
            GridItem* cell = board(r, c);
            if (cell == nullptr) continue;
            if (cell->itemListener() != nullptr) {
                if (data.Type != CellType::Coil && data.Type != CellType::CoilLocked) continue;
                Item* flower = cell->itemListener()->handler();
                const MatchingColor* match = colors.Find(data.Value);
                if (flower == nullptr || match == nullptr) continue;
                flower->SetValue(data.Value);
                // Locked flowers change at once and use up no delay, matching the count above,
                // which leaves them out.
                const float delay = flower->IsLocked() || nextDelay >= delays.size() ? 0.0f : delays[nextDelay++];
                flower->OnShuffled(match->colorId, match->color, delay, appearDelay);
            } else if (auto* tube = cell->itemStackListener() ? cell->itemStackListener()->handler() : nullptr) {
                // The old stack must go first, since its values have already been dealt out over
                // the whole board.
                tube->Clear();
                tube->SetColors(GameUtility::ToListIDs(data.String), colors);
            }
        }
    // The flowers and tubes took new values without their cells.
    m_GridController->DropModel();
    return true;
}

// Each cell returned has a listener with a handler, which is what lets BoosterMagnet read the
// flower's colour without checking again.
std::vector<GameController::GridItem*> GameController::FlowerCells() const {
    std::vector<GridItem*> cells;
    for (GridItem* cell : m_GridController->gridMap().Cells())
        if (cell != nullptr && cell->itemListener() != nullptr && cell->itemListener()->handler() != nullptr)
            cells.push_back(cell);
    return cells;
}

// Chooses the colour and candidates now but collects later, when the blower calls back. True
// therefore means the magnet has started, not that a flower has been collected.
bool GameController::BoosterMagnet() {
    if (resetting_) return false;
    const auto choice = GameUtility::ChooseMagnetTargets(
        tray_.Pots(), [](const PotRef& pot) { return pot->colorID(); }, FlowerCells(),
        [](GridItem* cell) { return cell->itemListener()->handler()->colorID(); });
    if (choice.colorId < 0) {
        GameHooks::Toast(NotEnoughFlowers);
        return false;
    }
    // Nothing could land in a full tray: the magnet is not used.
    if (tray_.IsFull(m_CollectSlots.size())) {
        GameHooks::Toast(SlotsFilled);
        return false;
    }
    auto pull = std::make_shared<MagnetPull>();
    pull->colorId = choice.colorId;
    pull->count = choice.collectCount;
    for (GridItem* cell : choice.candidates) pull->cells.emplace_back(cell);
    pull->attempt = AttemptToken();
    pull->stage = m_StageIndex;

    const engine::Vector3 v = m_View->Position();
    const float o = m_MainCamera->OrthographicSize();
    const float a = m_MainCamera->Aspect();
    // The blower's template stands unturned.
    auto* blower = BoardRuntime::Spawn<AirBlowerController>(m_PfbAirBlower, m_AnimationHolder,
                                                            {v.x + o * a - 1.0f, v.y + 1.0f, v.z - 0.8f * o});
    // The blower's show can outlast the controller, so the callback holds a Ref and does nothing
    // once the controller is gone.
    engine::Ref<GameController> self(this);
    std::function<void(std::shared_ptr<MagnetPull>)> execute = [self](std::shared_ptr<MagnetPull> target) {
        if (self) self->PullMagnet(std::move(target));
    };
    // Without a blower the pull runs at once, so the booster still works when the spawn yields
    // nothing.
    if (blower != nullptr)
        blower->Active<std::shared_ptr<MagnetPull>>(pull, execute);
    else
        execute(pull);
    return true;
}

void GameController::PullMagnet(std::shared_ptr<MagnetPull> pull) {
    if (pull->attempt.IsCancellationRequested() || pull->stage != m_StageIndex) return;
    engine::Ref<GameController> self(this);
    // One call collects at most one flower. It skips unusable candidates until it finds a good
    // one, so a lost flower is replaced by the next candidate; when none is left it does nothing.
    auto pullOne = [self, pull] {
        if (!self || pull->attempt.IsCancellationRequested() || pull->stage != self->m_StageIndex) return;
        const auto& grid = self->m_GridController->gridMap();
        // A cell that lost its flower, or whose flower changed colour, since the choice is passed over.
        while (pull->next < pull->cells.size()) {
            GridItem* cell = pull->cells[pull->next++].Get();
            // The cell must still be the one the grid holds at its own coordinate; a cell taken
            // off the board can still be alive.
            if (cell == nullptr || !grid.Contains(cell->GetCoordinate()) || grid[cell->GetCoordinate()] != cell)
                continue;
            auto* held = cell->itemListener();
            if (held == nullptr || held->handler() == nullptr || held->handler()->colorID() != pull->colorId) continue;
            cell->ForceCollect();
            return;
        }
    };
    if (pull->count <= 0) return;
    pullOne();
    if (pull->count == 1) return;
    engine::Sequence pulls = engine::Sequence::Create();
    // The first flower goes at once and the others follow 0.1 apart: a count of 3 pulls at 0, 0.1
    // and 0.2.
    for (int i = 1; i < pull->count; ++i) pulls.InsertCallback(0.1f * static_cast<float>(i), pullOne);
    // With the controller as target, KillWorkOf only stops this sequence; completing it would fire
    // all the remaining pulls at once.
    pulls.SetTarget(this).SetCancellation(pull->attempt);
}
