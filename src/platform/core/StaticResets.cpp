#include "platform/core/StaticResets.h"

#include <algorithm>

namespace engine {
namespace {

struct Entry {
    const char* name;
    ResetStage stage;
    StaticResets::ResetFn reset;
};

// Built on first use: modules add to it while the program's statics are being made.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void StaticResets::Add(const char* name, ResetStage stage, ResetFn reset) {
    if (reset == nullptr) return;
    auto& entries = Entries();
    // Kept in stage order as they come, so a reset never has to sort.
    auto at = std::upper_bound(entries.begin(), entries.end(), stage,
                               [](ResetStage s, const Entry& e) { return s < e.stage; });
    entries.insert(at, Entry{name, stage, reset});
}

void StaticResets::ResetThrough(ResetStage last) {
    // A copy: a reset that touches a module for the first time may add that module's own.
    const std::vector<Entry> entries = Entries();
    for (const Entry& entry : entries) {
        if (entry.stage > last) break;
        entry.reset();
    }
}

std::vector<std::string> StaticResets::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Entries()) names.emplace_back(entry.name);
    return names;
}

}  // namespace engine
