#pragma once
// One cell of the board: its collider takes the player's taps, its floor tile shows the theme's
// cell sprite, and it links to the flower on it, the tube that feeds it and the pins tied to it.
// After every change of the board each subscribed cell decides whether its flower can escape,
// asking the grid's board model, which every change of the cell's occupancy reaches.
#include <cstddef>
#include <optional>
#include <vector>

#include "gameplay/board/AttemptWork.h"
#include "gameplay/board/BoardTypes.h"
#include "gameplay/levels/LevelAsset.h"
#include "platform/physics/Collider.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerEvents.h"

namespace Main::Scripts::Gameplay {

class IBoardHost;
class Item;
class ItemStack;

// A listener held through its object's handle: it reads as none once the object is destroyed or
// its pool took it back, so a cell never reaches a flower or tube that left it that way.
template <class I>
class HeldListener {
public:
    HeldListener() = default;
    explicit HeldListener(I* listener) { *this = listener; }
    HeldListener& operator=(I* listener) {
        listener_ = listener;
        owner_ = dynamic_cast<engine::Object*>(listener);
        return *this;
    }
    I* Get() const { return owner_ ? listener_ : nullptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const HeldListener& held, std::nullptr_t) { return !held; }

private:
    I* listener_ = nullptr;
    engine::Ref<engine::Object> owner_;
};

class GridItem : public engine::Behaviour, public engine::IPointerDownHandler, public Interfaces::IAttemptWork {
public:
    using GridItemState = Definitions::GridItemState;
    using CellType = Structures::LevelMap::StageData::CellType;
    using Position = Utilities::Position;

    // The cell's undo snapshot, taken before a collection.
    struct Recorded {
        GridItemState state = GridItemState::NONE;
        bool colliderEnabled = false;
        FlowerEntry itemValue;
        // Reads the cell's state, its collider and its flower (which must be there).
        explicit Recorded(GridItem& cell);
        Recorded() = default;
    };

    // The pending time of a flower coming out of a tube.
    static constexpr float PendingDuration = 0.6666667f;

    // Scene wiring of the template: the collider and the floor tile, both required.
    void SetParts(engine::BoxCollider* collider, engine::SpriteRenderer* tile);
    // The level controller the cell serves; the grid gives it to every cell it lays.
    GridItem* SetHost(IBoardHost& host);
    engine::BoxCollider* Collider() const { return m_Collider; }
    engine::SpriteRenderer* TileRenderer() const { return m_Tile; }

    GridItemState state() const { return m_State; }
    CellType cellType() const { return m_Type; }
    engine::Vector3 GetPosition() const;
    Position GetCoordinate() const { return m_Coordinate; }
    GridItem* SetCoordinate(Position coordinate);

    Interfaces::IItemHandler<Item>* itemListener() const { return itemListener_.Get(); }
    Interfaces::IItemStackHandler<ItemStack>* itemStackListener() const { return itemStackListener_.Get(); }
    using HeldPin = HeldListener<Interfaces::IItemPinHandler>;
    // The pins tied to the cell; none until the first SetPin (none and empty differ). A pin its
    // pool took back reads as none.
    const std::optional<std::vector<HeldPin>>& pinListeners() const { return m_ItemPinListeners; }
    bool IsSubscribed() const;

    // Not free for paths: a decided state, a flower, or pins tied to it.
    bool IsOccupied() const;
    GridItem* SetType(CellType type);
    GridItem* SetDefaultOccupied(bool isOccupied);
    GridItem* SetItem(Interfaces::IItemHandler<Item>* listener);
    GridItem* SetItemStack(Interfaces::IItemStackHandler<ItemStack>* listener, bool registerStateEvent);
    GridItem* SetPin(Interfaces::IItemPinHandler* listener);
    GridItem* DelayAvailable(float delayTime);
    const engine::Tween& PendingTimer() const { return m_DelayAvailableTween; }
    // The pending timer is killed, so no decision of the ended attempt comes late.
    Interfaces::EndedWork EndAttemptWork() override;

    // The re-evaluation; run through the state-changed event only.
    void HandleStateChanged(bool firstTime, const GridMap& gridMap);
    // A touch on the collider.
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    // Called by a released pin on its own cell: the cell lets go of that pin and, when `refill`
    // (the board model's answer), takes its tube's next flower.
    void ReleasePin(Interfaces::IItemPinHandler* pin, bool refill);
    // The magnet's collection of the cell's flower.
    void ForceCollect();
    // State NONE, no flower, no tube, no pins; type, collider and a running timer stay.
    void Reset();
    // The undo of one collection: the collected flower back with the recorded state.
    void HandleRewound(Recorded tracked);

private:
    void HandleTap();
    // Tells the grid's board model whether the cell is taken now; every change of state, flower or
    // pins ends with it.
    void SyncOccupancy();
    // Tells the grid its flower, tube or pins changed, so a kept board model is read again.
    void ContentChanged();
    // Whether a path of free cells leads to the exit row: the grid's model while the grid holds
    // the cell, else a search of the grid the change was raised with.
    bool HasWayOut(const GridMap& gridMap) const;
    void Subscribe();
    void Unsubscribe();
    void OnPendingTimerEnded();
    void ReleaseFlower();
    IBoardHost& Host() const;
    StateChangedHandler Handler();

    IBoardHost* host_ = nullptr;
    engine::BoxCollider* m_Collider = nullptr;
    engine::SpriteRenderer* m_Tile = nullptr;
    Position m_Coordinate;
    GridItemState m_State = GridItemState::NONE;
    CellType m_Type = CellType::Empty;
    std::optional<std::vector<HeldPin>> m_ItemPinListeners;
    HeldListener<Interfaces::IItemHandler<Item>> itemListener_;
    HeldListener<Interfaces::IItemStackHandler<ItemStack>> itemStackListener_;
    engine::Tween m_DelayAvailableTween;
};

}  // namespace Main::Scripts::Gameplay
