#pragma once
// Whether and how a booster can be used now: unlocked, and held or paid for. The in-game panel's
// buttons and the autoplay bot both go by it.
#include <cstdint>

#include "framework/definitions/EconomyTypes.h"

namespace Main::Scripts::Gameplay {

enum class BoosterPayment : std::uint8_t {
    Locked,       // the player's level has not reached it yet
    Held,         // one of those held
    Coins,        // its price
    TooFewCoins,  // none held, and the price is more than the player has
    Unavailable,  // none held and nothing to pay it with (no definition)
};

struct BoosterRule {
    static bool IsLocked(BoosterType type);
    // How the booster would be paid for now; held is the count the player is shown.
    static BoosterPayment Payment(BoosterType type, int held);
    // The same with the saved count.
    static BoosterPayment Payment(BoosterType type);
    static bool CanPay(BoosterPayment payment) {
        return payment == BoosterPayment::Held || payment == BoosterPayment::Coins;
    }
    // Takes the payment decided: one held booster or the price, as an instant change.
    static void Pay(BoosterType type, BoosterPayment payment);
};

}  // namespace Main::Scripts::Gameplay
