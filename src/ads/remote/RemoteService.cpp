/*
 * Fetches the remote configuration, activates it, and only then lets GetValueText hand out values.
 * FetchData starts a coroutine that passes the finished task to FetchComplete; a successful status
 * there starts ActivateAsync, which raises _hasFetched. Both coroutines hold a weak pointer to
 * life_ and stop if the service is gone when they resume.
 */
#include "ads/remote/RemoteService.h"

#include <exception>

#include "framework/logging/QLogger.h"
#include "platform/sdk/RemoteConfig.h"

namespace Kestro::Services {

using engine::sdk::RemoteConfig;

std::optional<std::string> RemoteService::GetValueText(const std::string& key) const {
    if (!_hasFetched) return std::nullopt;
    engine::sdk::ConfigValue value = RemoteConfig::GetValue(key);
    if (value.source == engine::sdk::ValueSource::StaticValue) return std::nullopt;
    return value.text;
}

void RemoteService::FetchData() {
    QLogger::Log("Remote is fetching data...");
    // Lowering the flag first makes GetValueText answer nothing until this fetch has been
    // activated, even if an earlier one had succeeded.
    _hasFetched = false;
    ++fetchRun_;
    FetchAsync().Forget();
}

engine::Task<> RemoteService::FetchAsync() {
    std::weak_ptr<int> life = life_;
    // The task is kept in a local because FetchComplete reads its outcome after the await,
    // including the exception swallowed below.
    engine::Task<> fetch = RemoteConfig::FetchAsync(0);
    try {
        co_await fetch;
    } catch (const std::exception&) {
        // Looked at in FetchComplete, from the task itself.
    }
    if (life.expired()) co_return;
    FetchComplete(fetch);
}

void RemoteService::FetchComplete(const engine::Task<>& fetchTask) {
    if (fetchTask.IsCanceled()) {
        QLogger::Log("Fetch canceled.");
    } else if (fetchTask.IsFaulted()) {
        QLogger::Log("Fetch encountered an error.");
        try {
            std::rethrow_exception(fetchTask.Exception());
        } catch (const std::exception& e) {
            QLogger::LogError(std::string("Remote configuration fetch failed: ") + e.what());
        }
    } else if (fetchTask.IsCompleted()) {
        QLogger::Log("Fetch completed successfully!");
    }

    // The SDK's own status, not the task outcome logged above, decides whether activation follows.
    engine::sdk::ConfigInfo info = RemoteConfig::Info();
    switch (info.status) {
        case engine::sdk::LastFetchStatus::Success: ActivateAsync().Forget(); break;
        case engine::sdk::LastFetchStatus::Failure:
            if (info.failureReason == engine::sdk::FetchFailureReason::Throttled)
                QLogger::Log("Fetch throttled until " + info.throttledEndTime.ToString());
            else if (info.failureReason == engine::sdk::FetchFailureReason::Error)
                QLogger::Log("Fetch failed for unknown reason");
            break;
        case engine::sdk::LastFetchStatus::Pending: QLogger::Log("Latest Fetch call still pending."); break;
    }
}

engine::Task<> RemoteService::ActivateAsync() {
    std::weak_ptr<int> life = life_;
    const int run = fetchRun_;
    const engine::DateTime fetchTime = RemoteConfig::Info().fetchTime;
    engine::Task<bool> activate = RemoteConfig::ActivateAsync();
    bool activated = co_await activate;
    // If FetchData ran again during the await, run 1 no longer matches fetchRun_ 2, and this
    // activation leaves _hasFetched to the newer fetch.
    if (life.expired() || run != fetchRun_) co_return;
    if (!activated) {
        QLogger::LogError("Remote data could not be activated; the saved values stay in use");
        co_return;
    }
    _hasFetched = true;
    QLogger::Log("Remote data loaded and ready (last fetch time " + fetchTime.ToString() + ").");
}

}  // namespace Kestro::Services
