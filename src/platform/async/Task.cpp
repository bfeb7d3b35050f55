/*
 * The untyped half of a task's outcome: how it ended, who waits for it, and whether its fault was
 * looked at. The observed flag keeps a fault from being logged again once it was awaited, read or
 * reported.
 */
#include "platform/async/Task.h"

#include "platform/loop/Console.h"

namespace engine::detail {

namespace {
void Report(const std::exception_ptr& error) noexcept {
    try {
        Console::LogException(error);
    } catch (...) {  // a failing sink must not take the frame loop down with it
    }
}
}  // namespace

TaskStateBase::~TaskStateBase() {
    if (status == TaskStatus::Faulted && !observed && !forgotten) Report(error);
}

void TaskStateBase::SetException(std::exception_ptr e) noexcept {
    error = std::move(e);
    try {
        // Rethrowing is how the type held by an exception_ptr is found, here to tell a
        // cancellation from a fault.
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        status = TaskStatus::Canceled;
    } catch (...) {
        status = TaskStatus::Faulted;
    }
}

std::coroutine_handle<> TaskStateBase::Finish() noexcept {
    // SetException has already set the status of a failed body, so one still pending here
    // succeeded.
    if (status == TaskStatus::Pending) status = TaskStatus::Succeeded;
    if (forgotten && status == TaskStatus::Faulted && !observed) {
        observed = true;
        Report(error);
    }
    return std::exchange(continuation, nullptr);
}

void TaskStateBase::Forget() noexcept {
    forgotten = true;
    if (status == TaskStatus::Faulted && !observed) {
        observed = true;
        Report(error);
    }
}

void TaskStateBase::Rethrow() {
    if (error) std::rethrow_exception(error);
}

void TaskStateBase::RequireFinished() const {
    if (status == TaskStatus::Pending) throw InvalidOperationException("The task has not finished yet");
}

}  // namespace engine::detail
