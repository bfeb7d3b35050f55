/*
 * Keeps a list of waiting items for each timing and polls it from steps placed in the frame loop.
 * The installed steps call Run with their own timing; it asks the items in turn and drops those
 * that are over. Add, Run, Reset and the counts share the same static queues, which take no lock.
 */
#include "platform/async/TaskRunner.h"

#include <array>
#include <vector>

#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"

namespace engine {

namespace {
// A run walks items, while adding takes what arrives as long as running is set. The pointers are
// not owned: nothing here deletes an item.
struct Queue {
    std::vector<ILoopItem*> items;
    std::vector<ILoopItem*> adding;
    bool running = false;
};
std::array<Queue, LoopTimingCount>& Queues() {
    static std::array<Queue, LoopTimingCount> queues;
    return queues;
}

template <LoopTiming T>
LoopStep RunnerStep() {
    return LoopStep::Of<TaskLoopStep<T>>([] { TaskRunner::Run(T); });
}

template <class Phase, LoopTiming Head, LoopTiming Tail>
void InstallInto(LoopStep& root) {
    LoopStep* phase = PlayerLoop::FindPhase<Phase>(root);
    // The head step alone stands for the pair, so installing twice adds nothing.
    if (phase == nullptr || PlayerLoop::IndexOf<TaskLoopStep<Head>>(*phase) >= 0) return;
    PlayerLoop::InsertAt(*phase, 0, RunnerStep<Head>());
    // The size is read after the head went in: a phase that had 3 steps has 4 by now, and index 4
    // puts the tail behind them all.
    PlayerLoop::InsertAt(*phase, static_cast<int>(phase->subSteps.size()), RunnerStep<Tail>());
}
}  // namespace

void TaskRunner::Install(LoopStep& root) {
    InstallInto<Loop::StartOfFrame, LoopTiming::StartOfFrame, LoopTiming::LastStartOfFrame>(root);
    InstallInto<Loop::EarlyFrame, LoopTiming::EarlyFrame, LoopTiming::LastEarlyFrame>(root);
    InstallInto<Loop::FixedFrame, LoopTiming::FixedFrame, LoopTiming::LastFixedFrame>(root);
    InstallInto<Loop::BeforeFrame, LoopTiming::BeforeFrame, LoopTiming::LastBeforeFrame>(root);
    InstallInto<Loop::Frame, LoopTiming::Frame, LoopTiming::LastFrame>(root);
    InstallInto<Loop::LateFrame, LoopTiming::LateFrame, LoopTiming::LastLateFrame>(root);
    InstallInto<Loop::EndOfFrame, LoopTiming::EndOfFrame, LoopTiming::LastEndOfFrame>(root);
}

void TaskRunner::InstallIntoCurrentLoop() {
    LoopStep loop = PlayerLoop::Current();
    Install(loop);
    PlayerLoop::SetCurrent(std::move(loop));
}

bool TaskRunner::IsInstalledIn(const LoopStep& root) {
    for (const auto& phase : root.subSteps)
        if (PlayerLoop::IndexOf<TaskLoopStep<LoopTiming::Frame>>(phase) >= 0) return true;
    return false;
}

void TaskRunner::Add(LoopTiming timing, ILoopItem* item) {
    Queue& q = Queues()[static_cast<size_t>(timing)];
    (q.running ? q.adding : q.items).push_back(item);
}

void TaskRunner::Run(LoopTiming timing) {
    Queue& q = Queues()[static_cast<size_t>(timing)];
    if (q.running) return;  // a wait cannot run its own timing again from inside it
    q.running = true;
    size_t kept = 0;
    for (size_t i = 0; i < q.items.size(); ++i) {
        ILoopItem* item = q.items[i];
        // kept never passes i, so the write lands only on slots already asked. If B of A, B, C is
        // over, C moves to slot 1 and kept ends at 2; a D waiting in adding then gives A, C, D.
        if (item->MoveNext()) q.items[kept++] = item;
    }
    q.items.resize(kept);
    q.items.insert(q.items.end(), q.adding.begin(), q.adding.end());
    q.adding.clear();
    q.running = false;
}

size_t TaskRunner::PendingCount() {
    size_t n = 0;
    for (const auto& q : Queues()) n += q.items.size() + q.adding.size();
    return n;
}

size_t TaskRunner::PendingCount(LoopTiming timing) {
    const Queue& q = Queues()[static_cast<size_t>(timing)];
    return q.items.size() + q.adding.size();
}

void TaskRunner::Reset() {
    // A task that catches the cancellation and waits again is ended again; one that keeps doing
    // so is left parked after a few rounds rather than looping here for ever.
    for (int round = 0; round < 8; ++round) {
        // The queues are copied out and emptied before the first Abort, because a task being ended
        // may call Add. Its new wait then stays queued for the next round.
        std::vector<ILoopItem*> all;
        for (auto& q : Queues()) {
            all.insert(all.end(), q.items.begin(), q.items.end());
            all.insert(all.end(), q.adding.begin(), q.adding.end());
            q.items.clear();
            q.adding.clear();
        }
        if (all.empty()) return;
        for (ILoopItem* item : all) item->Abort();
    }
    if (PendingCount() > 0) Console::LogWarning("Tasks kept waiting after the task runner was emptied");
}

namespace {
const StaticReset TaskRunnerReset("TaskRunner", ResetStage::Tasks, &TaskRunner::Reset);
}  // namespace

}  // namespace engine
