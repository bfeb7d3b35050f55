/*
 * Turns the economy's enumeration values into text. Each EnumName overload switches over the
 * members it knows and returns the matching literal; a value with no case falls out of the switch
 * into Number, which prints the integer instead. Nothing is stored between calls.
 */
#include "framework/definitions/EconomyTypes.h"

namespace {
// The cast targets the same 32-bit type the enumerations are declared on, so no value is cut
// short: a CurrencyType holding 7 comes out as "7".
template <class E>
std::string Number(E value) {
    return std::to_string(static_cast<std::int32_t>(value));
}
}  // namespace

std::string EnumName(CurrencyType value) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new member that lacks its name here.
    switch (value) {
        case CurrencyType::Coin: return "Coin";
        case CurrencyType::Gem: return "Gem";
        case CurrencyType::Money: return "Money";
        case CurrencyType::RewardedVideo: return "RewardedVideo";
        case CurrencyType::Live: return "Live";
        case CurrencyType::SpinTicket: return "SpinTicket";
    }
    return Number(value);
}

std::string EnumName(BoosterType value) {
    switch (value) {
        case BoosterType::UNDO: return "UNDO";
        case BoosterType::MORE_SLOTS: return "MORE_SLOTS";
        case BoosterType::SHUFFLE: return "SHUFFLE";
        case BoosterType::MAGNET: return "MAGNET";
    }
    return Number(value);
}

std::string EnumName(SkinType value) {
    switch (value) {
        case SkinType::NUT: return "NUT";
        case SkinType::BOLT: return "BOLT";
        case SkinType::THEME: return "THEME";
    }
    return Number(value);
}

std::string EnumName(RewardType value) {
    switch (value) {
        case RewardType::Currency: return "Currency";
        case RewardType::Booster: return "Booster";
        case RewardType::Skin: return "Skin";
        case RewardType::InfiniteLive: return "InfiniteLive";
        case RewardType::NoAds: return "NoAds";
    }
    return Number(value);
}

std::string EnumName(BackgroundAlignType value) {
    switch (value) {
        case BackgroundAlignType::BOTTOM: return "BOTTOM";
        case BackgroundAlignType::CENTER: return "CENTER";
        case BackgroundAlignType::TOP: return "TOP";
    }
    return Number(value);
}
