#pragma once
// What a timeline view uses to colour new clips and snap them; the running game never reads it.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"

namespace Kestro::KSTimeline {

struct KSSettings {
    static constexpr const char* SettingsPath = "Assets/_AddOn/KSTimeline/Editor/Resources/KSSettings.asset";

    bool snapping = true;
    std::vector<engine::Color> colors;

    bool Snapping() const { return snapping; }
    // A uniformly drawn colour of the list; grey without one.
    engine::Color GetRandomColor() const;
};

}  // namespace Kestro::KSTimeline
