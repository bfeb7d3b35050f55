#pragma once
// Stand-in for the first ad network's SDK, answering like a network that has ads: loads succeed
// after the simulation's delay (AdNetworkSimulation), or all fail when fill is off; a shown ad
// opens in the next frame and closes after ShowSeconds; app-open ads report what they earned.
// Answers come on the main thread, over frames, as the real SDK's continuations would.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::sdk::admob {

// How long a shown ad stays on screen, in real seconds.
inline constexpr double ShowSeconds = 1.0;

struct LoadAdError {
    std::string message;
};

struct AdapterResponseInfo {
    std::string adSourceName;
    std::string adSourceInstanceName;
};
struct ResponseInfo {
    std::string responseId;
    AdapterResponseInfo loadedAdapter;
    std::string ToString() const;
};

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    double amount = 0;
    std::string type;
};

// What a simulated network answers; tests change it.
struct Behaviour {
    // A load answers with neither an ad nor an error.
    bool emptyLoadAnswer = false;
    // A shown rewarded ad closes without earning its reward.
    bool skipReward = false;
    // A full-screen ad says it can no longer be shown once it has been.
    bool expireAfterShow = true;
    // The player taps a shown ad, and a loaded banner.
    bool clickWhileOpen = false;
    AdValue paid{1'500'000, "USD"};
    std::string adSourceName = "SimulatedSource";
    std::string adSourceInstanceName = "Simulated instance";
};

class MobileAds {
public:
    // onStarted runs in a later frame.
    static void Initialize(std::function<void()> onStarted);
    static void SetBehaviour(Behaviour behaviour);
    static Behaviour CurrentBehaviour();
    // Loads started so far (all formats), for tests.
    static int LoadCount();
    static void Reset();
};

// Shared by the full-screen formats.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    explicit FullScreenAd(std::string unitId);
    virtual ~FullScreenAd() = default;
    bool CanShowAd() const;
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    ResponseInfo GetResponseInfo() const { return response_; }

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const LoadAdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;

protected:
    // Opens now-ish, then closes; between the two the format's own step (a reward) runs.
    void Present(std::function<void()> whileOpen);

private:
    std::string unitId_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, LoadCallback onLoaded);
    void Show();
};

class AppOpenAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, LoadCallback onLoaded);
    void Show();
};

class RewardedAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, LoadCallback onLoaded);
    void Show(std::function<void(const Reward&)> onUserEarnedReward);
};

enum class AdPosition { Bottom };

class BannerView {
public:
    BannerView(std::string unitId, AdPosition position);
    ~BannerView() { *alive_ = false; }
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    void LoadAd();
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    bool IsVisible() const { return visible_; }
    void Destroy();

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdClicked;

    // Views made so far, for tests.
    static int CreatedCount();

private:
    std::string unitId_;
    bool visible_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::sdk::admob
