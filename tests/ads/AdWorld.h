/*
 * Sets up an ad service whose networks are played by the test. SetUp registers factories that note
 * a raw pointer to each fake they hand out, Restart builds a new container, and StartAds registers
 * the service, which creates its networks through those factories. A request then parks its
 * callback in the fake until the test calls Answer, and the reports around a show are made by
 * calling the service's Handle methods directly. Restart makes earlier service and network
 * pointers stale, so StartAds has to follow it before they are used again.
 */
#pragma once
// The ad service as start-up registers it, over fake networks the test drives: every load waits
// for the test's answer, every show and request is counted.
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/focus/AppFocusService.h"
#include "ads/services/AdService.h"
#include "framework/data/DataShortcut.h"
#include "framework/neighbours/NativeScreen.h"
#include "framework/performance/PerformanceService.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveDatabase.h"
#include "support/DataWorld.h"
#include "support/FrameEventsWorld.h"

namespace ads_testing {

// The values index the four-element arrays in FakeNetwork, so they must stay within 0 to 3. The
// enum is unscoped so that it converts to an index without a cast.
enum Fmt { kBanner = 0, kInterstitial = 1, kRewarded = 2, kAppOpen = 3 };

class FakeNetwork : public Kestro::Ads::IAdController {
public:
    // Kept from Init, but the fake never reports through it; tests make the reports themselves.
    Kestro::Services::IAdNetworkReports* manager = nullptr;
    Kestro::Ads::AdConsent consent;
    std::shared_ptr<const Kestro::Ads::BaseAdUnitDefinition> settings;
    // True by default, so start-up does not have to wait. A test of the wait sets it to false
    // inside the factory, before the service sees the fake.
    bool initialized = true;
    std::array<bool, 4> loaded{};
    std::array<int, 4> requests{};
    std::array<int, 4> shows{};
    // Holds one callback per format, and a newer request replaces the older one.
    std::array<Kestro::Ads::AdLoadedCallback, 4> pending{};
    std::array<bool, 4> throwOnRequest{};
    std::array<bool, 4> throwOnShow{};
    int hides = 0;
    std::vector<bool> pauses;

    // The network's answer to the last request of the format.
    void Answer(Fmt f, bool ok) {
        // Set before the callback runs, so code reached from it already sees the new state.
        loaded[f] = ok;
        // A copy, because the callback may lead to a new request that replaces pending[f] while it
        // is still running.
        auto callback = pending[f];
        if (callback) callback(ok);
    }

    void Init(Kestro::Services::IAdNetworkReports& service,
              std::shared_ptr<const Kestro::Ads::BaseAdUnitDefinition> unit,
              const Kestro::Ads::AdConsent& answer) override {
        manager = &service;
        settings = std::move(unit);
        consent = answer;
    }
    bool IsInitialized() const override { return initialized; }
    void RequestBanner(Kestro::Ads::AdLoadedCallback cb) override { Request(kBanner, std::move(cb)); }
    bool IsBannerLoaded() override { return loaded[kBanner]; }
    void ShowBanner() override { Show(kBanner); }
    void HideBanner() override { ++hides; }
    void RequestInterstitial(Kestro::Ads::AdLoadedCallback cb) override { Request(kInterstitial, std::move(cb)); }
    bool IsInterstitialLoaded() override { return loaded[kInterstitial]; }
    void ShowInterstitial() override { Show(kInterstitial); }
    void RequestRewardedVideo(Kestro::Ads::AdLoadedCallback cb) override { Request(kRewarded, std::move(cb)); }
    bool IsRewardedVideoLoaded() override { return loaded[kRewarded]; }
    void ShowRewardedVideo() override { Show(kRewarded); }
    void RequestAppOpenAd(Kestro::Ads::AdLoadedCallback cb) override { Request(kAppOpen, std::move(cb)); }
    bool IsAppOpenAdLoaded() override { return loaded[kAppOpen]; }
    void ShowAppOpenAd() override { Show(kAppOpen); }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }

private:
    // Counts first, so a refused attempt shows up in requests. When it throws, the new callback is
    // dropped and an earlier one stays in place.
    void Request(Fmt f, Kestro::Ads::AdLoadedCallback cb) {
        ++requests[f];
        if (throwOnRequest[f]) throw std::runtime_error("network refused the request");
        pending[f] = std::move(cb);
    }
    // A show that throws is counted but leaves the ad loaded.
    void Show(Fmt f) {
        ++shows[f];
        if (throwOnShow[f]) throw std::runtime_error("cannot display");
        // Full-screen ads are used up by one show, while a banner stays loaded and can be shown
        // again after a hide.
        if (f != kBanner) loaded[f] = false;
    }
};

// Records the milestones in order; can be made to throw.
class RecordingObserver : public Kestro::Services::IAdCallbackHandler {
public:
    // Keeps growing until a test clears it; Restart does not.
    std::vector<std::string> seen;
    bool throws = false;
    // Records before it throws, so a failing observer still shows that it was called.
    void Note(const std::string& what) {
        seen.push_back(what);
        if (throws) throw std::runtime_error("observer broke");
    }
    void OnAdsClicked() override { Note("clicked"); }
    void OnCallShowInterstitial() override { Note("call_inters"); }
    void OnClosedInterstitial() override { Note("closed_inters"); }
    void OnShowInterstitialFailed() override { Note("failed_inters"); }
    void OnInterstitialLoaded() override { Note("loaded_inters"); }
    void OnInterstitialDisplayed() override { Note("displayed_inters"); }
    void OnCallShowRewardedVideo() override { Note("call_rewarded"); }
    void OnWatchedRewardedVideo(bool ok) override { Note(ok ? "watched_true" : "watched_false"); }
    void OnRewardedVideoLoaded() override { Note("loaded_rewarded"); }
    void OnRewardedVideoDisplayed() override { Note("displayed_rewarded"); }
    void OnBannerLoaded(bool) override { Note("banner"); }
    void OnCallShowAppOpenAd() override { Note("call_aoa"); }
    void OnAppOpenAdLoaded() override { Note("loaded_aoa"); }
    void OnAppOpenAdDisplayed() override { Note("displayed_aoa"); }
    void OnClosedAppOpenAd() override { Note("closed_aoa"); }
};

// The shipped lists: banner APPLOVIN then ADMOB, interstitial ADMOB then APPLOVIN, rewarded
// APPLOVIN then ADMOB, app-open ADMOB only.
class AdWorld : public testing_support::FrameEventsFixture<testing_support::DataWorld> {
protected:
    // The factories and the focus object must exist before Restart, which registers the focus
    // service and leaves the world ready for StartAds.
    void SetUp() override {
        FrameEventsFixture::SetUp();
        engine::DataFolder::SetPath(folder.Path());
        Kestro::Ads::NativeScreen::SetCurrentScreen(Kestro::Ads::NativeScreenTypes::NORMAL);
        // The factory list is static, so entries from an earlier test could still be there.
        Kestro::Ads::AdControllerFactory::Clear();
        Kestro::Ads::AdControllerFactory::Register(Kestro::Ads::AdProvider::ADMOB, [this] {
            auto fake = std::make_unique<FakeNetwork>();
            // Taken before the fake is handed over; from then on the caller owns it, and this
            // pointer is valid no longer than that owner keeps the fake.
            admob = fake.get();
            return fake;
        });
        Kestro::Ads::AdControllerFactory::Register(Kestro::Ads::AdProvider::APPLOVIN, [this] {
            auto fake = std::make_unique<FakeNetwork>();
            applovin = fake.get();
            return fake;
        });
        engine::GameObject* object = engine::GameObject::Create("AppFocusService");
        // The component is created once per test and registered again by each Restart, so it must
        // not go away with a scene.
        engine::SceneManager::DontDestroyOnLoad(object);
        focus = object->AddComponent<Kestro::Services::AppFocusService>();
        Restart();
    }
    // A fresh container with what the ad service finds when it loads; ads enabled.
    void Restart() {
        Kestro::Services::ServiceContainer::Dispose();
        // The fakes belonged to the service just disposed of. Null also lets a test see whether
        // the next start-up created a network.
        admob = applovin = nullptr;
        StartServices();
        Kestro::Services::ServiceContainer::RegisterService<Kestro::Services::PerformanceService>();
        Kestro::Services::ServiceContainer::RegisterServiceInstance<Kestro::Services::AppFocusService,
                                                                    Kestro::Services::AppFocusService>(focus);
        ads().enableAds = true;
    }
    void TearDown() override {
        FrameEventsFixture::TearDown();
        // The factories capture this fixture, so they must be gone before it is destroyed.
        Kestro::Ads::AdControllerFactory::Clear();
        Kestro::Ads::NativeScreen::SetCurrentScreen(Kestro::Ads::NativeScreenTypes::NORMAL);
        engine::SaveDatabase::CloseShared();
        engine::DataFolder::SetPath(std::nullopt);
    }

    // Returns a reference, so a test that writes to it changes the settings the service reads.
    static AdsData& ads() { return DataShortcut::Ads(); }

    // Registers the service the way start-up does, with the tracker and a recording observer.
    Kestro::Services::AdService& StartAds() {
        service = &static_cast<Kestro::Services::AdService&>(
            Kestro::Services::ServiceContainer::RegisterService<Kestro::Services::IAdNetworkReports,
                                                                Kestro::Services::AdService>());
        service->SubscribeAdCallbacks(&tracking);
        service->SubscribeAdCallbacks(&observer);
        return *service;
    }
    // The service after start-up with one ad of every format but the banner loaded, and the
    // records of what happened so far cleared.
    void StartWithAdsLoaded() {
        StartAds();
        admob->Answer(kInterstitial, true);
        admob->Answer(kAppOpen, true);
        // The rewarded video is requested five seconds after start-up; answered earlier, there
        // would be no callback to run.
        RunFor(5.05);
        applovin->Answer(kRewarded, true);
        StepFrame();
        observer.seen.clear();
        console->Clear();
    }
    // Frames until real time has moved on by the seconds.
    void RunFor(double seconds) {
        // Measured in real time, so it also moves on while game time stands still. The small
        // tolerance in the loop keeps a rounding error from costing an extra frame.
        const double until = engine::Time::RealtimeSinceStartup() + seconds;
        while (engine::Time::RealtimeSinceStartup() < until - 1e-9) StepFrame();
    }
    // Matches any part of a message and returns whole messages in logged order, so a test can
    // count them or look inside.
    std::vector<std::string> Logs(const std::string& fragment) const {
        std::vector<std::string> found;
        for (const auto& e : console->Entries())
            if (e.message.find(fragment) != std::string::npos) found.push_back(e.message);
        return found;
    }

    FakeNetwork* admob = nullptr;
    FakeNetwork* applovin = nullptr;
    Kestro::Services::AppFocusService* focus = nullptr;
    Kestro::Services::AdService* service = nullptr;
    Kestro::Services::AdsLogTracking tracking;
    // One recorder serves each service that StartAds registers, so its entries run on across a
    // Restart.
    RecordingObserver observer;
};

}  // namespace ads_testing
