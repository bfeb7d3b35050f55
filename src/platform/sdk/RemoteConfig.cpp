/*
 * Simulates a two-step remote configuration: FetchAsync fills the fetched map from preset values
 * or a JSON file, and ActivateAsync copies it to the active map, the only one GetValue reads. A
 * fetch therefore changes nothing for readers until an activation succeeds. Both coroutines wait
 * first and then take the lock again, so the failure switches are judged as they stand when the
 * wait ends. Info tells how the latest fetch went.
 */
#include "platform/sdk/RemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/async/Awaitables.h"
#include "platform/core/JsonText.h"
#include "platform/core/StaticResets.h"
#include "platform/loop/WallClock.h"

namespace engine::sdk {

namespace {
struct ConfigState {
    std::mutex mutex;
    std::string path;
    // An optional, because an empty preset is still a preset: it yields an empty configuration
    // without looking at the file.
    std::optional<std::map<std::string, std::string>> preset;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    // Tells a successful fetch of an empty configuration, which can be activated, from no
    // successful fetch at all.
    bool hasFetched = false;
    bool failFetches = false;
    bool failActivation = false;
    std::optional<DateTime> throttledUntil;
    float fetchSeconds = 0.0f;
    float activationSeconds = 0.0f;
    ConfigInfo info;
    int fetchCount = 0;
};
ConfigState& State() {
    static ConfigState state;
    return state;
}

// The configuration in the file; throws with the reason when it cannot be read.
std::map<std::string, std::string> ReadSource(const std::string& path) {
    std::map<std::string, std::string> values;
    if (path.empty()) return values;
    std::error_code ec;
    // Only a definite "not there" counts as empty. If the existence check itself fails, the code
    // goes on to file_size, whose error becomes the exception.
    if (!std::filesystem::exists(path, ec) && !ec) return values;  // nothing configured yet
    auto size = std::filesystem::file_size(path, ec);
    if (ec) throw RemoteConfigException(path + " cannot be read");
    // Checked before the file is opened, so an oversized one is refused without being loaded.
    if (size > RemoteConfig::MaxFileBytes)
        throw RemoteConfigException(path + " is larger than " + std::to_string(RemoteConfig::MaxFileBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RemoteConfigException(path + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The depth is checked on the raw text, before the document tree is built.
    if (!JsonDepthFault(text.str(), RemoteConfig::MaxDepth).empty())
        throw RemoteConfigException(path + " nests deeper than " + std::to_string(RemoteConfig::MaxDepth) + " levels");
    std::string reason;
    auto parsed = ParseJson<nlohmann::json>(text.str(), reason);
    // Valid JSON with an array or a number at the top is refused too; reason may then be empty and
    // the brackets are left out.
    if (!parsed || !parsed->is_object())
        throw RemoteConfigException(path + " is not a JSON object" + (reason.empty() ? "" : " (" + reason + ")"));
    // Values are handed on as text, as the real SDK does; strings without their quotes.
    for (const auto& [key, value] : parsed->items())
        values[key] = value.is_string() ? value.get<std::string>()
                                        : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // For example, {"a": "x", "n": 3, "l": [1, 2]} gives the texts x, 3 and [1,2].
    return values;
}

Task<> WaitSeconds(float seconds) {
    auto wait = Delay(seconds, DelayType::Realtime);
    co_await wait;
}
}  // namespace

void RemoteConfig::SetSourceFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    State().path = path;
}

void RemoteConfig::SetValues(std::map<std::string, std::string> values) {
    std::lock_guard lock(State().mutex);
    State().preset = std::move(values);
}

void RemoteConfig::SetFailFetches(bool fail) {
    std::lock_guard lock(State().mutex);
    State().failFetches = fail;
}

void RemoteConfig::SetThrottledUntil(std::optional<DateTime> until) {
    std::lock_guard lock(State().mutex);
    State().throttledUntil = until;
}

void RemoteConfig::SetFailActivation(bool fail) {
    std::lock_guard lock(State().mutex);
    State().failActivation = fail;
}

void RemoteConfig::SetDelays(float fetchSeconds, float activationSeconds) {
    std::lock_guard lock(State().mutex);
    State().fetchSeconds = fetchSeconds;
    State().activationSeconds = activationSeconds;
}

// The expiry argument is unnamed because it is ignored: nothing is served from a cache, and each
// call goes to the preset or the file.
Task<> RemoteConfig::FetchAsync(std::int64_t) {
    ConfigState& s = State();
    float seconds = 0.0f;
    {
        std::lock_guard lock(s.mutex);
        // Counted at the start, so failed fetches are included.
        ++s.fetchCount;
        s.info.status = LastFetchStatus::Pending;
        seconds = s.fetchSeconds;
    }
    // The lock's scope has ended by here; holding the mutex while suspended would block Info,
    // GetValue and the setters.
    Task<> wait = WaitSeconds(seconds);
    co_await wait;

    std::unique_lock lock(s.mutex);
    auto fail = [&](FetchFailureReason reason) {
        s.info.status = LastFetchStatus::Failure;
        s.info.failureReason = reason;
    };
    // Throttling is tested first, so it is the reason reported when failFetches is set as well.
    // The comparison is strict: a fetch at exactly the end time goes through.
    if (s.throttledUntil && WallClock::Now() < *s.throttledUntil) {
        fail(FetchFailureReason::Throttled);
        s.info.throttledEndTime = *s.throttledUntil;
        throw RemoteConfigException("fetch throttled");
    }
    if (s.failFetches) {
        fail(FetchFailureReason::Error);
        throw RemoteConfigException("the configuration server did not answer");
    }
    std::map<std::string, std::string> values;
    if (s.preset) {
        values = *s.preset;
    } else {
        try {
            values = ReadSource(s.path);
        } catch (const RemoteConfigException&) {
            // Records the failure for Info, then rethrows the same exception so the awaiting
            // caller gets the reason.
            fail(FetchFailureReason::Error);
            throw;
        }
    }
    // Reached only on success, so a failed fetch leaves the earlier fetched values ready for
    // activation. The map is replaced whole: keys missing from the new configuration disappear.
    s.fetched = std::move(values);
    s.hasFetched = true;
    s.info.status = LastFetchStatus::Success;
    s.info.fetchTime = WallClock::Now();
}

ConfigInfo RemoteConfig::Info() {
    std::lock_guard lock(State().mutex);
    return State().info;
}

Task<bool> RemoteConfig::ActivateAsync() {
    ConfigState& s = State();
    float seconds = 0.0f;
    {
        std::lock_guard lock(s.mutex);
        seconds = s.activationSeconds;
    }
    Task<> wait = WaitSeconds(seconds);
    co_await wait;
    std::lock_guard lock(s.mutex);
    // Failure here is a false result, not an exception, and the active values stay as they were.
    if (s.failActivation || !s.hasFetched) co_return false;
    // A copy, not a move, so activating again without a new fetch gives the same values and true.
    s.active = s.fetched;
    co_return true;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) {
    std::lock_guard lock(State().mutex);
    auto it = State().active.find(key);
    // The default ConfigValue: empty text marked StaticValue, which lets a caller tell a missing
    // key from one holding empty text.
    if (it == State().active.end()) return {};
    return {it->second, ValueSource::RemoteValue};
}

int RemoteConfig::FetchCount() {
    std::lock_guard lock(State().mutex);
    return State().fetchCount;
}

void RemoteConfig::Reset() {
    ConfigState& s = State();
    std::lock_guard lock(s.mutex);
    s.path.clear();
    s.preset.reset();
    s.fetched.clear();
    s.active.clear();
    s.hasFetched = false;
    s.failFetches = false;
    s.failActivation = false;
    s.throttledUntil.reset();
    s.fetchSeconds = 0.0f;
    s.activationSeconds = 0.0f;
    s.info = ConfigInfo{};
    s.fetchCount = 0;
}

namespace {
const engine::StaticReset RemoteConfigReset("RemoteConfig", engine::ResetStage::Process, &RemoteConfig::Reset);
}  // namespace

}  // namespace engine::sdk
