#include "framework/extensions/TweenExtensions.h"

#include "platform/async/Awaitables.h"

namespace Kestro::Extensions {

engine::Task<> TweenExtensions::ToTask(const engine::Tween& tween, engine::CancellationToken cancellationToken) {
    // The task starts at once, so the handle is copied before the caller's reference can go. The
    // wait is built in its own statement: temporaries inside a co_await expression are not safe
    // with this compiler.
    engine::Tween watched = tween;
    auto wait = engine::WaitUntil([watched] { return !watched.IsActive(); }, engine::LoopTiming::Frame,
                                  std::move(cancellationToken));
    co_await wait;
}

void TweenExtensions::Forget(const engine::Tween& tween, engine::CancellationToken cancellationToken) {
    ToTask(tween, std::move(cancellationToken)).Forget();
}

}  // namespace Kestro::Extensions
