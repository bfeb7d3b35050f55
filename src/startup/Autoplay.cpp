#include "startup/Autoplay.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/Item.h"
#include "gameplay/controller/BoosterRule.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/model/BoardModel.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "ui/panels/GamePanels.h"
#include "ui/panels/LevelEndPanels.h"
#include "ui/panels/OfferPopups.h"

namespace startup {

using Kestro::Services::GameState;
using Main::Scripts::Definitions::GridItemState;
using Main::Scripts::Gameplay::BoardModel;
using Main::Scripts::Gameplay::BoosterRule;
using Main::Scripts::Gameplay::TrayModel;
using Main::Scripts::Gameplay::GridItem;
namespace UI = Kestro::UI;

// What the player sees of the board and the tray at one moment.
struct AutoplayBot::Seen {
    struct Flower {
        GridItem* cell = nullptr;
        int colour = -1;
        bool open = false;    // can be tapped now
        bool closed = false;  // shut in (a way out may open)
        bool locked = false;
    };
    std::vector<Flower> flowers;
    std::map<int, int> inTray;   // pots of a colour outside the triples about to merge
    std::map<int, int> onBoard;  // flowers of a colour on the board
    std::map<int, int> openOf;   // of them, open now
    int pots = 0;
    int merging = 0;  // pots of the triples waiting to merge
    int slots = 0;
};

namespace {

UI::UIBasePanel* PanelOf(const std::string& id) { return dynamic_cast<UI::UIBasePanel*>(Core::UI().FindPanel(id)); }

// In 64 bits: each count may stand at the int limit.
std::int64_t Wealth() {
    std::int64_t total = DataShortcut::Currency().GetCurrency(CurrencyType::Coin);
    for (BoosterType type : AllBoosterTypes) total += DataShortcut::Booster().GetBooster(type);
    return total;
}

}  // namespace

AutoplayBot::AutoplayBot(AutoplayOptions options)
    : options_(std::move(options)), random_(static_cast<int>(options_.seed)) {}

std::string AutoplayBot::Line(const Attempt& a) {
    return fmt::format("autoplay level {0} {1} taps {2} boosters {3} frames {4}", a.level, a.won ? "won" : "retried",
                       a.taps, a.boosters, a.frames);
}

bool AutoplayBot::IsOpen(const std::string& panelId) const {
    UI::UIBasePanel* panel = PanelOf(panelId);
    return panel != nullptr && panel->pIsOpen();
}

bool AutoplayBot::IsReady(const std::string& panelId) const {
    UI::UIBasePanel* panel = PanelOf(panelId);
    return panel != nullptr && panel->pState() == UI::PanelState::Opened;
}

bool AutoplayBot::Touch(engine::Vector2 screen) {
    if (options_.touch)
        options_.touch(screen);
    else
        engine::PointerEvents::Tap(screen);
    nextTouch_ = frame_ + TouchInterval;
    lastTouch_ = frame_;
    return true;
}

bool AutoplayBot::TouchButton(const std::string& panelId, const std::string& name) {
    UI::UIBasePanel* panel = PanelOf(panelId);
    engine::GameObject* widget = panel ? panel->FindWidget(name) : nullptr;
    if (widget == nullptr) return false;
    return Touch(UI::WidgetScreenCentre(widget));
}

void AutoplayBot::StartAttempt() {
    playing_ = true;
    winSeen_ = false;
    current_ = Attempt{};
    current_.level = DataShortcut::Level().Current() + 1;
    attemptStart_ = frame_;
    lastProgress_ = frame_;
    lastTouch_ = frame_;
    lastFlowers_ = 0;
    nextTouch_ = frame_ + TouchInterval;
}

void AutoplayBot::EndAttempt(bool won) {
    if (!playing_) return;
    playing_ = false;
    current_.won = won;
    current_.frames = frame_ - attemptStart_;
    attempts_.push_back(current_);
    if (options_.report) options_.report(Line(current_));
}

void AutoplayBot::Fail(const std::string& line) {
    if (options_.report) options_.report(line);
    failed_ = true;
    done_ = true;
}

bool AutoplayBot::SeesTrouble() {
    auto* controller = GameController::Current();
    if (controller != nullptr) {
        const auto& skipped = controller->SkippedLevels();
        for (; skippedSeen_ < skipped.size(); ++skippedSeen_)
            Fail(fmt::format("autoplay level {0} skipped: {1}", skipped[skippedSeen_].levelNumber,
                             skipped[skippedSeen_].reason));
        if (failed_) return true;
    }
    const bool board = Core::State().CurrentState() == GameState::PLAYING && controller != nullptr &&
                       controller->gridController() != nullptr && controller->gridController()->gridMap().Rows() > 0;
    if (board) lastBoard_ = frame_;
    if (playing_ && frame_ - lastTouch_ > WaitFrames) {
        Fail(fmt::format("autoplay gave up: level {0} had nothing the bot could touch for {1} frames", current_.level,
                         WaitFrames));
        return true;
    }
    if (frame_ - lastBoard_ <= NoBoardFrames) return false;
    Fail(fmt::format("autoplay gave up: no board to play for {0} frames", NoBoardFrames));
    return true;
}

void AutoplayBot::Tick() {
    ++frame_;
    // Until the start-up has registered the game state there is no game to watch yet.
    if (done_ || !Kestro::Services::ServiceContainer::HasInstance() ||
        !Kestro::Services::ServiceContainer::IsLoaded<Kestro::Services::IGameStateService>())
        return;
    if (SeesTrouble()) return;
    const GameState state = Core::State().CurrentState();
    // Started at home or on the loading screen: the play button.
    if ((state == GameState::HOME || state == GameState::LOADING) && askedForGame_ < 0 && frame_ > ReadInterval) {
        askedForGame_ = frame_;
        Core::Game();
        return;
    }
    if (state == GameState::PLAYING && !playing_) StartAttempt();
    // Reported once the win screen is up: by then the level has moved on and been saved.
    if (state == GameState::WIN && playing_ && !winSeen_ && IsOpen(UI::UIPanelWin::Id)) {
        winSeen_ = true;
        auto* controller = GameController::Current();
        if (!options_.picturesDir.empty() && controller && controller->PicturePainter())
            controller->PicturePainter()->SaveToFile(current_.level, options_.picturesDir);
        EndAttempt(true);
        ++wins_;
    }
    if (AnswerScreens()) return;
    if (state == GameState::PLAYING) Play();
}

bool AutoplayBot::AnswerScreens() {
    const bool win = IsOpen(UI::UIPanelWin::Id);
    const bool lose = IsOpen(UI::UIPopupLose::Id);
    const bool space = IsOpen(UI::UIPopupOutOfSpace::Id);
    const bool booster = IsOpen(UI::UIPopupNewBooster::Id);
    if (!win && !lose && !space && !booster) {
        screenSince_ = -1;
        return false;
    }
    if (screenSince_ < 0) screenSince_ = frame_;
    if (frame_ - screenSince_ < ReadInterval || frame_ < nextTouch_) return true;
    if (win) {
        // The level has been advanced by now, so quitting here keeps the win.
        if (options_.levels && wins_ >= *options_.levels) {
            done_ = true;
            return true;
        }
        if (IsReady(UI::UIPanelWin::Id)) TouchButton(UI::UIPanelWin::Id, "_btnClaim");
    } else if (lose) {
        if (!IsReady(UI::UIPopupLose::Id)) return true;
        EndAttempt(false);
        TouchButton(UI::UIPopupLose::Id, "m_BtnRetry");
    } else if (space) {
        if (!IsReady(UI::UIPopupOutOfSpace::Id)) return true;
        const auto price = UI::UIPopupOutOfSpace::SlotPrice();
        const std::int64_t before = Wealth();
        if (DataShortcut::Currency().GetCurrency(price.type) >= price.value) {
            TouchButton(UI::UIPopupOutOfSpace::Id, "m_BtnCoin");
            if (Wealth() < before) ++current_.boosters;
        } else {
            TouchButton(UI::UIPopupOutOfSpace::Id, "m_BtnClose");
        }
    } else {
        // A booster introduced: take it.
        if (!IsReady(UI::UIPopupNewBooster::Id)) return true;
        TouchButton(UI::UIPopupNewBooster::Id, "m_BtnClaim");
    }
    screenSince_ = -1;
    return true;
}

void AutoplayBot::Play() {
    auto* controller = GameController::Current();
    if (controller == nullptr || controller->gridController() == nullptr) return;
    if (controller->GetTotalFlowers() != lastFlowers_) {
        lastFlowers_ = controller->GetTotalFlowers();
        lastProgress_ = frame_;
    }
    if (frame_ < nextTouch_) return;
    const auto& grid = controller->gridController()->gridMap();
    if (grid.Rows() == 0) return;

    Seen seen;
    seen.slots = controller->SlotCount();
    seen.pots = static_cast<int>(controller->ItemsCollected().size());
    for (const auto& pot : controller->ItemsCollected()) {
        if (controller->IsInQueue(pot))
            ++seen.merging;
        else
            ++seen.inTray[pot->colorID()];
    }
    for (GridItem* cell : grid.Cells()) {
        if (cell == nullptr || cell->itemListener() == nullptr) continue;
        auto* flower = cell->itemListener()->handler();
        if (flower == nullptr) continue;
        Seen::Flower f;
        f.cell = cell;
        f.colour = flower->colorID();
        f.locked = flower->IsLocked();
        f.open = !f.locked && cell->state() == GridItemState::AVAILABLE;
        f.closed = cell->state() == GridItemState::BLOCKED;
        ++seen.onBoard[f.colour];
        if (f.open) ++seen.openOf[f.colour];
        seen.flowers.push_back(f);
    }

    const int free = seen.slots - seen.pots;
    // A full tray with a merge on its way: the merge makes room.
    if (TrayModel::IsFull(seen.pots, seen.slots)) return;

    // Which shut-in flowers a collection would let out, as the board model sees the take: none
    // when its tube refills the cell at once.
    const BoardModel model = controller->gridController()->ReadModel();
    auto indexOf = [&](const GridItem* cell) {
        return static_cast<size_t>(model.Index(cell->GetCoordinate().row, cell->GetCoordinate().column));
    };
    auto letsOut = [&](const Seen::Flower& f) {
        BoardModel after = model;
        if (after.Take(static_cast<int>(indexOf(f.cell))).refilled) return std::pair{0, 0};
        const auto& wayOut = after.WayOut();
        int count = 0, useful = 0;
        for (const auto& other : seen.flowers) {
            if (!other.closed || other.cell == f.cell || !wayOut[indexOf(other.cell)]) continue;
            ++count;
            if (seen.inTray.count(other.colour) || other.colour == f.colour) ++useful;
        }
        return std::pair{count, useful};
    };

    const Seen::Flower* best = nullptr;
    double bestScore = -1e18;
    bool bestCompletes = false;
    int ties = 0;
    for (const auto& f : seen.flowers) {
        if (!f.open) continue;
        const int t = seen.inTray.count(f.colour) ? seen.inTray.at(f.colour) : 0;
        const int open = seen.openOf.at(f.colour);
        const int board = seen.onBoard.at(f.colour);
        const bool completes = t == TrayModel::MergeSize - 1;
        double score = 0.0;
        if (completes)
            score = 10000.0;
        else if (t + open >= 3)
            score = 5000.0 + 1000.0 * t;
        else
            score = 1000.0 * t + 50.0 * std::min(board, 6);
        const auto [out, useful] = letsOut(f);
        score += 120.0 * out + 80.0 * useful;
        if (!completes && free - 1 <= 0 && seen.merging == 0) score -= 20000.0;  // it would fill the tray
        if (score > bestScore + 1e-9) {
            best = &f;
            bestScore = score;
            bestCompletes = completes;
            ties = 1;
        } else if (score > bestScore - 1e-9 && random_.Next(++ties) == 0) {
            best = &f;
            bestCompletes = completes;
        }
    }

    // A merge under way frees its pots only when it lands: a flower that would fill the tray before
    // then can end the attempt, so wait for the merge.
    if (best != nullptr && !bestCompletes && free <= 1 && seen.merging > 0) return;

    const bool tight = !bestCompletes && seen.merging == 0 && (best == nullptr || bestScore < 5000.0) && free <= 2;
    if ((best == nullptr || tight) && TryBooster(seen)) return;
    if (best == nullptr) {
        // Nothing to touch and nothing under way for a long time: give the attempt up, as the
        // pause screen's quit would.
        if (seen.merging == 0 && frame_ - lastProgress_ > StuckFrames) {
            EndAttempt(false);
            Core::Replay();
        }
        return;
    }
    const engine::Vector3 screen = controller->mainCamera()->WorldToScreenPoint(best->cell->GetPosition());
    // Something on the screen (a toast) is over the flower: wait for it to pass.
    if (auto hit = engine::PointerEvents::RaycastUI({screen.x, screen.y}); hit) {
        nextTouch_ = frame_ + TouchInterval;
        return;
    }
    Touch({screen.x, screen.y});
    ++current_.taps;
}

bool AutoplayBot::TryBooster(const Seen& seen) {
    if (!IsOpen(UI::UIPanelGame::Id)) return false;
    auto use = [&](BoosterType type) {
        if (!BoosterRule::CanPay(BoosterRule::Payment(type))) return false;
        const std::int64_t before = Wealth();
        TouchButton(UI::UIPanelGame::Id, UI::UIPanelGame::ButtonName(type));
        if (Wealth() >= before) return false;
        ++current_.boosters;
        return true;
    };
    // The magnet when it would finish a colour of the tray, else room in the tray, else new colours.
    for (const auto& [colour, count] : seen.inTray) {
        const int board = seen.onBoard.count(colour) ? seen.onBoard.at(colour) : 0;
        if (count > 0 && count < 3 && board >= 3 - count && use(BoosterType::MAGNET)) return true;
    }
    if (seen.slots < GameController::MaxSlots && use(BoosterType::MORE_SLOTS)) return true;
    return use(BoosterType::SHUFFLE);
}

}  // namespace startup
