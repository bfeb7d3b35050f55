/*
 * Starts Firebase and holds back the work that needs it until one flag turns true. Load begins the
 * dependency check when the platform allows it, then starts two coroutines that poll the flag and
 * run on after Load has returned. The flag is set only in MarkReady and is not cleared again, so
 * both waits may see it in either order. The service can be destroyed while a coroutine is
 * suspended, so each takes a weak reference to life_ first and tests it on waking.
 */
#include "ads/native/NativePluginService.h"

#include <exception>

#include "ads/analytics/AnalyticService.h"
#include "ads/native/SdkSettings.h"
#include "ads/remote/RemoteService.h"
#include "framework/data/CoreAccess.h"
#include "framework/logging/QLogger.h"
#include "platform/async/Awaitables.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/NativeServices.h"

namespace Kestro::Services {

namespace {
// The result is null when the registered service is of another class, so callers test it before
// use.
AnalyticService* Analytics() { return dynamic_cast<AnalyticService*>(CoreAccess::Find<IAnalyticService>()); }
RemoteService* Remote() { return dynamic_cast<RemoteService*>(CoreAccess::Find<IRemoteService>()); }
}  // namespace

void NativePluginService::Load() {
    engine::sdk::Attribution::SetHost("", SdkSettings::Get().attributionHost);
    int resultCode = 0;
    // In development the left side settles the condition, so Play Services is not queried. If the
    // check fails, nothing here sets the flag: the queue flush ends by its time limit and the
    // remote wait goes on polling.
    if (engine::Application::IsDevelopment() || IsPlayServicesAvailable(resultCode)) InitFirebase();
    WaitForLogQueuedEventsAsync().Forget();
    WaitFirebaseForFetchingRemoteAsync().Forget();
}

// Go by the return value, not the code: an exception leaves resultCode at 0, the same number as
// success, but returns false.
bool NativePluginService::IsPlayServicesAvailable(int& resultCode) {
    resultCode = 0;
    try {
        resultCode = engine::sdk::PlayServices::IsGooglePlayServicesAvailable();
        QLogger::Log("Is Play Service Available: " + std::to_string(resultCode));
        return resultCode == 0;
    } catch (const std::exception& e) {
        QLogger::Log(std::string("IsPlayServiceAvailable Exception: ") + e.what());
        return false;
    }
}

void NativePluginService::InitFirebase() {
    if (engine::Application::IsDevelopment()) {
        // Development skips the dependency check, so the flag is already true when Load starts the
        // two waits.
        MarkReady();
        return;
    }
    CheckDependenciesAsync().Forget();
}

void NativePluginService::MarkReady() {
    // Set before analytics is told, so code reached from that call already sees the service as
    // ready.
    _isFirebaseReadyToUse = true;
    if (auto* analytics = Analytics()) analytics->ConfirmFirebaseReadyToUse();
}

engine::Task<> NativePluginService::CheckDependenciesAsync() {
    std::weak_ptr<int> life = life_;
    engine::Task<engine::sdk::DependencyStatus> check = engine::sdk::FirebaseApp::CheckAndFixDependenciesAsync();
    engine::sdk::DependencyStatus status = co_await check;
    // This test must come before any use of a member, since the service may have gone during the
    // check.
    if (life.expired()) co_return;
    if (status == engine::sdk::DependencyStatus::Available) {
        MarkReady();
        engine::sdk::FirebaseApp::TouchDefaultInstance();
    } else {
        QLogger::LogError(std::string("Could not resolve all Firebase dependencies: ") + engine::sdk::ToString(status));
    }
}

engine::Task<> NativePluginService::WaitForLogQueuedEventsAsync() {
    std::weak_ptr<int> life = life_;
    auto wait = engine::WaitUntil([this, life] {
        // The life test stands first so that a destroyed service ends the wait without its flag
        // being read. The limit counts from start-up, not from Load: a Load at 4 seconds leaves at
        // most about 6 more.
        return life.expired() || _isFirebaseReadyToUse ||
               engine::Time::RealtimeSinceStartup() >= QueueFlushLimitSeconds;
    });
    co_await wait;
    if (life.expired()) co_return;
    if (auto* analytics = Analytics()) analytics->FirebaseLogQueuedEvents();
}

engine::Task<> NativePluginService::WaitFirebaseForFetchingRemoteAsync() {
    std::weak_ptr<int> life = life_;
    QLogger::Log("Start waiting Firebase for fetching remote!");
    // Unlike the flush, this wait has no time limit, so without Firebase neither the consent call
    // nor the fetch is made.
    auto wait = engine::WaitUntil([this, life] { return life.expired() || _isFirebaseReadyToUse; });
    co_await wait;
    if (life.expired()) co_return;
    QLogger::Log("Firebase ready to use");
    // Granted whatever the ad consent step found: the player's answer is not consulted here.
    engine::sdk::Analytics::SetConsent({{"analytics_storage", "granted"},
                                        {"ad_storage", "granted"},
                                        {"ad_user_data", "granted"},
                                        {"ad_personalization", "granted"}});
    if (auto* remote = Remote()) remote->FetchData();
}

}  // namespace Kestro::Services
