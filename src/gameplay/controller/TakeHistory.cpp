#include "gameplay/controller/TakeHistory.h"

#include <algorithm>

#include "gameplay/board/ItemStack.h"

namespace Main::Scripts::Gameplay {

void TakeHistory::RecordTake(ItemCollected* pot, GridItem* cell) {
    steps_.Record<TakeHistory*, PotRef>(this, pot, [](TakeHistory* history, PotRef rewound) {
        if (rewound) history->potRewound_(rewound.Get());
    });
    steps_.Record<engine::Ref<GridItem>, GridItem::Recorded>(
        cell, GridItem::Recorded(*cell), [](engine::Ref<GridItem> rewound, GridItem::Recorded recorded) {
            if (rewound) rewound->HandleRewound(recorded);
        });
    FlowerEntry next;
    if (auto* tube = cell->itemStackListener(); tube != nullptr && tube->handler()->TryPeek(next)) {
        // The tube takes back whatever flower the cell gives up when this is undone: a shuffle may
        // have recoloured it, or it may be a later flower of the tube once this one was merged.
        steps_.Record<engine::Ref<ItemStack>, TubeReturn>(
            tube->handler(), TubeReturn{cell}, [](engine::Ref<ItemStack> stack, TubeReturn back) {
                auto* held = back.cell ? back.cell->itemListener() : nullptr;
                if (stack && held != nullptr) stack->HandleRewound({held->GetColor()});
            });
    }
}

void TakeHistory::Forget(const std::vector<PotRef>& pots) {
    steps_.Extrude<TakeHistory*, PotRef>([&pots](TakeHistory* const&, const PotRef& member) {
        return std::find(pots.begin(), pots.end(), member) != pots.end();
    });
}

}  // namespace Main::Scripts::Gameplay
