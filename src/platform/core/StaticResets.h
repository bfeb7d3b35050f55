#pragma once
// One list of how every process-wide value (queues, caches, clocks, devices, the SDK stand-ins)
// goes back to its start, so a run or a test begins from nothing however many such values there
// are. Each module adds its own reset where the value lives:
//     const engine::StaticReset kReset("Screen", engine::ResetStage::Process, &Screen::Reset);
#include <string>
#include <vector>

namespace engine {

// The order resets run in; within a stage, the order they were added in (which must not matter).
enum class ResetStage : unsigned char {
    Tasks,    // waiting tasks end first: unwinding, they may still look at what they hold
    Queues,   // then what they may have posted on the way out
    Scenes,   // then the objects, before what they were made from
    Run,      // the rest of a run: templates, clocks, tweens, the frame loop
    Process,  // what outlives a run: devices, caches, stand-in SDKs, console sinks, set-up flags
};

class StaticResets {
public:
    using ResetFn = void (*)();
    static void Add(const char* name, ResetStage stage, ResetFn reset);
    // Every reset of the stages up to `last`, stage by stage. Engine::Reset runs up to Run.
    static void ResetThrough(ResetStage last);
    // Every stage: the clean world a test starts and ends in.
    static void ResetAll() { ResetThrough(ResetStage::Process); }
    // The names in the order the resets run, for diagnostics.
    static std::vector<std::string> Names();
};

// Adds a reset as a namespace-scope constant beside the value it resets.
struct StaticReset {
    StaticReset(const char* name, ResetStage stage, StaticResets::ResetFn reset) {
        StaticResets::Add(name, stage, reset);
    }
};

}  // namespace engine
