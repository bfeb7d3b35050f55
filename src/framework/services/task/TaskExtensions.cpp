/*
 * Reaches the engine service through the container for its destroy token, and swaps a cancellation
 * source for a fresh one, ending the work tied to the old.
 */
#include "framework/services/task/TaskExtensions.h"

#include "framework/services/container/ServiceContainer.h"
#include "framework/services/engine/EngineService.h"

namespace Kestro::Services {

engine::CancellationToken IServiceTaskExtensions::GetDestroyCancellationToken(const IService*) {
    return ServiceContainer::Get<IEngineService>().GetDestroyCancellationToken();
}

}  // namespace Kestro::Services

namespace Kestro::Extensions {

std::shared_ptr<engine::CancellationTokenSource> TaskExtensions::RefreshToken(
    const std::shared_ptr<engine::CancellationTokenSource>& source) {
    try {
        // Cancel comes before Dispose, since a disposed source can no longer signal its tokens. An
        // already cancelled source is left alone.
        if (source && !source->IsCancellationRequested()) {
            source->Cancel();
            source->Dispose();
        }
    } catch (...) {  // a disposed source, or a cancellation callback that threw
    }
    return std::make_shared<engine::CancellationTokenSource>();
}

}  // namespace Kestro::Extensions
