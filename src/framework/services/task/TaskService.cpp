#include "framework/services/task/TaskService.h"

#include <exception>

#include "framework/logging/Log.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/loop/Console.h"

namespace Kestro::Services {

void TaskService::Load() {
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimeUpdateEvent>(
        this, EventAction<TimeHandler::TimeUpdateEvent>::Bind<&TaskService::Tick>(this));
}

void TaskService::Add(std::unique_ptr<ILinkHandler> handle, std::function<bool()> condition,
                      std::shared_ptr<IPromise> promise) {
    // The console, not the bus: Add may run on any thread. Without an owner link the check would
    // have nothing to ask, so such a task is refused.
    if (!handle) {
        engine::Console::LogError("TaskService.Add: no owner link given; the task is refused");
        return;
    }
    if (!condition) engine::Console::LogError("TaskService.Add: no condition given; the task never comes due");
    if (!promise) engine::Console::LogError("TaskService.Add: no promise given; nothing is resolved when it comes due");
    std::lock_guard lock(actionsLock_);
    actions.push_back({std::move(handle), std::move(condition), std::move(promise)});
}

size_t TaskService::PendingCount() {
    std::lock_guard lock(actionsLock_);
    return actions.size();
}

void TaskService::Tick(TimeHandler::TimeUpdateEvent) {
    std::vector<std::exception_ptr> conditionErrors;
    {
        std::lock_guard lock(actionsLock_);
        for (size_t i = actions.size(); i-- > 0;) {
            TaskPromise& entry = actions[i];
            if (entry.handle->IsDestroyed()) {
                actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (!entry.handle->IsActive()) continue;
            bool due = false;
            try {
                due = entry.condition && entry.condition();
            } catch (...) {
                // Logged once the lock is let go: a log line runs bus handlers.
                conditionErrors.push_back(std::current_exception());
            }
            if (due) {
                actionsRunner.push_back(std::move(entry));
                actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (auto& error : conditionErrors) Log::Exception("Uncaught task exception", error);
    // Appended newest first, so walking back resolves them oldest first.
    for (size_t i = actionsRunner.size(); i-- > 0;) {
        try {
            if (actionsRunner[i].promise) actionsRunner[i].promise->Resolve();
        } catch (...) {
            Log::Exception("Uncaught task exception", std::current_exception());
        }
    }
    actionsRunner.clear();
}

}  // namespace Kestro::Services
