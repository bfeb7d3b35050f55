#pragma once
// An engine operation that finishes over later frames (a scene load). Copies share one operation.
// Await it from a task with co_await (platform/async/Awaitables.h).
#include <memory>

#include "platform/core/Signal.h"

namespace engine {

class AsyncOperation {
public:
    // An operation that is done already.
    static AsyncOperation Done();
    AsyncOperation() : state_(std::make_shared<State>()) {}

    bool IsDone() const { return state_->done; }
    // 0 to 1; a scene load that waits for its activation stops at 0.9.
    float Progress() const { return state_->progress; }
    // A scene load held back (false) stops at 0.9 until this is set again.
    bool AllowSceneActivation() const { return state_->allowActivation; }
    void SetAllowSceneActivation(bool allow) { state_->allowActivation = allow; }
    // Raised once when the operation is done.
    Signal<>& Completed() const { return state_->completed; }

    // For the engine code that runs the operation.
    void SetProgress(float progress) { state_->progress = progress; }
    void Finish();

    friend bool operator==(const AsyncOperation& a, const AsyncOperation& b) { return a.state_ == b.state_; }

private:
    struct State {
        bool done = false;
        bool allowActivation = true;
        float progress = 0.0f;
        Signal<> completed;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
