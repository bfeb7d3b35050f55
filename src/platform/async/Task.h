#pragma once
// Task<T>: the game's async methods. A task starts at once when it is called and runs on the main
// thread until its first wait; the frame loop's task runner resumes it when the wait is over
// (platform/async/Awaitables.h). A task that awaits another is resumed directly when that one ends.
//
//   engine::Task<int> CountAsync(engine::CancellationToken token) {
//       co_await engine::Delay(0.5f, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
//       co_return 3;
//   }
//   int n = co_await CountAsync(token);   // inside another task
//   CountAsync(token).Forget();           // nobody waits: an escaped exception is logged
//
// Ending: a value or co_return (succeeded), an exception (faulted), or an OperationCanceledException
// (cancelled: awaiting it rethrows, but it is never logged). One caller may await a pending task at
// a time; a finished task may be awaited any number of times. The frame of a task frees itself when
// its body ends; the Task object only holds the outcome, so dropping it does not stop the work.
// Lambdas that are coroutines must not capture what may die before they end: pass by value.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/async/Cancellation.h"
#include "platform/core/Exceptions.h"

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace detail {

struct TaskStateBase {
    TaskStatus status = TaskStatus::Pending;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    bool forgotten = false;
    bool observed = false;

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    // A fault that nobody awaited, read or forgot is reported when the last holder lets go.
    ~TaskStateBase();

    // Records how the body ended: a cancellation or a fault.
    void SetException(std::exception_ptr e) noexcept;
    // Marks the task done; hands back the awaiting coroutine (null when none).
    std::coroutine_handle<> Finish() noexcept;
    void Forget() noexcept;
    // Rethrows the fault or cancellation of a finished task.
    void Rethrow();
    void RequireFinished() const;
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
        // The frame goes now; the outcome lives on in the shared state.
        std::shared_ptr<TaskStateBase> state = self.promise().state;
        self.destroy();
        std::coroutine_handle<> next = state->Finish();
        if (next) return next;
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { state->SetException(std::current_exception()); }
};

template <class T>
struct TaskPromise : PromiseBase<T> {
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& value) {
        this->state->value.emplace(std::forward<U>(value));
    }
};
template <>
struct TaskPromise<void> : PromiseBase<void> {
    Task<void> get_return_object() noexcept;
    void return_void() const noexcept {}
};

template <class T, bool Move>
struct TaskAwaiter {
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const noexcept { return !state || state->status != TaskStatus::Pending; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        if (state->continuation) throw InvalidOperationException("A task can be awaited by one caller at a time");
        state->continuation = awaiting;
    }
    T await_resume() {
        if (!state) {
            if constexpr (std::is_void_v<T>)
                return;
            else
                return T{};
        }
        state->observed = true;
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            if constexpr (Move)
                return std::move(*state->value);
            else
                return *state->value;
        }
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    // An empty task counts as finished, with a default value.
    Task() = default;

    TaskStatus Status() const { return state_ ? state_->status : TaskStatus::Succeeded; }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The fault of a faulted task (null otherwise); reading it counts as looking at it.
    std::exception_ptr Exception() const {
        if (!state_ || state_->status != TaskStatus::Faulted) return nullptr;
        state_->observed = true;
        return state_->error;
    }

    // The outcome of a finished task: its value, or its fault or cancellation rethrown.
    // InvalidOperationException while it is still running.
    T Result() const {
        if (!state_) {
            if constexpr (std::is_void_v<T>)
                return;
            else
                return T{};
        }
        state_->RequireFinished();
        state_->observed = true;
        state_->Rethrow();
        if constexpr (!std::is_void_v<T>) return *state_->value;
    }

    // Nobody will await this task: a fault is logged on the engine console (at once when it has
    // faulted already); a cancellation ends it quietly.
    void Forget() {
        if (state_) state_->Forget();
    }

    detail::TaskAwaiter<T, false> operator co_await() const& noexcept { return {state_}; }
    detail::TaskAwaiter<T, true> operator co_await() && noexcept { return {state_}; }

    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    static Task FromResult(U value) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->value.emplace(std::move(value));
        state->status = TaskStatus::Succeeded;
        return Task(std::move(state));
    }
    static Task CompletedTask() { return Task(); }
    static Task FromException(std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->SetException(std::move(error));
        state->Finish();
        return Task(std::move(state));
    }
    static Task FromCanceled(const CancellationToken& token = {}) {
        return FromException(std::make_exception_ptr(OperationCanceledException(token)));
    }

private:
    friend struct detail::TaskPromise<T>;
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() noexcept { return Task<void>(this->state); }

// A task finished by hand: by a callback, a tween's end, another system. Completing it resumes
// the awaiting coroutine at once, on the completing thread: complete it on the main thread (a
// callback from elsewhere posts to MainThreadQueue first). When the last copy of the source goes
// without finishing it, the task ends as cancelled, so that nobody waits forever on a promise no
// one can keep.
template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : owner_(std::make_shared<Owner>()) {}

    Task<T> GetTask() const { return Task<T>(owner_->state); }
    bool IsCompleted() const { return owner_->state->status != TaskStatus::Pending; }

    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    bool TrySetResult(U value) {
        if (IsCompleted()) return false;
        owner_->state->value.emplace(std::move(value));
        return owner_->Complete();
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    bool TrySetResult() {
        if (IsCompleted()) return false;
        return owner_->Complete();
    }
    bool TrySetException(std::exception_ptr error) {
        if (IsCompleted()) return false;
        owner_->state->SetException(std::move(error));
        return owner_->Complete();
    }
    bool TrySetCanceled(const CancellationToken& token = {}) {
        return TrySetException(std::make_exception_ptr(OperationCanceledException(token)));
    }

private:
    struct Owner {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        bool Complete() {
            std::coroutine_handle<> next = state->Finish();
            if (next) next.resume();
            return true;
        }
        ~Owner() {
            if (state->status != TaskStatus::Pending) return;
            state->SetException(std::make_exception_ptr(OperationCanceledException()));
            std::coroutine_handle<> next = state->Finish();
            if (next) next.resume();
        }
    };
    std::shared_ptr<Owner> owner_;
};

}  // namespace engine
