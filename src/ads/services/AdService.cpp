/*
 * Runs the game's ads over several networks: it asks for consent, starts the adapters, loads ads
 * of each format and shows the first loaded one in priority order. Load comes first; it reads the
 * assets, subscribes to the frame tick and starts InitAsync, which ends by launching the first
 * requests. Loading is a coroutine per format that walks the priority list, and a newer one
 * cancels the older and takes a higher generation number. Networks may report from other threads,
 * so show states are atomics in shared_, which OnUpdate reads on later frames to pay rewards and
 * request the next ad.
 */
#include "ads/services/AdService.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/focus/AppFocusService.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/neighbours/NativeScreen.h"
#include "framework/performance/PerformanceService.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/async/MainThreadQueue.h"
#include "platform/core/DateTime.h"
#include "platform/core/Wiring.h"
#include "platform/device/Network.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/sdk/Consent.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveDatabase.h"

namespace Kestro::Services {

using Ads::AdProvider;
using Ads::IAdController;
using Ads::NativeScreen;
using Ads::NativeScreenTypes;

namespace {

// The watched-video preferences as the writer's store, on the writer's own connection. A new
// day's date comes with every counter set back to 0, in one commit, so a kill part-way never
// leaves the date of today beside yesterday's counts.
class WatchedVideoPreferences final : public engine::IKeyValueStore {
public:
    explicit WatchedVideoPreferences(std::shared_ptr<engine::SaveDatabase> database) : prefs_(std::move(database)) {}

    // A key that is not stored gives a default result without an error text, so absence is not
    // reported as a failure.
    engine::ReadResult Get(const std::string& key) override {
        auto value = prefs_.GetString(key);
        if (!value) return {};
        return {engine::ReadStatus::Found, std::move(*value), {}};
    }
    engine::WriteResult Set(const std::string& key, const std::string& value) override;
    // Answers with a failure, so a caller that tries to copy gets an error instead of a copy that
    // silently never happened.
    engine::WriteResult Copy(const std::string&, const std::string&) override {
        return {false, "preferences are not copied"};
    }
    bool Contains(const std::string& key) override { return prefs_.HasKey(key); }

private:
    engine::PreferenceStore prefs_;
};

// Every provider whose watched-video counter is set back on a new day. A provider added to the
// enum must be added here too, or its old count lives on.
constexpr AdProvider AllProviders[] = {AdProvider::ADMOB, AdProvider::ENGINE_ADS, AdProvider::FACEBOOK_AUDIENCE_NETWORK,
                                       AdProvider::IRON_SOURCE, AdProvider::APPLOVIN};

// Scene-clock readings: seconds since the current scene was loaded.
double SceneClock() { return static_cast<double>(engine::Time::TimeSinceLevelLoad()); }

// Cancels the running work and hands back a fresh source.
std::shared_ptr<engine::CancellationTokenSource> RefreshToken(std::shared_ptr<engine::CancellationTokenSource> source) {
    // A null, disposed or already cancelled source is left alone. The caller must store the
    // returned source, since tokens of the old one stay cancelled.
    if (source && !source->IsDisposed() && !source->IsCancellationRequested()) {
        source->Cancel();
        source->Dispose();
    }
    return std::make_shared<engine::CancellationTokenSource>();
}

void CancelSource(const std::shared_ptr<engine::CancellationTokenSource>& source) {
    // The disposed check makes a second call harmless, which matters because Unload can run by
    // itself and then again from the destructor.
    if (source && !source->IsDisposed()) {
        source->Cancel();
        source->Dispose();
    }
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// "dd/MM/yyyy" exactly; nothing for any other text or a day that does not exist.
std::optional<engine::DateTime> ParseDayMonthYear(const std::string& text) {
    // Length and slashes are checked first, so the fixed offsets below stay inside the text.
    // "07/03/2024" has its day at 0, month at 3 and year at 6, while "7/3/2024" has 8 characters
    // and is refused.
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    // Accepts digits only, so signs and spaces fail. With at most four digits the sum cannot
    // overflow: "12" gives 1, then 1 * 10 + 2 = 12.
    auto number = [&](size_t from, size_t count, int& out) {
        out = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int day = 0, month = 0, year = 0;
    if (!number(0, 2, day) || !number(3, 2, month) || !number(6, 4, year)) return std::nullopt;
    // The month must be known to lie in 1 to 12 before it indexes kDays; the day's upper bound
    // waits until the month's length is known.
    if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // "29/02/2024" is accepted because February then has 28 + 1 = 29 days; for 2023 the limit
    // stays 28 and the same day is refused.
    const int daysInMonth = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > daysInMonth) return std::nullopt;
    return engine::DateTime(year, month, day);
}

// The consent SDK's answers, written by its callbacks (possibly on its own thread).
struct ConsentStep {
    // Stored last with release and read with acquire, so a reader that sees true also sees the
    // error written before it.
    std::atomic<bool> answered{false};
    std::optional<engine::sdk::ConsentError> error;

    // The callback owns a reference to the step, so an answer that comes after the waiting
    // coroutine was cancelled still writes to live memory.
    engine::sdk::ConsentCallback Callback(std::shared_ptr<ConsentStep> self) {
        return [self = std::move(self)](const std::optional<engine::sdk::ConsentError>& e) {
            // Only the first answer counts: after it the waiting coroutine may already be reading
            // the error on another thread.
            if (self->answered.load(std::memory_order_acquire)) return;
            self->error = e;
            self->answered.store(true, std::memory_order_release);
        };
    }
};

// Game time stays frozen while the player answers; restored on every way out.
class TimeScaleHold {
public:
    TimeScaleHold() { engine::Time::SetTimeScale(0.0f); }
    // Sets the scale to 1, not to a value remembered from before the hold.
    ~TimeScaleHold() { engine::Time::SetTimeScale(1.0f); }
    // A copy would restart game time in its own destructor while the first hold is still meant to
    // last.
    TimeScaleHold(const TimeScaleHold&) = delete;
    TimeScaleHold& operator=(const TimeScaleHold&) = delete;
};

void LogConsentError(const char* step, const engine::sdk::ConsentError& error) {
    QLogger::LogError(QLogger::Items(step, error.code, " | ErrorMessage: ", error.message));
}

void LogFailedWrites(engine::SaveWriter& writer) {
    // Writes finish after the call that asked for them has returned, so their failures are
    // collected and logged here at a later call.
    for (const auto& outcome : writer.TakeOutcomes())
        if (!outcome.result)
            QLogger::LogError("Watched-video preference " + outcome.key + " not written: " + outcome.result.error);
}

engine::WriteResult WatchedVideoPreferences::Set(const std::string& key, const std::string& value) {
    bool written = false;
    // The date key stands for a whole new day: five zero counters and then the date, six pairs in
    // one SetStrings call. Any other key is written alone.
    if (key == AdService::LastWatchedVideoDateKey) {
        std::vector<std::pair<std::string, std::string>> values;
        for (AdProvider provider : AllProviders)
            values.emplace_back(std::string(AdService::WatchedVideoPrefsPrefix) + Ads::PrefsKeyOf(provider), "0");
        values.emplace_back(key, value);
        written = prefs_.SetStrings(values);
    } else {
        written = prefs_.SetString(key, value);
    }
    if (written) return {true, {}};
    return {false, "the database did not take it"};
}

}  // namespace

// Every cancellation source exists from the start, so Load and StartWaterfall can take tokens
// without a null check. The constructing thread is remembered as the main one, and NotifyObservers
// calls observers only there, so the service must be built on the main thread.
AdService::AdService()
    : _initCts(std::make_shared<engine::CancellationTokenSource>()), mainThread_(std::this_thread::get_id()) {
    for (auto& cts : requestCts_) cts = std::make_shared<engine::CancellationTokenSource>();
}

AdService::~AdService() { Unload(); }

// Cancels start-up and all loading coroutines, which use members of this service and must not go
// on after it is gone.
void AdService::Unload() {
    CancelSource(_initCts);
    for (auto& cts : requestCts_) CancelSource(cts);
}

void AdService::Load() {
    // Read before anything is started, because the tick, the focus handlers and InitAsync all use
    // the priority lists or the unit settings.
    assets_ = Ads::LoadAdAssets();
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimeUpdateEvent>(
        this, EventAction<TimeHandler::TimeUpdateEvent>::Bind<&AdService::OnUpdate>(this), 0);
    auto& focus = ServiceContainer::Get<AppFocusService>();
    focus.OnAppFocus<AdService>(this, [](AdService& service, bool canShowAds) { service.OnAppFocus(canShowAds); });
    focus.OnAppPaused<AdService>(this, [](AdService& service, bool hasPaused) { service.OnAppPaused(hasPaused); });
    // Runs on its own over later frames; the token is the one Unload cancels.
    InitAsync(_initCts->Token()).Forget();
}

// ---- start-up ----

engine::Task<> AdService::InitAsync(engine::CancellationToken token) {
    _adControllers.clear();
    // From here OnAppFocus may act; before this it returns early.
    hasControllerMap_ = true;
    // Stays true when a consent step reports an error or throws. Only a finished form after which
    // ads may not be requested keeps the first network from starting.
    bool firstNetworkAllowed = true;

    // An optional, so the freeze can end by reset before the networks start, while a cancellation
    // or exception still ends it through the destructor.
    std::optional<TimeScaleHold> frozen;
    frozen.emplace();
    try {
        auto update = std::make_shared<ConsentStep>();
        engine::sdk::ConsentRequestParameters parameters;
        parameters.tagForUnderAgeOfConsent = false;
        engine::sdk::Consent::RequestConsentInfoUpdate(parameters, update->Callback(update));
        // The answer may come on the SDK's thread, so the coroutine polls the flag once a frame
        // and resumes on the loop. The predicate holds its own reference to the step.
        auto updated = engine::WaitUntil([update] { return update->answered.load(std::memory_order_acquire); },
                                         engine::LoopTiming::Frame, token);
        co_await updated;
        if (update->error) {
            LogConsentError("Ad Checking Consent", *update->error);
        } else {
            // A second step is needed, since the first is already answered and would ignore a
            // further answer.
            auto form = std::make_shared<ConsentStep>();
            engine::sdk::Consent::LoadAndShowConsentFormIfRequired(form->Callback(form));
            auto dismissed = engine::WaitUntil([form] { return form->answered.load(std::memory_order_acquire); },
                                               engine::LoopTiming::Frame, token);
            co_await dismissed;
            if (form->error) {
                LogConsentError("Ad Loading Consent", *form->error);
            } else {
                firstNetworkAllowed = engine::sdk::Consent::CanRequestAds();
                QLogger::Log(fmt::format("Did user consent information?? {}", TrueFalse(firstNetworkAllowed)));
            }
        }
    } catch (const engine::OperationCanceledException&) {
        // Passed on ahead of the general handler; caught there, a cancelled start-up would carry
        // on and create networks after Unload.
        throw;
    } catch (const std::exception& e) {
        // The consent SDK failed outright: carry on as after a reported error.
        QLogger::LogError(std::string("Ad consent step failed: ") + e.what());
    }
    // Game time runs again before the wait for the networks, so the player is not held frozen by a
    // slow SDK.
    frozen.reset();

    // The networks are told what the player answered, whatever decided the first network.
    Ads::AdConsent consent;
    // If the answer cannot be read, consent keeps its default value and start-up continues.
    try {
        consent.hasUserConsent = engine::sdk::Consent::CanRequestAds();
    } catch (const std::exception& e) {
        QLogger::LogError(std::string("Ad consent answer unavailable: ") + e.what());
    }
    // Only the first network depends on the form's result. The second is started either way and
    // receives the answer in consent.
    if (firstNetworkAllowed) StartNetwork(AdProvider::ADMOB, consent);
    StartNetwork(AdProvider::APPLOVIN, consent);

    // Measured in real time, so the limit holds whatever the time scale is.
    const double waitStart = engine::Time::RealtimeSinceStartup();
    auto anyInitialized = [this] {
        for (const auto& [provider, controller] : _adControllers)
            if (controller->IsInitialized()) return true;
        return false;
    };
    // One initialised network is enough to go on. When the limit passes with none ready, start-up
    // finishes all the same and later requests find what they can.
    while (!anyInitialized() && engine::Time::RealtimeSinceStartup() - waitStart <= InitialisationWaitSeconds) {
        auto frame = engine::NextFrame(engine::LoopTiming::Frame, token);
        co_await frame;
    }

    // The day's counters are settled before the service declares itself initialised.
    SetupRewardedVideoLimitProperties();
    QLogger::Log("AdManager has initialized!");
    for (Format format : {Banner, Interstitial, Rewarded}) shared_->requesting[format].store(false);
    // HandleShowingBanner and the periodic status check do nothing until the service counts as
    // initialised.
    shared_->hasInitialized.store(true);
    LazyRequestAdsAsync(token).Forget();
}

void AdService::StartNetwork(AdProvider provider, const Ads::AdConsent& consent) {
    std::unique_ptr<IAdController> controller = Ads::AdControllerFactory::Create(provider);
    // No adapter can be made for this provider; it stays out of the map and is skipped everywhere.
    if (!controller) return;
    try {
        // The settings pointer is null when no asset names this provider.
        controller->Init(*this, GetAdUnitSettingByProvider(provider), consent);
    } catch (const std::exception& e) {
        QLogger::LogError("[" + Ads::ProviderDisplayName(provider) + "] failed to start: " + e.what());
        return;
    }
    // Stored only after Init returned without throwing, so a controller in the map has been
    // started, though it may not be initialised yet.
    _adControllers[provider] = std::move(controller);
}

engine::Task<> AdService::LazyRequestAdsAsync(engine::CancellationToken token) {
    // RequestBanner turns calls away until this is set. No banner is requested here; the status
    // check or another caller does that.
    allowingBanner_ = true;
    RequestAppOpenAd();
    RequestInterstitial();
    // Rewarded video is asked for later than the other two formats. The delay uses unscaled time,
    // so a stopped or slowed game does not stretch it.
    auto wait =
        engine::Delay(LazyRewardedDelaySeconds, engine::DelayType::UnscaledDeltaTime, engine::LoopTiming::Frame, token);
    co_await wait;
    RequestRewardedVideo();
}

void AdService::SetupRewardedVideoLimitProperties() {
    try {
        const std::string text = engine::PreferenceStore::Shared().GetString(LastWatchedVideoDateKey, "");
        // Read once, so the comparison and the date written below come from the same moment.
        const engine::DateTime now = engine::DateTime::Now();
        const std::optional<engine::DateTime> parsed = ParseDayMonthYear(text);
        const engine::DateTime last = parsed ? *parsed : now;
        // An empty text, as on a first run, goes on to the reset. A stored date means midnight:
        // with "07/03/2024" the counts last until 23:59 that day, and at 00:00 on the 8th the
        // difference is a full day and they are reset.
        if (!text.empty() && now - last < engine::TimeSpan::FromDays(1)) return;
        // The date's write sets every counter back to 0 with it.
        for (AdProvider provider : AllProviders)
            watchedToday_[std::string(WatchedVideoPrefsPrefix) + Ads::PrefsKeyOf(provider)] = 0;
        // The zeros are already in watchedToday_, so ShowRewardedVideo counts on from 0 without
        // reading a store this write may not have reached yet.
        WritePreference(LastWatchedVideoDateKey, now.ToString("dd/MM/yyyy"));
    } catch (const std::exception& e) {
        QLogger::LogError(std::string("Watched-video counters unavailable: ") + e.what());
    }
}

void AdService::WritePreference(const std::string& key, std::string value) {
    if (!prefsWriter_) {
        // Worked out here, and only the path is captured, so the writer opens its own database and
        // does not use the shared connection.
        const std::filesystem::path folder = engine::SaveDatabase::Shared()->File().parent_path();
        prefsWriter_ = std::make_unique<engine::SaveWriter>(
            [folder] { return std::make_shared<WatchedVideoPreferences>(engine::SaveDatabase::Open(folder)); });
    }
    // These are results of earlier writes; the outcome of the one below is logged at the next call
    // or in WaitForPreferences.
    LogFailedWrites(*prefsWriter_);
    prefsWriter_->Write(key, std::move(value));
}

void AdService::WaitForPreferences() {
    // Without a writer nothing has been written in this run, so there is nothing to wait for.
    if (!prefsWriter_) return;
    prefsWriter_->Wait();
    LogFailedWrites(*prefsWriter_);
}

// ---- loading ----

const std::vector<AdProvider>& AdService::Priority(Format format) const {
    const Ads::AdDefinition& d = assets_.definition;
    switch (format) {
        case Banner: return d.BannerAdPriority;
        case Interstitial: return d.InterstitialAdPriority;
        case Rewarded: return d.RewardedVideoAdPriority;
        // Any value not named above gets the app-open list, so a new format needs its own case
        // here and in the other switches.
        default: return d.AppOpenAdPriority;
    }
}

IAdController* AdService::Controller(AdProvider provider) const {
    auto it = _adControllers.find(provider);
    // Null means the network was never started, and callers skip it. The map keeps ownership, so
    // the pointer is valid only while the entry stays.
    return it == _adControllers.end() ? nullptr : it->second.get();
}

std::shared_ptr<const Ads::BaseAdUnitDefinition> AdService::GetAdUnitSettingByProvider(AdProvider provider) const {
    // When two assets name the same provider, the first in the list wins.
    for (const auto& settings : assets_.unitSettings)
        if (settings->Provider == provider) return settings;
    return nullptr;
}

std::vector<AdProvider> AdService::StartedNetworks() const {
    std::vector<AdProvider> started;
    // Listed means started without an exception, not that the SDK has finished initialising.
    for (const auto& [provider, controller] : _adControllers) started.push_back(provider);
    return started;
}

bool AdService::IsLoaded(Format format) {
    // Only networks on this format's list are asked; an ad held by an unlisted one does not count.
    for (AdProvider provider : Priority(format)) {
        IAdController* c = Controller(provider);
        if (c == nullptr) continue;
        bool loaded = false;
        switch (format) {
            case Banner: loaded = c->IsBannerLoaded(); break;
            case Interstitial: loaded = c->IsInterstitialLoaded(); break;
            case Rewarded: loaded = c->IsRewardedVideoLoaded(); break;
            default: loaded = c->IsAppOpenAdLoaded(); break;
        }
        if (loaded) return true;
    }
    return false;
}

bool AdService::IsBannerLoaded() { return IsLoaded(Banner); }
bool AdService::IsInterstitialLoaded() { return IsLoaded(Interstitial); }
bool AdService::IsAppOpenAdLoaded() { return IsLoaded(AppOpen); }
bool AdService::IsRewardedVideoLoaded() {
    // With ads switched off no rewarded video is offered. Removed ads are not looked at here, so a
    // player who removed them can still be offered a rewarded video.
    if (!DataShortcut::Ads().enableAds) return false;
    return IsLoaded(Rewarded);
}

void AdService::StartWaterfall(Format format, float bannerDelay) {
    // Stops the format's older coroutine first. The token below must come from the new source, as
    // the old one is cancelled.
    requestCts_[format] = RefreshToken(requestCts_[format]);
    // fetch_add returns the value before the addition, so 1 is added again: from 4 the counter
    // becomes 5 and this run is number 5.
    const std::uint64_t generation = shared_->generation[format].fetch_add(1) + 1;
    engine::CancellationToken token = requestCts_[format]->Token();
    if (format == Banner)
        RequestBannerAsync(bannerDelay, shared_, generation, token).Forget();
    else
        RequestFormatAsync(format, shared_, generation, token).Forget();
}

void AdService::RequestBanner(float delayTime) {
    const AdsData& ads = DataShortcut::Ads();
    // The requesting flag goes up only after the coroutine's delay, so a call made during that
    // delay replaces the waiting run and starts its own delay.
    if (!allowingBanner_ || shared_->requesting[Banner].load() || !ads.enableAds || ads.isAdsRemoved) return;
    StartWaterfall(Banner, delayTime);
}

void AdService::RequestInterstitial() {
    // While a load is running further calls do nothing, so the tick, the focus handler and others
    // may ask freely.
    if (!shared_->requesting[Interstitial].load()) StartWaterfall(Interstitial);
}
void AdService::RequestRewardedVideo() {
    if (!shared_->requesting[Rewarded].load()) StartWaterfall(Rewarded);
}
void AdService::RequestAppOpenAd() {
    if (!shared_->requesting[AppOpen].load()) StartWaterfall(AppOpen);
}

namespace {
// Lowers a format's requesting flag however its loading step ends (done, thrown, cancelled),
// unless a newer step of the format has started since.
template <class SharedState, class FormatIndex>
class RequestingFlag {
public:
    RequestingFlag(std::shared_ptr<SharedState> shared, FormatIndex format, std::uint64_t generation)
        : shared_(std::move(shared)), format_(format), generation_(generation) {}
    ~RequestingFlag() {
        // If run 4 is cancelled after run 5 has begun, the numbers differ and the flag is left up
        // for run 5.
        if (shared_->generation[format_].load() == generation_) shared_->requesting[format_].store(false);
    }
    // A copy would lower the flag when it went away, with the load still running.
    RequestingFlag(const RequestingFlag&) = delete;
    RequestingFlag& operator=(const RequestingFlag&) = delete;

private:
    // Owned jointly with the service, since the coroutine's clean-up and a late network answer may
    // come after the service is gone.
    std::shared_ptr<SharedState> shared_;
    FormatIndex format_;
    std::uint64_t generation_;
};
}  // namespace

engine::Task<> AdService::RequestFormatAsync(Format format, std::shared_ptr<Shared> shared, std::uint64_t generation,
                                             engine::CancellationToken token) {
    // Built before the flag is raised, so no way out of this coroutine can leave it up.
    RequestingFlag<Shared, Format> flag(shared, format, generation);
    shared->requesting[format].store(true);
    // A copy, because the walk lasts many frames and must not depend on the asset lists staying
    // unchanged.
    const std::vector<AdProvider> priority = Priority(format);
    for (AdProvider provider : priority) {
        IAdController* c = Controller(provider);
        if (c == nullptr) continue;
        // A new flag for each network, so a late answer from one that ran out of time cannot be
        // mistaken for the next one's success.
        auto loaded = std::make_shared<std::atomic<bool>>(false);
        const double requestedAt = engine::Time::RealtimeSinceStartup();
        Ads::AdLoadedCallback onLoaded = [loaded](bool ok) { loaded->store(ok); };
        switch (format) {
            case Interstitial: c->RequestInterstitial(onLoaded); break;
            case Rewarded: c->RequestRewardedVideo(onLoaded); break;
            default: c->RequestAppOpenAd(onLoaded); break;
        }
        auto answered = engine::WaitUntil(
            [loaded, requestedAt] {
                // Only a successful load ends the wait early. After a false answer the next
                // network is tried once RequestWaitSeconds have passed in real time.
                return loaded->load() || engine::Time::RealtimeSinceStartup() - requestedAt > RequestWaitSeconds;
            },
            engine::LoopTiming::Frame, token);
        co_await answered;
        if (loaded->load()) break;
    }
}

engine::Task<> AdService::RequestBannerAsync(float delayTime, std::shared_ptr<Shared> shared, std::uint64_t generation,
                                             engine::CancellationToken token) {
    RequestingFlag<Shared, Format> flag(shared, Banner, generation);
    // Counted in game time, so the delay stands still while the time scale is 0.
    auto delay = engine::Delay(delayTime, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, token);
    co_await delay;
    QLogger::Log("Start requesting banner!");
    shared->requesting[Banner].store(true);
    auto loaded = std::make_shared<std::atomic<bool>>(false);
    const std::vector<AdProvider> priority = Priority(Banner);
    for (AdProvider provider : priority) {
        IAdController* c = Controller(provider);
        if (c == nullptr) continue;
        // The callback holds the shared state and its own flag but not the service, so it may
        // arrive after the service is gone.
        c->RequestBanner([shared, loaded](bool ok) {
            shared->requesting[Banner].store(false);
            loaded->store(ok);
        });
        auto answered = engine::WaitUntil([shared] { return !shared->requesting[Banner].load(); },
                                          engine::LoopTiming::Frame, token);
        co_await answered;
        shared->requesting[Banner].store(false);
        if (loaded->load()) break;
    }
}

// ---- the per-frame tick ----

void AdService::OnUpdate(TimeHandler::TimeUpdateEvent) {
    HandleShowingRewardedVideoStates();
    HandleShowingInterstitialStates();
    HandleShowingAppOpenStates();
    CheckAdsStatusFrequently();
    HandleShowingBanner();
}

void AdService::HandleShowingRewardedVideoStates() {
    if (!_showingRewardedVideo) return;
    const WatchRewardedVideoState state = shared_->watchRewardedVideoState.load();
    // The video is still playing, or no result has been reported yet; look again next frame.
    if (state == WatchRewardedVideoState::NONE) return;
    const bool succeed = state == WatchRewardedVideoState::SUCCEED;
    // The show is over before anyone is paid, so a callback that throws cannot pay twice.
    _showingRewardedVideo = false;
    shared_->watchRewardedVideoState.store(WatchRewardedVideoState::NONE);
    // Iterates over a copy, because a callback may subscribe or unsubscribe while the list is
    // being walked.
    const std::vector<SimpleBoolCallback> callbacks = _onWatchVideoReward;
    for (const auto& callback : callbacks) {
        try {
            callback(succeed);
        } catch (const std::exception& e) {
            QLogger::LogError(std::string("Rewarded video callback failed: ") + e.what());
        }
    }
    // The network's ad has been used up by the show, so the next one is requested, whatever the
    // result was.
    RequestRewardedVideo();
}

void AdService::HandleShowingInterstitialStates() {
    ShowInterstitialStates state = shared_->showInterstitialState.load();
    // Other states mean that nothing was shown or that the ad is still up, so they are left for a
    // later frame.
    if (state != ShowInterstitialStates::CLOSED && state != ShowInterstitialStates::SHOW_FAILED) return;
    // A report arriving meanwhile is kept, not overwritten.
    if (!shared_->showInterstitialState.compare_exchange_strong(state, ShowInterstitialStates::NONE)) return;
    // The interval therefore runs from the close, not from the show: shown at 100 s, closed at 130
    // s with an interval of 60, the next is allowed from 190 s.
    _lastShownInterstitial = SceneClock();
    RequestInterstitial();
}

void AdService::HandleShowingAppOpenStates() {
    ShowAOAStates state = ShowAOAStates::CLOSED;
    // The exchange succeeds only when the state is CLOSED, so each close leads to one new request.
    if (!shared_->showAOAState.compare_exchange_strong(state, ShowAOAStates::NONE)) return;
    RequestAppOpenAd();
}

void AdService::CheckAdsStatusFrequently() {
    // Nothing is polled in development, offline or when memory is low. The check time is not moved
    // on, so a due check happens on the first frame after these conditions end.
    if (!HasInitialized() || engine::Application::IsDevelopment() ||
        engine::Network::InternetReachability() == engine::NetworkReachability::NotReachable ||
        Core::Performance().IsLowMemory())
        return;
    const double now = SceneClock();
    if (now - _checkedAdsStatusTime < HealthCheckSeconds) return;
    if (allowingBanner_ && !shared_->requesting[Banner].load() && !IsBannerLoaded()) RequestBanner(0.0f);
    if (!shared_->requesting[Interstitial].load() && !IsInterstitialLoaded()) RequestInterstitial();
    if (!shared_->requesting[Rewarded].load() && !IsRewardedVideoLoaded()) RequestRewardedVideo();
    if (!shared_->requesting[AppOpen].load() && !IsAppOpenAdLoaded()) RequestAppOpenAd();
    _checkedAdsStatusTime = now;
}

void AdService::HandleShowingBanner() {
    const AdsData& ads = DataShortcut::Ads();
    // showingBanner keeps this from showing the banner again every frame; HandleBannerLoaded and
    // HideBanner lower it.
    if (!HasInitialized() || shared_->showingBanner.load() || !ads.enableAds || ads.isAdsRemoved) return;
    if (!IsBannerLoaded() || !CanShowBanner()) return;
    ShowBanner();
    shared_->showingBanner.store(true);
}

// ---- shows ----

void AdService::ShowBanner() {
    for (AdProvider provider : Priority(Banner)) {
        IAdController* c = Controller(provider);
        if (c == nullptr || !c->IsBannerLoaded()) continue;
        QLogger::Log(fmt::format("[{}] showing banner!", Ads::ToString(provider)));
        c->ShowBanner();
        shared_->showingBanner.store(true);
        return;
    }
}

void AdService::HideBanner() {
    // Every started network on the list is told, as the one whose banner is up is not recorded.
    for (AdProvider provider : Priority(Banner)) {
        IAdController* c = Controller(provider);
        if (c == nullptr) continue;
        c->HideBanner();
        // With the flag lowered, the next tick shows a loaded banner again if CanShowBanner
        // permits it, so that condition must also change for the banner to stay away.
        shared_->showingBanner.store(false);
    }
}

void AdService::ShowInterstitial(InterstitialTypes interstitialType) {
    const AdsData& ads = DataShortcut::Ads();
    if (!ads.enableAds || ads.isAdsRemoved) return;
    // An ad on return to the game skips the level and interval rules, but not the switches above.
    if (interstitialType != InterstitialTypes::RESUME) {
        if (DataShortcut::Level().Current() < ads.showInterstitialFromLevelIndex) return;
        const double now = SceneClock();
        // The first interstitial of a session is not held back. After that, last shown at 100 s
        // with an interval of 45, a call at 130 s is refused and one at 145 s passes.
        if (now - _lastShownInterstitial < ads.interstitialInterval &&
            shared_->shownInterstitialCountOneSession.load() > 0) {
            QLogger::Log(fmt::format(
                "Not enough time for showing next interstitial! Last shown: {}, current time: {}, interval: {}",
                static_cast<float>(_lastShownInterstitial), static_cast<float>(now), ads.interstitialInterval));
            return;
        }
    }
    for (AdProvider provider : Priority(Interstitial)) {
        IAdController* c = Controller(provider);
        if (c == nullptr) continue;
        if (!c->IsInterstitialLoaded()) {
            QLogger::Log(fmt::format("[{}] Interstitial has not loaded yet!", Ads::ToString(provider)));
            continue;
        }
        // Marks the coming focus change as caused by an ad: OnAppFocus then only sets the screen
        // back to NORMAL and shows no further ad.
        NativeScreen::SetCurrentScreen(NativeScreenTypes::SHOWING_ADS);
        // Stored before the call, so a report made inside it is not overwritten.
        shared_->showInterstitialState.store(ShowInterstitialStates::CALL_SHOWING);
        try {
            c->ShowInterstitial();
        } catch (const std::exception& e) {
            QLogger::LogError("[" + Ads::ToString(provider) + "] Interstitial failed to show: " + e.what());
            // An exception becomes an ordinary failure report, so the tick clears the state and
            // requests another ad.
            HandleOnShowInterstitialFailed();
        }
        // A first reading for the interval, replaced by the closing time when the tick handles the
        // close.
        _lastShownInterstitial = SceneClock();
        NotifyObservers("OnCallShowInterstitial", [](IAdCallbackHandler& h) { h.OnCallShowInterstitial(); });
        return;
    }
}

void AdService::ShowRewardedVideo() {
    for (AdProvider provider : Priority(Rewarded)) {
        IAdController* c = Controller(provider);
        if (c == nullptr || !c->IsRewardedVideoLoaded()) continue;
        // Storage trouble is only logged; the player still gets the video.
        try {
            const std::string key = std::string(WatchedVideoPrefsPrefix) + Ads::PrefsKeyOf(provider);
            // Read once; after that the count handed to the writer is the one to go on from.
            auto known = watchedToday_.find(key);
            if (known == watchedToday_.end())
                known = watchedToday_.emplace(key, engine::PreferenceStore::Shared().GetInt(key, 0)).first;
            // Counts videos started, not rewards earned, and stops at the largest value instead of
            // overflowing.
            if (known->second < INT32_MAX) ++known->second;
            WritePreference(key, std::to_string(known->second));
        } catch (const std::exception& e) {
            QLogger::LogError(std::string("Watched-video counter unavailable: ") + e.what());
        }
        NativeScreen::SetCurrentScreen(NativeScreenTypes::SHOWING_ADS);
        // A result left over from an earlier show must not pay this one.
        shared_->watchRewardedVideoState.store(WatchRewardedVideoState::NONE);
        // Raised before the call, so a result reported inside it is picked up by the next tick.
        _showingRewardedVideo = true;
        try {
            c->ShowRewardedVideo();
        } catch (const std::exception& e) {
            QLogger::LogError("[" + Ads::ToString(provider) + "] Rewarded video failed to show: " + e.what());
            // Recorded as a skipped video: the tick calls the reward callbacks with false and
            // requests the next one.
            HandleOnWatchVideoReward(false);
        }
        NotifyObservers("OnCallShowRewardedVideo", [](IAdCallbackHandler& h) { h.OnCallShowRewardedVideo(); });
        return;
    }
}

void AdService::ShowAppOpenAd() {
    const AdsData& ads = DataShortcut::Ads();
    if (!ads.enableAds || ads.isAdsRemoved) return;
    for (AdProvider provider : Priority(AppOpen)) {
        IAdController* c = Controller(provider);
        if (c == nullptr || !c->IsAppOpenAdLoaded()) continue;
        NativeScreen::SetCurrentScreen(NativeScreenTypes::SHOWING_ADS);
        // Set before the show, so a close the network reports inside the call is not overwritten.
        shared_->showAOAState.store(ShowAOAStates::CALL_SHOWING);
        try {
            c->ShowAppOpenAd();
        } catch (const std::exception& e) {
            QLogger::LogError("[" + Ads::ToString(provider) + "] App open ad failed to show: " + e.what());
            // A failed show is treated as a close, which lets the tick leave CALL_SHOWING and
            // request a new ad.
            HandleOnClosedAppOpenAd();
        }
        NotifyObservers("OnCallShowAppOpenAd", [](IAdCallbackHandler& h) { h.OnCallShowAppOpenAd(); });
        return;
    }
}

// ---- subscriptions ----

void AdService::SubscribeAdCallbacks(IAdCallbackHandler* callbackHandler) {
    // Kept as a plain pointer and called at later reports, so the handler must stay valid for as
    // long as the service can report.
    _adCallbackHandlers.push_back(engine::RequireWired("AdService", callbackHandler, "ad callback handler"));
}

void AdService::SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback callback) {
    // Checked at subscription, where the caller at fault is known, rather than when a reward is
    // due.
    if (!callback) engine::MissingWiredPart("AdService", "rewarded video callback");
    _onWatchVideoReward.push_back(std::move(callback));
}

void AdService::UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback& callback) {
    // Searches from the end and removes one match: dropping A from A, B, A leaves A, B. The base
    // of the next reverse iterator is the forward iterator to the element found.
    auto it = std::find(_onWatchVideoReward.rbegin(), _onWatchVideoReward.rend(), callback);
    if (it != _onWatchVideoReward.rend()) _onWatchVideoReward.erase(std::next(it).base());
}

// ---- network reports: record the state, then tell the observers ----

void AdService::NotifyObservers(const char* what, std::function<void(IAdCallbackHandler&)> call) {
    // Off the main thread the call is queued and this method runs again from the queue, where the
    // test passes. The text in what is kept as a bare pointer, so it must be a literal or live as
    // long.
    if (std::this_thread::get_id() != mainThread_) {
        std::weak_ptr<int> alive = lifetime_;
        engine::MainThreadQueue::Post([this, alive, what, call = std::move(call)] {
            // The weak reference is tested before this is touched, because the service may be
            // destroyed while the call waits in the queue.
            if (!alive.expired()) NotifyObservers(what, call);
        });
        return;
    }
    // A copy, so an observer may subscribe another during the call. One that throws is logged and
    // the rest are still told.
    const std::vector<IAdCallbackHandler*> handlers = _adCallbackHandlers;
    for (IAdCallbackHandler* handler : handlers) {
        try {
            call(*handler);
        } catch (const std::exception& e) {
            QLogger::LogError(std::string("Ad observer failed in ") + what + ": " + e.what());
        }
    }
}

void AdService::HandleOnAdsClicked() {
    // A click can take the player out of the game; with this mark, OnAppFocus does not greet the
    // return with another ad.
    NativeScreen::SetCurrentScreen(NativeScreenTypes::CLICKED_ADS);
    NotifyObservers("OnAdsClicked", [](IAdCallbackHandler& h) { h.OnAdsClicked(); });
}

void AdService::HandleOnClosedInterstitial() {
    // The state is stored before the observers hear of it. The new request is left to the tick, so
    // it starts on the main thread even if the report came from another one.
    shared_->showInterstitialState.store(ShowInterstitialStates::CLOSED);
    NotifyObservers("OnClosedInterstitial", [](IAdCallbackHandler& h) { h.OnClosedInterstitial(); });
}

void AdService::HandleOnShowInterstitialFailed() {
    shared_->showInterstitialState.store(ShowInterstitialStates::SHOW_FAILED);
    NotifyObservers("OnShowInterstitialFailed", [](IAdCallbackHandler& h) { h.OnShowInterstitialFailed(); });
}

void AdService::HandleOnWatchVideoReward(bool succeed) {
    // Only records the result. The reward callbacks are paid by the tick, apart from the observers
    // told below.
    shared_->watchRewardedVideoState.store(succeed ? WatchRewardedVideoState::SUCCEED : WatchRewardedVideoState::SKIP);
    NotifyObservers("OnWatchedRewardedVideo", [succeed](IAdCallbackHandler& h) { h.OnWatchedRewardedVideo(succeed); });
}

void AdService::HandleInterstitialLoaded() {
    NotifyObservers("OnInterstitialLoaded", [](IAdCallbackHandler& h) { h.OnInterstitialLoaded(); });
}

void AdService::HandleInterstitialDisplayed() {
    shared_->showInterstitialState.store(ShowInterstitialStates::SHOW_SUCCESS);
    // Counts ads that really appeared; the interval rule in ShowInterstitial applies once this is
    // above 0.
    shared_->shownInterstitialCountOneSession.fetch_add(1);
    NotifyObservers("OnInterstitialDisplayed", [](IAdCallbackHandler& h) { h.OnInterstitialDisplayed(); });
}

void AdService::HandleRewardedVideoLoaded() {
    NotifyObservers("OnRewardedVideoLoaded", [](IAdCallbackHandler& h) { h.OnRewardedVideoLoaded(); });
}

void AdService::HandleRewardedVideoDisplayed() {
    NotifyObservers("OnRewardedVideoDisplayed", [](IAdCallbackHandler& h) { h.OnRewardedVideoDisplayed(); });
}

void AdService::HandleBannerLoaded(bool succeed) {
    // Lets the tick show the newly loaded banner, even if an earlier one was already marked as
    // showing.
    shared_->showingBanner.store(false);
    NotifyObservers("OnBannerLoaded", [succeed](IAdCallbackHandler& h) { h.OnBannerLoaded(succeed); });
}

void AdService::HandleAppOpenAdLoaded() {
    NotifyObservers("OnAppOpenAdLoaded", [](IAdCallbackHandler& h) { h.OnAppOpenAdLoaded(); });
}

void AdService::HandleAppOpenAdDisplayed() {
    shared_->showAOAState.store(ShowAOAStates::SHOW_SUCCESS);
    NotifyObservers("OnAppOpenAdDisplayed", [](IAdCallbackHandler& h) { h.OnAppOpenAdDisplayed(); });
}

void AdService::HandleOnClosedAppOpenAd() {
    shared_->showAOAState.store(ShowAOAStates::CLOSED);
    NotifyObservers("OnClosedAppOpenAd", [](IAdCallbackHandler& h) { h.OnClosedAppOpenAd(); });
}

// ---- focus ----

void AdService::OnAppFocus(bool canShowAds) {
    QLogger::Log(fmt::format("AdManager OnApplicationFocus: currentScreenType {}",
                             Ads::ToString(NativeScreen::CurrentScreen())));
    // Focus notices before start-up has begun, or within the first real second of the run, are
    // ignored.
    if (!hasControllerMap_ || engine::Time::RealtimeSinceStartup() <= 1.0) return;
    // This return to focus follows an ad or a click on one. It uses up the mark, and only the next
    // return can show a resume ad.
    if (NativeScreen::CurrentScreen() != NativeScreenTypes::NORMAL) {
        NativeScreen::SetCurrentScreen(NativeScreenTypes::NORMAL);
        return;
    }
    const ShowInterstitialStates interstitialState = shared_->showInterstitialState.load();
    // In any other state an interstitial is still being shown or settled, and the tick makes the
    // request after its close.
    if (!IsInterstitialLoaded() && interstitialState == ShowInterstitialStates::NONE) RequestInterstitial();
    if (!IsRewardedVideoLoaded()) RequestRewardedVideo();
    if (!IsAppOpenAdLoaded()) RequestAppOpenAd();
    if (DataShortcut::Level().Current() <= 0) return;

    const AdsData& ads = DataShortcut::Ads();
    const bool interstitialLoaded = IsInterstitialLoaded();
    QLogger::LogNotice(
        fmt::format("Show Resume Ads : enableResume ? {}, enableAppOpenAdsForResume ? {}, isInterstitialLoaded ? {}, "
                    "showInterstitialState ? {}",
                    TrueFalse(ads.enableResumeAds), TrueFalse(ads.enableAppOpenAdsForResume),
                    TrueFalse(interstitialLoaded), ToString(shared_->showInterstitialState.load())));
    if (canShowAds && ads.enableResumeAds) {
        // The two kinds are alternatives, not fallbacks: with app-open ads chosen and none loaded,
        // no interstitial takes its place.
        if (ads.enableAppOpenAdsForResume) {
            if (IsAppOpenAdLoaded()) {
                ShowAppOpenAd();
                return;
            }
        } else if (interstitialLoaded && shared_->showInterstitialState.load() == ShowInterstitialStates::NONE) {
            ShowInterstitial(InterstitialTypes::RESUME);
            return;
        }
    }
    NativeScreen::SetCurrentScreen(NativeScreenTypes::NORMAL);
}

void AdService::OnAppPaused(bool hasPaused) {
    for (const auto& [provider, controller] : _adControllers) controller->OnApplicationPause(hasPaused);
    // A paused game may be ended without another word.
    if (hasPaused) WaitForPreferences();
}

}  // namespace Kestro::Services
