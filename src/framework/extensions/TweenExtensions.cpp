#include "framework/extensions/TweenExtensions.h"

#include "platform/async/Awaitables.h"

namespace Kestro::Extensions {

engine::Task<> TweenExtensions::ToTask(engine::Tween tween, engine::CancellationToken cancellationToken) {
    co_await engine::WaitUntil([tween] { return !tween.IsActive(); }, engine::LoopTiming::Frame, cancellationToken);
}

void TweenExtensions::Forget(engine::Tween tween, engine::CancellationToken cancellationToken) {
    ToTask(std::move(tween), std::move(cancellationToken)).Forget();
}

}  // namespace Kestro::Extensions
