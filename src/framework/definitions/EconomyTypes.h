#pragma once
// The economy's kinds, shared by definitions, records, rewards and screens. Saved and authored
// as their integer values.
#include <cstdint>
#include <string>

enum class CurrencyType : std::int32_t {
    Coin = 0,
    Gem = 1,
    Money = 100,
    RewardedVideo = 101,
    Live = 110,
    SpinTicket = 200
};
enum class BoosterType : std::int32_t { UNDO = 0, MORE_SLOTS = 1, SHUFFLE = 2, MAGNET = 3 };
enum class SkinType : std::int32_t { NUT = 0, BOLT = 1, THEME = 2 };
enum class RewardType : std::int32_t { Currency = 0, Booster = 1, Skin = 2, InfiniteLive = 3, NoAds = 4 };
enum class BackgroundAlignType : std::int32_t { BOTTOM = 0, CENTER = 1, TOP = 2 };

// The member's name, or its number for a value the enumeration does not name.
std::string EnumName(CurrencyType value);
std::string EnumName(BoosterType value);
std::string EnumName(SkinType value);
std::string EnumName(RewardType value);
std::string EnumName(BackgroundAlignType value);

inline constexpr BoosterType AllBoosterTypes[] = {BoosterType::UNDO, BoosterType::MORE_SLOTS, BoosterType::SHUFFLE,
                                                  BoosterType::MAGNET};
