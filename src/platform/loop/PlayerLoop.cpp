/*
 * Searches, edits and runs a tree of LoopStep values. Run and RunOnce call each other down the
 * tree: Run decides how often a step repeats, RunOnce calls its callback and then passes each
 * sub-step back to Run.
 */
#include "platform/loop/PlayerLoop.h"

#include <algorithm>

#include "platform/loop/Console.h"

namespace engine {

int PlayerLoop::IndexOf(const LoopStep& parent, std::type_index type) {
    for (size_t i = 0; i < parent.subSteps.size(); ++i)
        if (parent.subSteps[i].type == type) return static_cast<int>(i);
    return -1;
}

LoopStep* PlayerLoop::FindPhase(LoopStep& root, std::type_index type) {
    for (auto& phase : root.subSteps)
        if (phase.type == type) return &phase;
    return nullptr;
}

void PlayerLoop::InsertAt(LoopStep& parent, int index, LoopStep step) {
    int size = static_cast<int>(parent.subSteps.size());
    // With three sub-steps, -1 inserts at the front and 10 appends after the last.
    index = std::clamp(index, 0, size);
    parent.subSteps.insert(parent.subSteps.begin() + index, std::move(step));
}

namespace {
void RunOnce(const LoopStep& step) {
    if (step.update) {
        // One failing step must not take the rest of the frame with it.
        try {
            step.update();
        } catch (const std::exception& e) {
            Console::LogException(e);
        } catch (...) {
            Console::LogError("A frame-loop step threw a non-standard exception");
        }
    }
    // Sub-steps run even when the step's own callback threw, and each one applies its own loop
    // condition.
    for (const auto& sub : step.subSteps) PlayerLoop::Run(sub);
}
}  // namespace

void PlayerLoop::Run(const LoopStep& step) {
    if (step.loopCondition == nullptr) {
        RunOnce(step);
        return;
    }
    while (step.loopCondition()) RunOnce(step);
}

}  // namespace engine
