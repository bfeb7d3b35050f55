#pragma once
// The tray's pots in slot order and the triples of a colour waiting to merge, held through
// handles. The tray decides where a pot goes, when it is full and when three merge; the level
// controller plays what it decides (the pots' flights, the merge, the fill of the picture).
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "gameplay/board/ItemCollected.h"
#include "gameplay/model/BoardModel.h"
#include "platform/core/Object.h"

namespace Main::Scripts::Gameplay {

class PotTray {
public:
    using PotRef = engine::Ref<ItemCollected>;

    // Pots the pool took back leave the tray; the tray is swept before it is counted.
    void Sweep();
    // Whether the pots fill `slots` slots (a tray with no slots is always full).
    bool IsFull(size_t slots) const {
        return TrayModel::IsFull(static_cast<int>(pots_.size()), static_cast<int>(slots));
    }
    size_t Count() const { return pots_.size(); }
    // Puts the pot right after the last pot of its colour: the slot it took. With none of its
    // colour it goes to the end and the answer is none.
    std::optional<size_t> Place(const PotRef& pot);
    // The tray's pots of the colour that are not already waiting to merge, in slot order.
    std::vector<PotRef> Unqueued(int colorId) const;
    // A triple to merge, after those already waiting.
    void QueueMerge(std::vector<PotRef> triple) { merges_.push_back(std::move(triple)); }
    // The oldest triple waiting, out of the queue and its pots out of the slots; empty when none waits.
    std::vector<PotRef> TakeMerge();
    bool IsInQueue(const ItemCollected* pot) const;
    void Remove(const PotRef& pot);
    // The slots emptied (a stage's end); merges under way stay queued.
    void EmptySlots() { pots_.clear(); }
    // Slots and queue emptied (the attempt's end).
    void Clear();

    const std::vector<PotRef>& Pots() const { return pots_; }
    const std::deque<std::vector<PotRef>>& Merges() const { return merges_; }

private:
    std::vector<PotRef> pots_;
    std::deque<std::vector<PotRef>> merges_;
};

}  // namespace Main::Scripts::Gameplay
