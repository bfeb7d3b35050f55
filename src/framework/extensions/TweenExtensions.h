#pragma once
// A tween as an awaitable task.
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/tween/Tween.h"

namespace Kestro::Extensions {

struct TweenExtensions {
    // Ends when the tween has finished or was stopped; looked at once a frame where the scripts'
    // Update runs. A cancelled token ends the wait and leaves the tween running.
    static engine::Task<> ToTask(const engine::Tween& tween, engine::CancellationToken cancellationToken = {});
    // ToTask, not awaited.
    static void Forget(const engine::Tween& tween, engine::CancellationToken cancellationToken = {});
};

}  // namespace Kestro::Extensions
