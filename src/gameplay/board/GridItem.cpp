/*
 * Runs one board cell: what it holds, whether its flower can leave, and what a tap does. The
 * state-changed event reaches HandleStateChanged, which asks for a path out and opens or closes
 * the flower; a tap goes to HandleTap, which plays the board model's answer and raises the event
 * again. State, flower and pins together decide whether the cell counts as taken, so changes to
 * them are followed by SyncOccupancy, while changed contents also call ContentChanged to drop the
 * grid's kept model. SetHost and SetParts must come before the cell is used.
 */
#include "gameplay/board/GridItem.h"

#include <algorithm>

#include "gameplay/board/BoardHost.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/Item.h"
#include "gameplay/board/ItemController.h"
#include "gameplay/board/ItemStack.h"
#include "gameplay/levels/ThemeAsset.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/RenderAssets.h"

namespace Main::Scripts::Gameplay {

using Definitions::GridItemState;

// Takes the snapshot that HandleRewound restores. The cell must hold a flower, or this throws.
GridItem::Recorded::Recorded(GridItem& cell) : state(cell.m_State), colliderEnabled(cell.m_Collider->Enabled()) {
    if (cell.itemListener_ == nullptr) throw engine::NullReferenceException("The cell holds no flower to record");
    itemValue = cell.itemListener_->GetColor();
}

void GridItem::SetParts(engine::BoxCollider* collider, engine::SpriteRenderer* tile) {
    m_Collider = engine::RequireWired(this, collider, "collider");
    m_Tile = engine::RequireWired(this, tile, "floor tile");
}

GridItem* GridItem::SetHost(IBoardHost& host) {
    host_ = &host;
    return this;
}

IBoardHost& GridItem::Host() const { return *engine::RequireWired(this, host_, "board host"); }

engine::Vector3 GridItem::GetPosition() const { return transform()->Position(); }

GridItem* GridItem::SetCoordinate(Position coordinate) {
    m_Coordinate = coordinate;
    return this;
}

// Subscribing, unsubscribing and the check each build this delegate anew, so they depend on two
// delegates for the same cell being equal.
StateChangedHandler GridItem::Handler() { return StateChangedHandler::Bind<&GridItem::HandleStateChanged>(this); }

bool GridItem::IsSubscribed() const {
    return host_ != nullptr && host_->IsSubscribedStateChanged(const_cast<GridItem*>(this)->Handler());
}

void GridItem::Subscribe() {
    // Removing first keeps the cell at one subscription when it receives flower after flower.
    Unsubscribe();
    Host().SubscribeStateChanged(Handler());
}

void GridItem::Unsubscribe() { Host().UnsubscribeStateChanged(Handler()); }

void GridItem::SyncOccupancy() {
    if (host_ == nullptr) return;
    if (GridController* grid = host_->gridController()) grid->MarkOccupied(this, IsOccupied());
}

void GridItem::ContentChanged() {
    if (host_ == nullptr) return;
    if (GridController* grid = host_->gridController()) grid->CellChanged();
}

bool GridItem::HasWayOut(const GridMap& gridMap) const {
    const GridController* grid = host_ != nullptr ? host_->gridController() : nullptr;
    // The grid's quick answer counts only if this cell sits in its slot both in the current grid
    // and in the one passed in.
    if (grid != nullptr && grid->gridMap().Contains(m_Coordinate) && grid->gridMap()[m_Coordinate] == this &&
        gridMap.Contains(m_Coordinate) && gridMap[m_Coordinate] == this)
        return grid->HasWayOut(m_Coordinate);
    // A cell the grid no longer holds searches the grid it was raised with.
    return Utilities::GameUtility::IsEscapable(
        gridMap, m_Coordinate, [](GridItem* c) { return c != nullptr && !c->IsOccupied(); }, false);
}

bool GridItem::IsOccupied() const {
    // Free means state NONE, no flower and no pins. BLOCKED and AVAILABLE count as taken too, so
    // one flower's path cannot run through another.
    return m_State != GridItemState::NONE || itemListener_ != nullptr ||
           (m_ItemPinListeners.has_value() && !m_ItemPinListeners->empty());
}

GridItem* GridItem::SetType(CellType type) {
    // The type is checked before anything changes, so a bad value throws and leaves the cell as it
    // was.
    switch (type) {
        case CellType::Empty:
        case CellType::Wall:
        case CellType::Coil:
        case CellType::Tube:
        case CellType::CoilLocked:
        case CellType::PinWall:
        case CellType::PinControl:
        case CellType::Key:
        case CellType::Lock:
        case CellType::CoilPair: break;
        default: throw engine::ArgumentOutOfRangeException("type", "Not a cell type");
    }
    const auto* theme = Host().Theme();
    m_Tile->SetSprite(theme ? engine::RenderAssets::LoadSprite(theme->sprTile) : nullptr);
    m_Type = type;
    ContentChanged();
    if (type == CellType::Empty) {
        m_Tile->SetEnabled(true);
        m_Collider->SetEnabled(false);
        m_State = GridItemState::NONE;
    } else if (type == CellType::Wall) {
        m_Tile->SetEnabled(false);
        m_Collider->SetEnabled(false);
        m_State = GridItemState::OCCUPIED;
    } else {
        // State and collider stay as they are for the remaining types; the flower, pin or tube
        // placed here later settles them.
        m_Tile->SetEnabled(true);
    }
    SyncOccupancy();
    return this;
}

GridItem* GridItem::SetDefaultOccupied(bool isOccupied) {
    m_State = isOccupied ? GridItemState::OCCUPIED : GridItemState::NONE;
    m_Collider->SetEnabled(false);
    SyncOccupancy();
    return this;
}

GridItem* GridItem::SetItem(Interfaces::IItemHandler<Item>* listener) {
    itemListener_ = listener;
    ContentChanged();
    SyncOccupancy();
    Subscribe();
    return this;
}

GridItem* GridItem::SetItemStack(Interfaces::IItemStackHandler<ItemStack>* listener, bool registerStateEvent) {
    // An outlet without a flower takes no taps; HandleStateChanged turns the collider on once
    // there is something to decide.
    m_Collider->SetEnabled(false);
    itemStackListener_ = listener;
    // No SyncOccupancy is needed, since a tube link plays no part in IsOccupied.
    ContentChanged();
    if (registerStateEvent) Subscribe();
    return this;
}

GridItem* GridItem::SetPin(Interfaces::IItemPinHandler* listener) {
    // Having a list at all matters: the first pass of HandleStateChanged fills an outlet from its
    // tube only when there is none.
    if (!m_ItemPinListeners) m_ItemPinListeners.emplace();
    m_ItemPinListeners->emplace_back(listener);
    ContentChanged();
    SyncOccupancy();
    return this;
}

GridItem* GridItem::DelayAvailable(float delayTime) {
    // PENDING makes HandleTap ignore taps and keeps the cell counted as taken until the timer
    // ends.
    m_State = GridItemState::PENDING;
    SyncOccupancy();
    // The timer may end after the cell is gone, so its callback checks the reference first.
    engine::Ref<GridItem> self(this);
    m_DelayAvailableTween = engine::Tweens::DelayedCall(delayTime, [self] {
        if (GridItem* cell = self.Get()) cell->OnPendingTimerEnded();
    });
    return this;
}

Interfaces::EndedWork GridItem::EndAttemptWork() {
    if (!m_DelayAvailableTween.IsActive()) return {};
    m_DelayAvailableTween.Kill();
    return {.tweensChanged = true};
}

// The timer's end decides the cell afresh: a flower whose path opened while it waited is not
// left closed with no move able to wake it.
void GridItem::OnPendingTimerEnded() {
    // The cell may have been reset or rewound, or its stage replaced, while the timer ran; then
    // there is nothing to decide.
    if (m_State != GridItemState::PENDING || itemListener_ == nullptr) return;
    GridController* grid = Host().gridController();
    if (grid == nullptr || !grid->gridMap().Contains(m_Coordinate) || grid->gridMap()[m_Coordinate] != this) return;
    // Refreshed first, so the search below sees the board as it is now and not as it was when the
    // timer started.
    grid->ReadOccupancy();
    const bool escapable = grid->HasWayOut(m_Coordinate);
    m_State = escapable ? GridItemState::AVAILABLE : GridItemState::BLOCKED;
    SyncOccupancy();
    Item* flower = itemListener_->handler();
    if (flower != nullptr && flower->IsAvailable() != escapable) {
        // Still sliding out of the tube, closed: it stands in place before it opens.
        flower->CompleteAppear();
        itemListener_->SetAvailable(false, escapable);
    }
}

void GridItem::HandleStateChanged(bool firstTime, const GridMap& gridMap) {
    // On the first pass an outlet with neither flower nor pins takes its tube's first flower. The
    // event raised from here carries firstTime false, so this branch is not entered again by it,
    // and the outer call stops.
    if (firstTime && itemListener_ == nullptr && !m_ItemPinListeners.has_value() && itemStackListener_ != nullptr) {
        FlowerEntry entry;
        if (itemStackListener_->TryGetItem(entry)) {
            m_Type = CellType::Coil;
            Host().itemController()->GenerateNextItem(this, entry, itemStackListener_->handler()->GetDirection());
            Host().InvokeStateChanged(false);
            return;
        }
    }
    // An outlet its tube had nothing for is a plain empty cell: left free, not decided.
    if (itemListener_ == nullptr && m_State == GridItemState::NONE) return;
    const bool escapable = HasWayOut(gridMap);
    bool open;
    if (escapable) {
        // A PENDING cell keeps its state even with a path, so its flower is shown open while taps
        // still wait for the timer.
        if (m_State == GridItemState::NONE || m_State == GridItemState::BLOCKED) m_State = GridItemState::AVAILABLE;
        open = true;
    } else {
        // A lost path closes an AVAILABLE flower. A PENDING one starts its wait again: with 0.2
        // left of a 0.5 timer, it waits the full 0.5.
        if (m_State == GridItemState::NONE || m_State == GridItemState::AVAILABLE) {
            m_State = GridItemState::BLOCKED;
        } else if (m_State == GridItemState::PENDING && m_DelayAvailableTween.IsActive()) {
            // A fresh timer of the old one's whole length.
            const float duration = m_DelayAvailableTween.Duration();
            m_DelayAvailableTween.Kill();
            engine::Ref<GridItem> self(this);
            m_DelayAvailableTween = engine::Tweens::DelayedCall(duration, [self] {
                if (GridItem* cell = self.Get()) cell->OnPendingTimerEnded();
            });
        }
        open = false;
    }
    SyncOccupancy();
    // On for blocked flowers as well, because a tap on one must arrive to shake it.
    m_Collider->SetEnabled(true);
    if (itemListener_) itemListener_->SetAvailable(firstTime, open);
}

void GridItem::OnPointerDown(const engine::PointerEventData&) { HandleTap(); }

void GridItem::ReleaseFlower() {
    // The cell lets go before Release runs, so anything that looks at it meanwhile finds no
    // flower. The state is left to the caller: an AVAILABLE cell still counts as taken after this.
    Unsubscribe();
    Interfaces::IItemHandler<Item>* flower = itemListener_.Get();
    itemListener_ = nullptr;
    ContentChanged();
    SyncOccupancy();
    if (flower) flower->Release();
}

void GridItem::HandleTap() {
    // A blocked flower shakes; walls, pending cells, empty cells and locked flowers ignore the
    // tap. These exits all come before ForeseeTake, so a tap that takes nothing leaves the kept
    // model alone.
    if (m_State == GridItemState::BLOCKED) {
        if (itemListener_) itemListener_->PlayVibrateAnimation();
        return;
    }
    if (m_State == GridItemState::OCCUPIED || m_State == GridItemState::PENDING) return;
    if (itemListener_ == nullptr) return;
    if (Item* flower = itemListener_->handler(); flower != nullptr && flower->IsLocked()) return;

    IBoardHost& host = Host();
    // The board model decides what the take changes; the cells only play it.
    GridController* grid = host.gridController();
    const BoardModel::Taken taken = grid != nullptr ? grid->ForeseeTake(m_Coordinate) : BoardModel::Taken{};
    // Must live to the end of the method: the release, the refill, the pins and the closing event
    // all report changes that the model has already made.
    GridController::TakePlay play(grid);
    const int columns = grid != nullptr ? grid->gridMap().Columns() : 0;
    std::vector<GridItem*> unlocking;
    // Model indices run row by row: with 4 columns, 9 is row 2, column 1. Without a grid the list
    // is empty, so columns = 0 is not divided by.
    for (int at : taken.unlocked) unlocking.push_back(grid->GetItem(at / columns, at % columns));
    // The host may refuse the flower. It then stays and shakes, and since Played() was not called
    // the model that already took it is dropped.
    if (!host.CollectItem(this, unlocking)) {
        if (itemListener_) itemListener_->PlayVibrateAnimation();
        return;
    }
    play.Played();
    // Comes before the refill, or the new flower would be the one released.
    ReleaseFlower();

    FlowerEntry entry;
    // TryGetItem removes the entry from the tube, so it is asked last, after the model has said
    // the cell refills. Pins are let go only when no new flower comes, as a refilled cell still
    // holds them.
    if (taken.refilled && itemStackListener_ != nullptr && itemStackListener_->TryGetItem(entry)) {
        host.itemController()->GenerateNextItem(this, entry, itemStackListener_->handler()->GetDirection());
    } else {
        if (m_ItemPinListeners) {
            // ReleasePin erases from such lists and may reset them, so the loop runs over a copy.
            const auto pins = *m_ItemPinListeners;
            for (const auto& pin : pins) {
                const GridItem* own = pin ? pin->gridItem() : nullptr;
                if (own == nullptr) continue;
                // The same row-by-row index as the model's: row 2, column 1 of 4 columns is 1 + 4
                // * 2 = 9.
                const int at = own->m_Coordinate.column + columns * own->m_Coordinate.row;
                if (std::find(taken.releasedPins.begin(), taken.releasedPins.end(), at) != taken.releasedPins.end())
                    pin->Release(taken.Refills(at));
            }
        }
        // Pins, state and flower must all be gone before SyncOccupancy, or the cell would still be
        // reported as taken.
        m_ItemPinListeners.reset();
        m_State = GridItemState::NONE;
        m_Collider->SetEnabled(false);
        SyncOccupancy();
    }
    // Raised last, so the other cells search a board on which the whole take is finished.
    host.InvokeStateChanged(false);
}

void GridItem::ReleasePin(Interfaces::IItemPinHandler* pin, bool refill) {
    if (m_ItemPinListeners) {
        // Other pins tied to the cell still hold it; one the pool took back holds nothing.
        std::erase_if(*m_ItemPinListeners, [pin](const HeldPin& held) { return !held || held.Get() == pin; });
        // An empty list goes back to none, the form that the first-pass check expects.
        if (m_ItemPinListeners->empty()) m_ItemPinListeners.reset();
    }
    ContentChanged();
    SyncOccupancy();
    FlowerEntry entry;
    // The caller decides on the refill from the model's answer; here it still needs a tube with a
    // flower left.
    if (refill && itemStackListener_ != nullptr && itemStackListener_->TryGetItem(entry)) {
        Host().itemController()->GenerateNextItem(this, entry, itemStackListener_->handler()->GetDirection());
        Host().InvokeStateChanged(false);
    }
}

void GridItem::ForceCollect() {
    // The flower's lock goes behind the kept model's back.
    ContentChanged();
    // AVAILABLE and the opened lock get past HandleTap's early exits. Both are set before it reads
    // the model, so the take is foreseen for an unlocked flower. The host can still refuse it.
    m_State = GridItemState::AVAILABLE;
    SyncOccupancy();
    if (itemListener_ != nullptr)
        if (Item* flower = itemListener_->handler()) flower->SetLock(false);
    HandleTap();
}

void GridItem::Reset() {
    m_State = GridItemState::NONE;
    // The links are just forgotten: neither Release nor a tube's queue is touched.
    itemListener_ = nullptr;
    itemStackListener_ = nullptr;
    // Back to "no pins" rather than an empty list: a reused cell must be fillable by a tube in
    // the first pass like a fresh one.
    m_ItemPinListeners.reset();
    ContentChanged();
    SyncOccupancy();
}

void GridItem::HandleRewound(Recorded tracked) {
    // A flower that arrived after the recording, such as a tube's next one, goes first; otherwise
    // the recorded flower would replace its link and it would not be released.
    if (itemListener_ != nullptr) ReleaseFlower();
    ContentChanged();
    // State and collider are restored before the flower is generated, so GenerateItem receives the
    // cell as it was recorded.
    m_State = tracked.state;
    SyncOccupancy();
    m_Collider->SetEnabled(tracked.colliderEnabled);
    Host().itemController()->GenerateItem(this, tracked.itemValue);
}

}  // namespace Main::Scripts::Gameplay
