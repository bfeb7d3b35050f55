#pragma once
// Cancellation helpers for services: the engine bridge's destroy token, and the renewal of a
// cancellation source before each new piece of cancellable work.
#include <memory>

#include "framework/services/container/IService.h"
#include "platform/async/Cancellation.h"

namespace Kestro::Services {

struct IServiceTaskExtensions {
    // The engine bridge's destroy token, cancelled when its object is destroyed at shutdown. The
    // service only makes the call read well from any service; it is not used.
    static engine::CancellationToken GetDestroyCancellationToken(const IService* service = nullptr);
};

}  // namespace Kestro::Services

namespace Kestro::Extensions {

struct TaskExtensions {
    // A new source to store in place of the old one. The old one, when given and not cancelled
    // yet, is cancelled and disposed; anything that raises (a disposed source) is swallowed.
    static std::shared_ptr<engine::CancellationTokenSource> RefreshToken(
        const std::shared_ptr<engine::CancellationTokenSource>& source);
};

}  // namespace Kestro::Extensions
