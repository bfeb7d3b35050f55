#pragma once
// The effect keys the board spawns.
#include "framework/effects/FxKeys.h"

namespace Main::Scripts::Gameplay {

using FxNames = Kestro::FxKeys::Game;

}  // namespace Main::Scripts::Gameplay
