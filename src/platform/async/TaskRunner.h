#pragma once
// The task runner: the part of the frame loop that resumes waiting tasks. Install puts one step
// of it at the head and one at the tail of every phase of a loop; each step asks the waits parked
// at its timing whether they are over, and resumes the tasks whose wait is. The runner's steps
// go with the loop they were installed in: after the default loop is restored nothing resumes.
#include <cstddef>

#include "platform/loop/PlayerLoop.h"

namespace engine {

// Where in the frame a wait is looked at: the head ("StartOfFrame") or the tail ("Last...") of a phase.
enum class LoopTiming : int {
    StartOfFrame,
    LastStartOfFrame,
    EarlyFrame,
    LastEarlyFrame,
    FixedFrame,
    LastFixedFrame,
    BeforeFrame,
    LastBeforeFrame,
    Frame,
    LastFrame,
    LateFrame,
    LastLateFrame,
    EndOfFrame,
    LastEndOfFrame,
};
inline constexpr int LoopTimingCount = 14;

// A wait parked in the runner.
class ILoopItem {
public:
    virtual ~ILoopItem() = default;
    // Asked once per run of its timing; false once the wait is over. An item that answers false
    // may have resumed its task already and be gone: the runner does not touch it again.
    virtual bool MoveNext() noexcept = 0;
    // The runner is being emptied: end the wait as cancelled.
    virtual void Abort() noexcept = 0;
};

// Marker type of the runner's step at one timing.
template <LoopTiming T>
struct TaskLoopStep {};

class TaskRunner {
public:
    // Adds the runner's steps to every phase of the loop that has none yet.
    static void Install(LoopStep& root);
    // The same on the engine's current loop.
    static void InstallIntoCurrentLoop();
    static bool IsInstalledIn(const LoopStep& root);

    // Main thread only. An item added while its timing runs is first asked in the next run.
    static void Add(LoopTiming timing, ILoopItem* item);
    static void Run(LoopTiming timing);
    static std::size_t PendingCount();
    static std::size_t PendingCount(LoopTiming timing);
    // Ends every parked wait as cancelled (tasks may park new waits while they unwind; those
    // are ended too).
    static void Reset();
};

}  // namespace engine
