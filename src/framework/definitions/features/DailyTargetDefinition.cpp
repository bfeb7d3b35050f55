/*
 * Works out which daily missions can be drawn and how few a day can end with. DrawableGroups
 * filters the entries by level and gathers them by key; FewestMissionsDrawn takes one key from
 * each group and uses ExcludedKeys to follow what each draw rules out. Nothing is cached, so every
 * call works from the current entries.
 */
#include "framework/definitions/features/DailyTargetDefinition.h"

#include <algorithm>
#include <functional>
#include <set>

namespace Kestro::DailyTarget {

std::vector<MissionKeys> ExcludedKeys(MissionKeys drawn) {
    using K = MissionKeys;
    // The exclusions are mutual: if one key lists another, that other lists it too. A new pair
    // must be added to both cases, or the result would depend on which key is drawn first.
    switch (drawn) {
        case K::USE_ANY_BOOSTER: return {drawn, K::USE_BOOSTER};
        case K::USE_BOOSTER: return {drawn, K::USE_ANY_BOOSTER, K::SPEND_COINS, K::WATCH_VIDEO};
        case K::SPEND_COINS: return {drawn, K::USE_BOOSTER, K::WATCH_VIDEO};
        case K::WATCH_VIDEO: return {drawn, K::SPEND_COINS, K::USE_BOOSTER};
        case K::COLLECT_ANY_NUTS: return {drawn, K::COLLECT_NUTS};
        case K::COLLECT_NUTS: return {drawn, K::COLLECT_ANY_NUTS};
        // A result of size one marks a key without conflicts, which FewestMissionsDrawn relies on.
        default: return {drawn};
    }
}

namespace Definition {

std::vector<std::vector<const DailyTargetDefinition::Datum*>> DailyTargetDefinition::DrawableGroups(int level) const {
    std::vector<std::vector<const Datum*>> groups;
    for (const Datum& entry : entries) {
        // At level 19 an entry worth 11 trophies is skipped and one worth 10 stays; from level 20
        // on both stay.
        if (level < LOW_LEVEL_LIMIT && entry.targets.trophy > LOW_LEVEL_MAX_TROPHY) continue;
        // A group is created with its first entry and so is never empty, which makes front()
        // valid. The groups hold pointers into entries, so they must not outlive a change to that
        // list.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&entry](const auto& g) { return g.front()->missionKey == entry.missionKey; });
        if (group == groups.end())
            groups.push_back({&entry});
        else
            group->push_back(&entry);
    }
    for (auto& group : groups)
        std::stable_sort(group.begin(), group.end(),
                         [](const Datum* a, const Datum* b) { return a->priority < b->priority; });
    return groups;
}

int DailyTargetDefinition::FewestMissionsDrawn(int level, int wanted) const {
    std::vector<MissionKeys> keys;
    int plain = 0;
    for (const auto& group : DrawableGroups(level)) {
        keys.push_back(group.front()->missionKey);
        if (ExcludedKeys(keys.back()).size() == 1) ++plain;
    }
    // A key that rules out only itself stays drawable whatever else is drawn, so enough of them
    // fill every day; otherwise only a handful of keys remain to try in every order.
    if (plain >= wanted) return wanted;
    // A std::function lets the lambda call itself by name. Each call gets its own set of excluded
    // keys, so one branch does not affect the next. With only USE_ANY_BOOSTER, USE_BOOSTER and
    // SPEND_COINS and two wanted, starting with USE_BOOSTER ends at 1 while the other starts reach
    // 2, so the answer is 1.
    std::function<int(const std::set<MissionKeys>&, int)> fewest = [&](const std::set<MissionKeys>& excluded,
                                                                       int drawn) {
        if (drawn >= wanted) return drawn;
        int least = -1;
        for (MissionKeys key : keys) {
            if (excluded.count(key) != 0) continue;
            std::set<MissionKeys> next = excluded;
            for (MissionKeys out : ExcludedKeys(key)) next.insert(out);
            int reached = fewest(next, drawn + 1);
            if (least < 0 || reached < least) least = reached;
        }
        // A least still at -1 means every key was excluded, so the draw stops at the number
        // already drawn.
        return least < 0 ? drawn : least;
    };
    return fewest({}, 0);
}

}  // namespace Definition
}  // namespace Kestro::DailyTarget
