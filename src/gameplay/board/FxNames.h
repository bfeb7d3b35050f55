#pragma once
// The effect keys the board spawns (each the resource path of the effect's template).
namespace Main::Scripts::Gameplay {

struct FxNames {
    static constexpr const char* SmokeFillColor = "Effects/SmokeFillColor";
    static constexpr const char* PaintFX = "Effects/PaintFX";
    static constexpr const char* BlockedExplosion = "Effects/Blocked_spool_explosion";
};

}  // namespace Main::Scripts::Gameplay
