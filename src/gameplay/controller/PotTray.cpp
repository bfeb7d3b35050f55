/*
 * Keeps pots of one colour next to each other in slot order, with a queue of triples beside the
 * slots. A queued triple goes on filling its slots until TakeMerge, and Unqueued leaves it out so
 * that no pot is merged twice. Place and Unqueued read colours through the handles, so Sweep comes
 * first.
 */
#include "gameplay/controller/PotTray.h"

#include <algorithm>

namespace Main::Scripts::Gameplay {

void PotTray::Sweep() {
    std::erase_if(pots_, [](const PotRef& pot) { return !pot; });
}

std::optional<size_t> PotTray::Place(const PotRef& pot) {
    std::optional<size_t> last;
    for (size_t i = 0; i < pots_.size(); ++i)
        if (pots_[i]->colorID() == pot->colorID()) last = i;
    if (!last) {
        pots_.push_back(pot);
        return std::nullopt;
    }
    // With colours 4, 4, 9 a new 4 finds last = 1 and goes in at slot 2; the 9 moves to slot 3.
    const size_t at = *last + 1;
    pots_.insert(pots_.begin() + static_cast<std::ptrdiff_t>(at), pot);
    return at;
}

std::vector<PotTray::PotRef> PotTray::Unqueued(int colorId) const {
    std::vector<PotRef> same;
    for (const PotRef& member : pots_)
        if (member->colorID() == colorId && !IsInQueue(member.Get())) same.push_back(member);
    return same;
}

std::vector<PotTray::PotRef> PotTray::TakeMerge() {
    if (merges_.empty()) return {};
    std::vector<PotRef> triple = std::move(merges_.front());
    merges_.pop_front();
    for (const PotRef& pot : triple) std::erase(pots_, pot);
    return triple;
}

bool PotTray::IsInQueue(const ItemCollected* pot) const {
    for (const auto& triple : merges_)
        for (const PotRef& member : triple)
            if (member.Get() == pot) return true;
    return false;
}

void PotTray::Remove(const PotRef& pot) { std::erase(pots_, pot); }

void PotTray::Clear() {
    merges_.clear();
    pots_.clear();
}

}  // namespace Main::Scripts::Gameplay
