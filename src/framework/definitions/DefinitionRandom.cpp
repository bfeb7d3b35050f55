#include "framework/definitions/DefinitionRandom.h"

#include <random>

namespace Kestro::Definition {

namespace {
std::function<int(int)> g_draw;

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

int DefinitionRandom::Index(int count) {
    if (count <= 0) return 0;
    if (g_draw) return g_draw(count);
    return std::uniform_int_distribution<int>(0, count - 1)(Generator());
}

void DefinitionRandom::SetForTesting(std::function<int(int)> draw) { g_draw = std::move(draw); }

}  // namespace Kestro::Definition
