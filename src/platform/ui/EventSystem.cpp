/*
 * Keeps the enabled event systems in the order they were enabled, so that the latest is current
 * and disabling it hands the role back to the one before. References that have gone null are
 * dropped on the way.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}
}  // namespace

EventSystem* EventSystem::Current() {
    auto& all = Systems();
    all.erase(std::remove_if(all.begin(), all.end(), [](const Ref<EventSystem>& s) { return !s; }), all.end());
    return all.empty() ? nullptr : all.back().Get();
}

void EventSystem::OnEnable() { Systems().emplace_back(this); }

void EventSystem::OnDisable() {
    auto& all = Systems();
    all.erase(
        std::remove_if(all.begin(), all.end(), [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; }),
        all.end());
}

}  // namespace engine
