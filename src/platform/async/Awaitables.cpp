#include "platform/async/Awaitables.h"

#include <cmath>

#include "platform/loop/Time.h"

namespace engine {

int detail::LoopAwaiter::CurrentFrame() { return Time::FrameCount(); }

std::int64_t detail::DelayAwaiter::Clock() const {
    switch (type_) {
        case DelayType::DeltaTime: return Time::ScaledNanos();
        case DelayType::UnscaledDeltaTime: return Time::UnscaledNanos();
        case DelayType::Realtime: return Time::RealNanos();
    }
    return Time::ScaledNanos();
}

detail::DelayAwaiter Delay(float seconds, DelayType type, LoopTiming timing, CancellationToken token) {
    // Whole microseconds, as the clock's settings: 0.1f means a tenth of a second.
    auto nanos = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6)) * 1000;
    return detail::DelayAwaiter(nanos, type, timing, std::move(token));
}

detail::FrameAwaiter DelayFrame(int frames, LoopTiming timing, CancellationToken token) {
    // Even zero frames waits for the next frame; Yield is the wait that may end in this one.
    return detail::FrameAwaiter(frames < 1 ? 1 : frames, timing, std::move(token));
}

detail::FrameAwaiter NextFrame(LoopTiming timing, CancellationToken token) {
    return detail::FrameAwaiter(1, timing, std::move(token));
}

detail::FrameAwaiter Yield(LoopTiming timing, CancellationToken token) {
    return detail::FrameAwaiter(0, timing, std::move(token));
}

detail::ConditionAwaiter WaitUntil(std::function<bool()> condition, LoopTiming timing, CancellationToken token) {
    return detail::ConditionAwaiter(std::move(condition), true, timing, std::move(token));
}

detail::ConditionAwaiter WaitWhile(std::function<bool()> condition, LoopTiming timing, CancellationToken token) {
    return detail::ConditionAwaiter(std::move(condition), false, timing, std::move(token));
}

Task<> ToTask(AsyncOperation operation, CancellationToken token, LoopTiming timing) {
    // Named first: a temporary holding shared state inside a co_await expression can be destroyed
    // twice by this compiler.
    auto wait = WaitUntil([operation] { return operation.IsDone(); }, timing, std::move(token));
    co_await wait;
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr fault;
    bool cancelled = false;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (const OperationCanceledException&) {
            cancelled = true;
        } catch (...) {
            if (!fault) fault = std::current_exception();
        }
    }
    if (fault) std::rethrow_exception(fault);
    if (cancelled) throw OperationCanceledException();
}

}  // namespace engine
