#include "platform/loop/WallClock.h"

namespace engine {

namespace {
std::optional<std::tm> g_fixed;
}

std::tm WallClock::LocalNow() {
    if (g_fixed) return *g_fixed;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void WallClock::SetFixed(std::optional<std::tm> fixed) { g_fixed = fixed; }

}  // namespace engine
