#include "framework/definitions/DefinitionRandom.h"

#include "platform/core/Random.h"

namespace Kestro::Definition {

namespace {
std::function<int(int)> g_draw;
}  // namespace

int DefinitionRandom::Index(int count) {
    if (count <= 0) return 0;
    if (g_draw) return g_draw(count);
    // The shared generator, so a seeded run draws the same skins.
    return engine::Random::Range(0, count);
}

void DefinitionRandom::SetForTesting(std::function<int(int)> draw) { g_draw = std::move(draw); }

}  // namespace Kestro::Definition
