#include "gameplay/board/BoardTypes.h"

#include "framework/core/Core.h"
#include "gameplay/board/BoardHost.h"
#include "gameplay/board/GridController.h"
#include "platform/core/Exceptions.h"

namespace Main::Scripts::Definitions {

const char* ToString(GridItemState state) {
    switch (state) {
        case GridItemState::NONE: return "NONE";
        case GridItemState::BLOCKED: return "BLOCKED";
        case GridItemState::OCCUPIED: return "OCCUPIED";
        case GridItemState::PENDING: return "PENDING";
        case GridItemState::AVAILABLE: return "AVAILABLE";
    }
    return "?";
}

}  // namespace Main::Scripts::Definitions

namespace Main::Scripts::Gameplay {

void StateChangedEvent::Remove(const Handler& handler) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        if (*it == handler) {
            handlers_.erase(std::next(it).base());
            return;
        }
    }
}

bool StateChangedEvent::Contains(const Handler& handler) const {
    for (const auto& h : handlers_)
        if (h == handler) return true;
    return false;
}

void StateChangedEvent::Invoke(bool firstTime, const GridMap& gridMap) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const auto& h : snapshot) h(firstTime, gridMap);
}

IBoardHost* BoardEvents::TryHost() { return dynamic_cast<IBoardHost*>(Core::Controller()); }

IBoardHost& BoardEvents::Host() {
    IBoardHost* host = TryHost();
    if (host == nullptr) throw engine::NullReferenceException("There is no level controller to serve the board");
    return *host;
}

void BoardEvents::SubscribeStateChanged(StateChangedEvent::Handler handler) {
    Host().StateChanged().Add(std::move(handler));
}

void BoardEvents::UnsubscribeStateChanged(const StateChangedEvent::Handler& handler) {
    if (IBoardHost* host = TryHost()) host->StateChanged().Remove(handler);
}

void BoardEvents::InvokeStateChanged(bool firstTime) {
    IBoardHost& host = Host();
    GridController* grid = host.gridController();
    if (grid == nullptr) return;
    // The grid is copied: a handler that rebuilds the board cannot pull it from under the raise.
    const GridMap gridMap = grid->gridMap();
    host.StateChanged().Invoke(firstTime, gridMap);
}

}  // namespace Main::Scripts::Gameplay
