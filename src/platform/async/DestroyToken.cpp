/*
 * Ties a cancellation source to an object's lifeline through a death watch, created at the first
 * request and found again by later ones.
 */
#include "platform/async/DestroyToken.h"

#include "platform/core/Object.h"

namespace engine {

namespace {
struct DestroyWatch final : detail::DeathWatch {
    CancellationTokenSource source;
    void OnDeath() noexcept override { source.Cancel(); }
};
}  // namespace

CancellationToken GetCancellationTokenOnDestroy(const Object* object) {
    // A cancelled token ends a wait at once, where a new watch would wait for a death already
    // past.
    if (object == nullptr || object->IsDestroyed()) return CancellationToken::Cancelled();
    auto& watch = object->Lifeline()->watch;
    auto* mine = dynamic_cast<DestroyWatch*>(watch.get());
    if (mine == nullptr) {
        auto created = std::make_shared<DestroyWatch>();
        mine = created.get();
        watch = std::move(created);
    }
    return mine->source.Token();
}

}  // namespace engine
