/*
 * Holds the application's state in one struct and passes its changes on, first to the active
 * behaviours and then to signals or the ad SDK. Quitting takes two steps: Quit only marks a
 * request, and ProcessQuitRequest later asks the handlers, tells the behaviours and raises the
 * signal. Two flags, answering and hasQuit, keep further requests out while the handlers are being
 * asked and after the quit is done.
 */
#include "platform/loop/Application.h"

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/StaticResets.h"
#include "platform/loop/Console.h"
#include "platform/sdk/AppStateNotifier.h"

namespace engine {

namespace {
struct AppState {
    bool development = false;
    bool focus = true;
    bool paused = false;
    bool quitRequested = false;
    bool answering = false;
    bool hasQuit = false;
    std::vector<Delegate<bool()>> wantsToQuit;
    Signal<bool> focusChanged;
    Signal<> lowMemory;
    Signal<> quitting;
    std::vector<std::string> openedUrls;
};
AppState& App() {
    static AppState state;
    return state;
}

// Walks by index over the behaviours that exist now; ones made during the walk wait for the next one.
template <class F>
void ForEachActiveBehaviour(F&& call) {
    const auto& all = Behaviour::All();
    const size_t count = all.size();
    // Both bounds matter: count leaves out behaviours added by a call, and all.size() stops the
    // walk if the list shrinks. An index also survives a reallocation that would break an
    // iterator.
    for (size_t i = 0; i < count && i < all.size(); ++i) {
        Behaviour* b = all[i];
        if (b != nullptr && b->HasAwoken() && b->IsActiveAndEnabled()) call(*b);
    }
}
}  // namespace

bool Application::IsDevelopment() { return App().development; }
void Application::SetDevelopment(bool development) { App().development = development; }

bool Application::HasFocus() { return App().focus; }
void Application::SetFocus(bool hasFocus) {
    if (App().focus == hasFocus) return;
    // Stored before anyone is told, so a callback that reads HasFocus sees the new value and one
    // that reports the same focus again returns at once.
    App().focus = hasFocus;
    ForEachActiveBehaviour([hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
    App().focusChanged.Invoke(hasFocus);
}

bool Application::IsPaused() { return App().paused; }
void Application::SetPaused(bool paused) {
    if (App().paused == paused) return;
    App().paused = paused;
    ForEachActiveBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
    // The ad SDK watches the process too and tells its own listeners.
    sdk::AppStateNotifier::Notify(paused ? sdk::AppState::Background : sdk::AppState::Foreground);
}

Signal<bool>& Application::FocusChanged() { return App().focusChanged; }

void Application::NotifyLowMemory() { App().lowMemory.Invoke(); }
Signal<>& Application::LowMemory() { return App().lowMemory; }

void Application::Quit() {
    AppState& a = App();
    // A handler that calls Quit while being asked adds no second request. After a refusal
    // answering is false again, so a later Quit starts a new round.
    if (a.hasQuit || a.answering) return;
    a.quitRequested = true;
}

bool Application::IsQuitRequested() { return App().quitRequested; }

void Application::ProcessQuitRequest() {
    AppState& a = App();
    if (!a.quitRequested || a.hasQuit || a.answering) return;
    // Cleared before the handlers run, so a refusal leaves nothing pending and the next frame does
    // not ask again.
    a.quitRequested = false;
    a.answering = true;
    bool goOn = true;
    // Iterating the copy keeps the loop valid when handlers are added or removed; such a change
    // takes effect at the next request.
    auto handlers = a.wantsToQuit;  // a handler may remove itself
    for (const auto& handler : handlers) {
        if (!handler()) {
            goOn = false;
            break;
        }
    }
    a.answering = false;
    // A refusal ends here, before any behaviour hears OnApplicationQuit. With no handlers at all
    // goOn stays true and the quit proceeds.
    if (!goOn) return;
    ForEachActiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
    a.quitting.Invoke();
    // Set last, so HasQuit is still false while the behaviours and the quitting listeners run.
    a.hasQuit = true;
}

void Application::AddWantsToQuit(Delegate<bool()> handler) {
    // Empty delegates are dropped here because ProcessQuitRequest calls each entry without testing
    // it.
    if (handler) App().wantsToQuit.push_back(std::move(handler));
}

void Application::RemoveWantsToQuit(const Delegate<bool()>& handler) {
    auto& list = App().wantsToQuit;
    // Searches from the back and removes one match: with A, B, A in the list, removing A leaves A,
    // B. The test happens before the decrement, so the unsigned index does not wrap inside the
    // loop and an empty list is skipped.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == handler) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

Signal<>& Application::Quitting() { return App().quitting; }
bool Application::HasQuit() { return App().hasQuit; }

void Application::OpenURL(const std::string& url) {
    // No browser here: the page is recorded and named in the log.
    App().openedUrls.push_back(url);
    Console::Log("Opened page " + url, false);
}
const std::vector<std::string>& Application::OpenedUrls() { return App().openedUrls; }

void Application::Reset() {
    // The development flag is carried over the reset because it has its own registration at the
    // process stage; a run-stage reset leaves it as it was.
    bool development = App().development;
    App() = AppState{};
    App().development = development;
}

namespace {
const StaticReset ApplicationReset("Application", ResetStage::Run, &Application::Reset);
const StaticReset ApplicationDevelopmentReset("Application development", ResetStage::Process,
                                              [] { Application::SetDevelopment(false); });
}  // namespace

}  // namespace engine
