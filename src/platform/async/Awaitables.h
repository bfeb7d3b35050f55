#pragma once
// The waits a task can await, each resumed by the task runner at its timing (the frame phase's
// head, LoopTiming::Frame, unless told), and the helpers over tasks.
//
//   co_await Delay(0.5f);                                   // half a second of scaled game time
//   co_await Delay(1.0f, DelayType::Realtime, LoopTiming::Frame, token);
//   co_await NextFrame();                                   // the next frame, whatever this one is
//   co_await WaitUntil([&] { return ready; }, LoopTiming::Frame, token);
//   auto [a, b] = co_await WhenAll(TaskA(), TaskB());
//   co_await SceneManager::LoadSceneAsync("Game");         // an AsyncOperation is awaitable
//
// Every wait takes a token; a cancelled token ends the wait with OperationCanceledException at
// its next step (at once when it is cancelled already when awaited).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/async/TaskRunner.h"
#include "platform/scene/AsyncOperation.h"

namespace engine {

// Which clock a delay runs on: scaled game time, unscaled time (capped like frames are), or
// real time (never capped, runs on through long frames and pauses).
enum class DelayType { DeltaTime, UnscaledDeltaTime, Realtime };

namespace detail {

class LoopAwaiter : public ILoopItem {
public:
    LoopAwaiter(LoopTiming timing, CancellationToken token) : timing_(timing), token_(std::move(token)) {}
    LoopAwaiter(const LoopAwaiter&) = default;

    bool await_ready() const noexcept { return token_.IsCancellationRequested(); }
    void await_suspend(std::coroutine_handle<> awaiting) {
        handle_ = awaiting;
        startFrame_ = CurrentFrame();
        OnPark();
        TaskRunner::Add(timing_, this);
    }
    void await_resume() const {
        if (error_) std::rethrow_exception(error_);
        if (aborted_ || token_.IsCancellationRequested()) throw OperationCanceledException(token_);
    }

    bool MoveNext() noexcept override {
        if (!token_.IsCancellationRequested()) {
            bool over = false;
            try {
                over = IsOver();
            } catch (...) {
                error_ = std::current_exception();
                over = true;
            }
            if (!over) return true;
        }
        std::coroutine_handle<> h = handle_;
        h.resume();  // this awaiter may be gone from here on
        return false;
    }
    void Abort() noexcept override {
        aborted_ = true;
        std::coroutine_handle<> h = handle_;
        h.resume();
    }

protected:
    virtual void OnPark() {}
    virtual bool IsOver() = 0;
    static int CurrentFrame();
    int startFrame_ = 0;

private:
    LoopTiming timing_;
    CancellationToken token_;
    std::coroutine_handle<> handle_;
    std::exception_ptr error_;
    bool aborted_ = false;
};

class DelayAwaiter final : public LoopAwaiter {
public:
    DelayAwaiter(std::int64_t nanos, DelayType type, LoopTiming timing, CancellationToken token)
        : LoopAwaiter(timing, std::move(token)), nanos_(nanos), type_(type) {}

private:
    void OnPark() override { start_ = Clock(); }
    bool IsOver() override { return CurrentFrame() > startFrame_ && Clock() - start_ >= nanos_; }
    std::int64_t Clock() const;
    std::int64_t nanos_;
    std::int64_t start_ = 0;
    DelayType type_;
};

class FrameAwaiter final : public LoopAwaiter {
public:
    // frames = 0: the next run of the timing, even in this frame.
    FrameAwaiter(int frames, LoopTiming timing, CancellationToken token)
        : LoopAwaiter(timing, std::move(token)), frames_(frames) {}

private:
    bool IsOver() override { return frames_ <= 0 || CurrentFrame() >= startFrame_ + frames_; }
    int frames_;
};

class ConditionAwaiter final : public LoopAwaiter {
public:
    ConditionAwaiter(std::function<bool()> condition, bool until, LoopTiming timing, CancellationToken token)
        : LoopAwaiter(timing, std::move(token)), condition_(std::move(condition)), until_(until) {}
    // A condition that holds already does not wait.
    bool await_ready() {
        if (LoopAwaiter::await_ready()) return true;
        return IsOver();
    }

private:
    bool IsOver() override { return condition_() == until_; }
    std::function<bool()> condition_;
    bool until_;
};

}  // namespace detail

detail::DelayAwaiter Delay(float seconds, DelayType type = DelayType::DeltaTime, LoopTiming timing = LoopTiming::Frame,
                           CancellationToken token = {});
// Frames counted by the frame counter: DelayFrame(1) ends in the next frame.
detail::FrameAwaiter DelayFrame(int frames, LoopTiming timing = LoopTiming::Frame, CancellationToken token = {});
detail::FrameAwaiter NextFrame(LoopTiming timing = LoopTiming::Frame, CancellationToken token = {});
// The next run of the timing, which may come later in this same frame.
detail::FrameAwaiter Yield(LoopTiming timing = LoopTiming::Frame, CancellationToken token = {});
detail::ConditionAwaiter WaitUntil(std::function<bool()> condition, LoopTiming timing = LoopTiming::Frame,
                                   CancellationToken token = {});
detail::ConditionAwaiter WaitWhile(std::function<bool()> condition, LoopTiming timing = LoopTiming::Frame,
                                   CancellationToken token = {});

// Waits for an asynchronous operation (a scene load) to be done.
Task<> ToTask(AsyncOperation operation, CancellationToken token = {}, LoopTiming timing = LoopTiming::Frame);
inline detail::ConditionAwaiter operator co_await(const AsyncOperation& operation) {
    return WaitUntil([operation] { return operation.IsDone(); });
}

// Any awaitable as a task of its own, for WhenAll or Forget.
template <class Awaitable>
Task<> ToTask(Awaitable awaitable) {
    co_await awaitable;
}

// Ends when every task has ended. The first fault in list order is rethrown; else, when one was
// cancelled, the whole is cancelled; else the values, in list order.
Task<> WhenAll(std::vector<Task<>> tasks);

template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<Task<>> all;
    all.reserve(tasks.size());
    for (const auto& task : tasks) all.push_back(ToTask(task));
    co_await WhenAll(std::move(all));
    std::vector<T> values;
    values.reserve(tasks.size());
    for (const auto& task : tasks) values.push_back(task.Result());
    co_return values;
}

template <class... T>
requires(sizeof...(T) > 0 && (!std::is_void_v<T> && ...)) Task<std::tuple<T...>> WhenAll(Task<T>... tasks) {
    std::vector<Task<>> all;
    (all.push_back(ToTask(tasks)), ...);
    co_await WhenAll(std::move(all));
    co_return std::tuple<T...>(tasks.Result()...);
}

template <class... T>
requires(sizeof...(T) > 1 && (std::is_void_v<T> && ...)) Task<> WhenAll(Task<T>... tasks) {
    std::vector<Task<>> all;
    (all.push_back(std::move(tasks)), ...);
    co_await WhenAll(std::move(all));
}

}  // namespace engine
