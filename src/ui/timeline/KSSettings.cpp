/*
 * Draws a list index at random, answering grey first when there is nothing to index.
 */
#include "ui/timeline/KSSettings.h"

namespace Kestro::KSTimeline {

engine::Color KSSettings::GetRandomColor() const {
    if (colors.empty()) return {0.5f, 0.5f, 0.5f, 1.0f};
    return colors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(colors.size())))];
}

}  // namespace Kestro::KSTimeline
