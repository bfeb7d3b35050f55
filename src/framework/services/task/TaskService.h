#pragma once
// Pending promises resolved once their condition holds, checked every frame.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/services/container/IService.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

class ITaskService : public virtual IService {};

class IPromise {
public:
    virtual ~IPromise() = default;
    virtual void Resolve() = 0;
};

struct TaskPromise {
    std::unique_ptr<ILinkHandler> handle;
    std::function<bool()> condition;
    std::shared_ptr<IPromise> promise;
};

class TaskService final : public ITaskService, public IServiceLoad {
public:
    void Load() override;
    // Safe from any thread; the promise is resolved on the main thread in the first tick whose check
    // finds its owner active and its condition true. A task without an owner link is refused, one
    // without a condition or promise kept; each is logged. An owner destroyed drops its task unresolved.
    void Add(std::unique_ptr<ILinkHandler> handle, std::function<bool()> condition, std::shared_ptr<IPromise> promise);
    size_t PendingCount();

private:
    void Tick(TimeHandler::TimeUpdateEvent e);

    std::mutex actionsLock_;
    std::vector<TaskPromise> actions;
    std::vector<TaskPromise> actionsRunner;
};

}  // namespace Kestro::Services
