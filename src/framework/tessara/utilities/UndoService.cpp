/*
 * Keeps records newest first and undoes those that share the front record's frame number. Invoke
 * works on its own list of shared entries, so an action may remove records or clear the history
 * while it runs. The removed flag tells Invoke which entries have gone meanwhile.
 */
#include "framework/tessara/utilities/UndoService.h"

#include <algorithm>
#include <vector>

#include "platform/loop/FrameStamp.h"

namespace Tessara::Utilities {

namespace {
std::function<int()>& FrameSource() {
    static std::function<int()> source;
    return source;
}
}  // namespace

void UndoService::SetFrameSource(std::function<int()> source) { FrameSource() = std::move(source); }

int UndoService::CurrentFrame() {
    auto& source = FrameSource();
    // Setting an empty source brings the engine's frame count back.
    return source ? source() : engine::FrameStamp::FrameCount();
}

bool UndoService::Invoke() {
    if (undoLinked_.empty()) return false;
    // The step is fixed before anything runs, so an action that records cannot extend it.
    const int frame = undoLinked_.front()->frame;
    std::vector<std::shared_ptr<Entry>> step;
    for (const auto& e : undoLinked_) {
        // The newest records are in front: with frames 7, 7, 5 the step is the first two.
        if (e->frame != frame) break;
        step.push_back(e);
    }
    for (const auto& e : step) {
        if (e->removed) continue;  // an earlier action extruded it
        e->action(e->target, e->state);
        // The action may have extruded its own record or disposed the history, and then the entry
        // has already left the list.
        if (e->removed) continue;
        e->removed = true;
        undoLinked_.remove(e);
    }
    return true;
}

void UndoService::RemoveFrames(const std::vector<int>& frames) {
    for (auto it = undoLinked_.begin(); it != undoLinked_.end();) {
        if (std::find(frames.begin(), frames.end(), (*it)->frame) != frames.end()) {
            (*it)->removed = true;
            it = undoLinked_.erase(it);
        } else {
            ++it;
        }
    }
}

void UndoService::Dispose() {
    for (auto& e : undoLinked_) e->removed = true;
    undoLinked_.clear();
}

}  // namespace Tessara::Utilities
