/*
 * Steps enumerator routines once per TimeUpdateEvent while their owners live. Add queues a routine
 * in coroutines under the lock. Tick moves the queue to coroutinesRunner, steps the entries with
 * an active owner through Advance with the lock released, then puts the unfinished ones back. Load
 * has to run first, since its subscription is what calls Tick.
 */
#include "framework/services/coroutine/CoroutineService.h"

#include <exception>

#include "framework/logging/Log.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/loop/Console.h"

namespace Kestro::Services {

void CoroutineService::Load() {
    // A second Load would subscribe Tick twice, and routines would take two steps a frame.
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimeUpdateEvent>(
        this, EventAction<TimeHandler::TimeUpdateEvent>::Bind<&CoroutineService::Tick>(this));
}

void CoroutineService::Add(std::unique_ptr<ILinkHandler> handle, std::shared_ptr<engine::IEnumerator> routine) {
    if (!handle || !routine) {
        // The console, not the bus: Add may run on any thread.
        engine::Console::LogError(std::string("CoroutineService.Add: no ") + (handle ? "routine" : "owner link") +
                                  " given; nothing is run");
        return;
    }
    std::lock_guard lock(coroutinesLock_);
    coroutines.push_back({std::move(handle), std::move(routine)});
}

size_t CoroutineService::PendingCount() {
    std::lock_guard lock(coroutinesLock_);
    return coroutines.size();
}

bool CoroutineService::Advance(engine::IEnumerator& routine) {
    std::shared_ptr<engine::IEnumerator> current = routine.Current();
    // Another routine's wrapper is advanced by whoever runs it; this one only waits for it.
    if (auto* wrapped = dynamic_cast<Coroutine*>(current.get())) {
        // Coroutine is itself a YieldInstruction, so this case has to come first: the branch below
        // would call MoveNext and step the wrapped routine a second time.
        if (wrapped->KeepWaiting()) return false;
    } else if (auto* instruction = dynamic_cast<YieldInstruction*>(current.get())) {
        if (instruction->MoveNext()) return false;
    }
    // Reached in the same tick that the wait ends, and at once when nothing was yielded.
    return !routine.MoveNext();
}

void CoroutineService::Tick(TimeHandler::TimeUpdateEvent) {
    {
        // Held only for the move: a routine may call Add while it runs, and Add takes this lock.
        std::lock_guard lock(coroutinesLock_);
        for (auto& entry : coroutines) coroutinesRunner.push_back(std::move(entry));
        coroutines.clear();
    }
    // Newest first.
    for (size_t i = coroutinesRunner.size(); i-- > 0;) {
        // Counting down keeps the erase simple: with three entries, removing index 1 shifts only
        // index 2, which was already visited.
        CoroutineHandlePair& entry = coroutinesRunner[i];
        if (entry.handle->IsDestroyed()) {
            coroutinesRunner.erase(coroutinesRunner.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!entry.handle->IsActive()) continue;
        bool finished = false;
        try {
            finished = Advance(*entry.coroutine);
        } catch (...) {
            // Kept: it is advanced again in the next tick.
            Log::Exception("Uncaught coroutine exception", std::current_exception());
        }
        if (finished) coroutinesRunner.erase(coroutinesRunner.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::lock_guard lock(coroutinesLock_);
    for (auto& entry : coroutinesRunner) coroutines.push_back(std::move(entry));
    coroutinesRunner.clear();
}

}  // namespace Kestro::Services
