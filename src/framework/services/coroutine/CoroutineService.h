#pragma once
// Enumerator routines advanced once per frame while their owner is active.
#include <memory>
#include <mutex>
#include <vector>

#include "framework/services/container/IService.h"
#include "framework/services/coroutine/YieldInstruction.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

class ICoroutineService : public virtual IService {};

struct CoroutineHandlePair {
    std::unique_ptr<ILinkHandler> handle;
    std::shared_ptr<engine::IEnumerator> coroutine;
};

class CoroutineService final : public ICoroutineService, public IServiceLoad {
public:
    void Load() override;
    // Safe from any thread; first advanced in the next tick, newest first, while its owner is active.
    // A missing owner link or routine is logged and nothing is added. A routine that throws is logged
    // and advanced again next tick.
    void Add(std::unique_ptr<ILinkHandler> handle, std::shared_ptr<engine::IEnumerator> routine);
    // Routines not yet finished.
    size_t PendingCount();

    // One step of a routine: true once it has finished.
    static bool Advance(engine::IEnumerator& routine);

private:
    void Tick(TimeHandler::TimeUpdateEvent e);

    std::mutex coroutinesLock_;
    std::vector<CoroutineHandlePair> coroutines;
    std::vector<CoroutineHandlePair> coroutinesRunner;
};

}  // namespace Kestro::Services
