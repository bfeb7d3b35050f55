#pragma once
// Stand-in for the first ad network SDK's app-state notice: the application went to the
// background or came back to the foreground. The platform raises it when the application is
// paused and resumed; a network may raise it from its own thread.
#include <cstdint>
#include <functional>

namespace engine::sdk {

enum class AppState { Background, Foreground };

class AppStateNotifier {
public:
    // Safe from any thread. The id undoes the subscription.
    static std::uint64_t Subscribe(std::function<void(AppState)> handler);
    static void Unsubscribe(std::uint64_t id);
    // Calls every handler on the calling thread.
    static void Notify(AppState state);
    static void Reset();
};

}  // namespace engine::sdk
