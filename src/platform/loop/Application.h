#pragma once
// What the game may ask of the running application, and the notifications it gets from it.
#include "platform/core/Delegate.h"
#include "platform/core/Signal.h"

namespace engine {

class Application {
public:
    // The development environment: extra log detail, test ads. Off unless the launcher turns it on.
    static bool IsDevelopment();
    static void SetDevelopment(bool development);

    // Focus and pause, as the platform reports them. A change reaches every active and enabled
    // behaviour (OnApplicationFocus / OnApplicationPause) and then the signal; a report of the
    // state already held changes nothing.
    static bool HasFocus();
    static void SetFocus(bool hasFocus);
    static bool IsPaused();
    static void SetPaused(bool paused);
    static Signal<bool>& FocusChanged();

    // The platform is short of memory.
    static void NotifyLowMemory();
    static Signal<>& LowMemory();

    // Asks the application to quit. The request is carried out at the end of the frame (the
    // frame loop's ApplicationQuit step), never inside the code that asked, so whatever runs
    // then may tear the world down safely. The wants-to-quit handlers are asked in the order
    // they were added; the first that answers false keeps the application running and the
    // later ones are not asked. A request made while one is being answered is part of it.
    static void Quit();
    static bool IsQuitRequested();
    // Carries out a pending request now; the frame loop calls it, a launcher between frames may.
    static void ProcessQuitRequest();
    static void AddWantsToQuit(Delegate<bool()> handler);
    static void RemoveWantsToQuit(const Delegate<bool()>& handler);
    // Raised once when the quit goes ahead, after the behaviours' OnApplicationQuit.
    static Signal<>& Quitting();
    // True from the moment the quit went ahead: the launcher stops running frames.
    static bool HasQuit();

    // Back to a fresh start: focused, running, no handlers; for tests and the engine's reset.
    static void Reset();
};

}  // namespace engine
