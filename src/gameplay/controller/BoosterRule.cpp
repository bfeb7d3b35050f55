/*
 * Works out how a booster can be used from its definition, the player's level, the held count and
 * the balance, then charges what was decided.
 */
#include "gameplay/controller/BoosterRule.h"

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/definitions/DefinitionService.h"

namespace Main::Scripts::Gameplay {

namespace {
const Kestro::Definition::BoosterDefinitionData* DefinitionOf(BoosterType type) {
    return Core::Definition().Booster().GetDefinition(type);
}
}  // namespace

// A booster without a definition counts as unlocked here; Payment turns it into Unavailable later,
// and only when none is held.
bool BoosterRule::IsLocked(BoosterType type) {
    const auto* definition = DefinitionOf(type);
    return definition != nullptr && DataShortcut::Level().Current() < definition->levelUnlock;
}

// The order decides: a lock beats a held booster, and a held one is used before money. The price
// may take the whole balance: with a price of 100, a balance of 100 gives Coins and 99 gives
// TooFewCoins.
BoosterPayment BoosterRule::Payment(BoosterType type, int held) {
    if (IsLocked(type)) return BoosterPayment::Locked;
    if (held > 0) return BoosterPayment::Held;
    const auto* definition = DefinitionOf(type);
    if (definition == nullptr) return BoosterPayment::Unavailable;
    const auto& price = definition->price;
    return DataShortcut::Currency().GetCurrency(price.type) < price.value ? BoosterPayment::TooFewCoins
                                                                          : BoosterPayment::Coins;
}

BoosterPayment BoosterRule::Payment(BoosterType type) {
    return Payment(type, DataShortcut::Booster().GetBooster(type));
}

// Expects a result fresh from Payment: the balance is not checked again, and Coins implies that a
// definition exists. Other results take nothing.
void BoosterRule::Pay(BoosterType type, BoosterPayment payment) {
    if (payment == BoosterPayment::Held) {
        DataShortcut::Booster().AddBooster(type, -1, true);
    } else if (payment == BoosterPayment::Coins) {
        const auto& price = DefinitionOf(type)->price;
        DataShortcut::Currency().AddCurrency(price.type, -price.value, true);
    }
}

}  // namespace Main::Scripts::Gameplay
