#pragma once
// What the application is about to open outside the game, so that the next return to it is not
// taken for the player coming back. Screens set it before opening a page; the ad service sets it
// for its shows and resets it when focus comes back. Ad networks may set it from their threads.
#include <atomic>

namespace Kestro::Ads {

enum class NativeScreenTypes : int {
    NORMAL = 0,
    LEADERBOARD = 1,
    SHOWING_ADS = 3,
    CLICKED_ADS = 4,
    RATING = 5,
    POLICY = 6,
};

// The member's name; "2" for a value without one.
const char* ToString(NativeScreenTypes type);

class NativeScreen {
public:
    // Safe from any thread.
    static NativeScreenTypes CurrentScreen() { return current_.load(std::memory_order_acquire); }
    static void SetCurrentScreen(NativeScreenTypes type) { current_.store(type, std::memory_order_release); }

private:
    static inline std::atomic<NativeScreenTypes> current_{NativeScreenTypes::NORMAL};
};

inline const char* ToString(NativeScreenTypes type) {
    switch (type) {
        case NativeScreenTypes::NORMAL: return "NORMAL";
        case NativeScreenTypes::LEADERBOARD: return "LEADERBOARD";
        case NativeScreenTypes::SHOWING_ADS: return "SHOWING_ADS";
        case NativeScreenTypes::CLICKED_ADS: return "CLICKED_ADS";
        case NativeScreenTypes::RATING: return "RATING";
        case NativeScreenTypes::POLICY: return "POLICY";
    }
    return "2";
}

}  // namespace Kestro::Ads
