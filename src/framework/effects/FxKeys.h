#pragma once
// The effect keys of the game scene; each is the resource path of the effect's template.
#include <array>

namespace Kestro {

struct FxKeys {
    struct Game {
        static constexpr const char* Strike = "FXs/FxStrike";
        static constexpr const char* SmokeFillColor = "Effects/SmokeFillColor";
        static constexpr const char* PaintFX = "Effects/PaintFX";
        static constexpr const char* BlowAir = "Effects/BlowAirVFX";
        static constexpr const char* BlockedExplosion = "Effects/Blocked_spool_explosion";
        static constexpr const char* FlorelCollected = "Effects/FX_FlorelCollected";

        // In declaration order: the order of warming up.
        static constexpr std::array<const char*, 6> All() {
            return {Strike, SmokeFillColor, PaintFX, BlowAir, BlockedExplosion, FlorelCollected};
        }
    };
};

}  // namespace Kestro
