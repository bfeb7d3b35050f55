#pragma once
// Stand-in for the second ad network's mediation SDK, answering like a network that has ads. It
// keeps the loaded ads itself, by ad-unit id; loads succeed after the simulation's delay
// (AdNetworkSimulation) or all fail when fill is off; a shown ad is displayed in the next frame,
// pays its revenue, and is hidden after ShowSeconds. Events come on the main thread, to the one
// handler set for each.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::sdk::applovin {

inline constexpr double ShowSeconds = 1.0;

struct NetworkResponse {
    std::string mediatedNetwork;
    // The mediated network's keys: never for the log.
    std::map<std::string, std::string> credentials;
    std::string adLoadState;  // "AdLoaded", "FailedToLoad", "AdLoadNotAttempted"
    long latencyMillis = 0;
    std::string error;  // empty when it did not fail
};

struct WaterfallInfo {
    std::string name;
    std::string testName;
    long latencyMillis = 0;
    std::vector<NetworkResponse> networkResponses;
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "BANNER"
    std::string networkName;
    double revenue = 0.0;  // US dollars
    WaterfallInfo waterfallInfo;
};

struct ErrorInfo {
    std::string code;  // the error code's name
    std::string message;
    WaterfallInfo waterfallInfo;
};

struct Reward {
    int amount = 0;
    std::string label;
};

// What the simulated network answers; tests change it.
struct Behaviour {
    double revenue = 0.0025;
    std::string networkName = "SimulatedNetwork";
    WaterfallInfo waterfall{
        "Default Waterfall", "Control", 120, {{"SimulatedNetwork", {{"app_key", "secret"}}, "AdLoaded", 80, ""}}};
    // A shown rewarded video is hidden without its reward.
    bool skipReward = false;
    // A show fails to display.
    bool failDisplay = false;
    // The player taps a shown ad, and a loaded banner.
    bool clickWhileOpen = false;
};

using AdHandler = std::function<void(const std::string&, const AdInfo&)>;
using ErrorHandler = std::function<void(const std::string&, const ErrorInfo&)>;
using DisplayErrorHandler = std::function<void(const std::string&, const ErrorInfo&, const AdInfo&)>;
using RewardHandler = std::function<void(const std::string&, const Reward&, const AdInfo&)>;

struct Events {
    std::function<void()> OnSdkInitialized;
    AdHandler OnInterstitialLoaded, OnInterstitialDisplayed, OnInterstitialClicked, OnInterstitialHidden;
    ErrorHandler OnInterstitialLoadFailed;
    DisplayErrorHandler OnInterstitialDisplayFailed;
    AdHandler OnBannerLoaded, OnBannerClicked, OnBannerRevenuePaid, OnBannerExpanded, OnBannerCollapsed;
    ErrorHandler OnBannerLoadFailed;
    AdHandler OnRewardedLoaded, OnRewardedDisplayed, OnRewardedClicked, OnRewardedRevenuePaid, OnRewardedHidden;
    ErrorHandler OnRewardedLoadFailed;
    DisplayErrorHandler OnRewardedDisplayFailed;
    RewardHandler OnRewardedReceivedReward;
    // Revenue of every format.
    AdHandler OnAdRevenuePaid;
};

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

class MaxSdk {
public:
    // The handlers the SDK calls; set them before the events can come.
    static Events& Handlers();

    static void SetSdkKey(const std::string& key);
    static void SetHasUserConsent(bool consent);
    static void SetDoNotSell(bool doNotSell);
    static bool HasUserConsent();
    static bool DoNotSell();
    // OnSdkInitialized comes in a later frame.
    static void InitializeSdk();

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId);

    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId);

    // A banner at the bottom centre; it loads at once.
    static void CreateBanner(const std::string& adUnitId, const std::map<std::string, std::string>& extraParameters,
                             Colour background);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static bool IsBannerVisible(const std::string& adUnitId);

    static void SetBehaviour(Behaviour behaviour);
    static Behaviour CurrentBehaviour();
    // Loads asked for so far, by format ("INTER", "REWARDED", "BANNER"), for tests.
    static int LoadCount(const std::string& format);
    // The extra parameters and background of the last banner made, for tests.
    static std::map<std::string, std::string> LastBannerParameters();
    static Colour LastBannerBackground();
    static void Reset();
};

}  // namespace engine::sdk::applovin
