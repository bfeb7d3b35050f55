/*
 * Authoring helpers for the lucky wheel: one rebuilds the slots' display names from their icon
 * paths, the other gives the player spin tickets.
 */
#include "framework/definitions/features/FeatureDefinitions.h"

#include "framework/data/DataShortcut.h"

namespace Kestro::LuckyWheel::Definition {

void LuckyWheelDefinition::SetDisplayName() {
    for (LuckyWheelItemData& slot : luckySpinItemData) {
        // The icon "Wheel/coin" gives "id_coin"; a path without a slash is used whole.
        size_t slash = slot.icon.find_last_of('/');
        slot.displayName = "id_" + (slash == std::string::npos ? slot.icon : slot.icon.substr(slash + 1));
    }
}

void LuckyWheelDefinition::Add100SpinTicket() { DataShortcut::Currency().SetCurrency(CurrencyType::SpinTicket, 100); }

}  // namespace Kestro::LuckyWheel::Definition
