#pragma once
// A history of undoable changes. A step is everything recorded within one frame; undo reverts the
// newest step, newest record first.
#include <any>
#include <functional>
#include <list>
#include <memory>

#include "platform/core/Delegate.h"

namespace Tessara::Utilities {

// Main thread only; target and state are kept by value until their step runs or goes.
class UndoService {
public:
    template <class T, class TState>
    using UndoAction = engine::Delegate<void(T, TState)>;

    UndoService() = default;
    ~UndoService() { Dispose(); }
    UndoService(const UndoService&) = delete;
    UndoService& operator=(const UndoService&) = delete;

    // Records, for the current frame, the target, a copy of the state to restore and the action that restores it.
    template <class T, class TState>
    void Record(T target, TState tracking, UndoAction<T, TState> onRewound) {
        auto entry = std::make_shared<Entry>();
        entry->frame = CurrentFrame();
        entry->target = std::move(target);
        entry->state = std::move(tracking);
        entry->action = [onRewound](const std::any& t, const std::any& s) {
            onRewound(std::any_cast<T>(t), std::any_cast<TState>(s));
        };
        undoLinked_.push_front(std::move(entry));
    }

    // Undoes the newest step; false when the history is empty. Exactly the records of that step
    // run and leave, each after its action returns; records an action makes stay as a new step.
    bool Invoke();

    // Removes every step holding a record whose target is a T and state a TState passing comparison.
    template <class T, class TState>
    void Extrude(std::function<bool(const T&, const TState&)> comparison) {
        std::vector<int> frames;
        for (const auto& e : undoLinked_) {
            const T* t = std::any_cast<T>(&e->target);
            const TState* s = std::any_cast<TState>(&e->state);
            if (t != nullptr && s != nullptr && comparison(*t, *s)) frames.push_back(e->frame);
        }
        if (frames.empty()) return;
        RemoveFrames(frames);
    }

    // Forgets every step without running it; an undo running now stops after its current record.
    void Dispose();
    size_t Count() const { return undoLinked_.size(); }
    bool Empty() const { return undoLinked_.empty(); }

    // The frame counter records are grouped by (the engine's frame count unless replaced, for tests).
    static void SetFrameSource(std::function<int()> source);

private:
    struct Entry {
        int frame = 0;
        std::any target;
        std::any state;
        std::function<void(const std::any&, const std::any&)> action;
        bool removed = false;
    };
    static int CurrentFrame();
    void RemoveFrames(const std::vector<int>& frames);

    std::list<std::shared_ptr<Entry>> undoLinked_;
};

}  // namespace Tessara::Utilities
