#pragma once
// Stand-in for the remote-configuration SDK. A fetch reads a local JSON object of key -> value
// (the launcher points it at remote_config.json in the data folder); activation makes the fetched
// values the ones read. Both finish on the main thread after a simulated delay, as a network
// answer would. Tests set the values, delays and failures directly.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/core/DateTime.h"

namespace engine::sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
// Where a value came from: the fetched configuration, the app's defaults, or neither (a key the
// configuration does not hold reads as an empty static value, as the real SDK answers).
enum class ValueSource { RemoteValue, DefaultValue, StaticValue };

struct ConfigInfo {
    LastFetchStatus status = LastFetchStatus::Pending;
    FetchFailureReason failureReason = FetchFailureReason::Invalid;
    DateTime throttledEndTime;
    DateTime fetchTime;
};

struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;
};

// Why a fetch failed; the task of the fetch faults with it.
class RemoteConfigException : public Exception {
public:
    using Exception::Exception;
};

class RemoteConfig {
public:
    // Bounds on the source file: more is a failed fetch with a reason naming the bound.
    static constexpr std::uintmax_t MaxFileBytes = 256 * 1024;
    static constexpr int MaxDepth = 16;

    // Where a fetch reads from; no file fetches an empty configuration, an unreadable one fails.
    static void SetSourceFile(const std::string& path);
    // Values a fetch gives instead of reading the file (tests).
    static void SetValues(std::map<std::string, std::string> values);
    // Every fetch fails with the reason Error (the launcher's --remote-fail).
    static void SetFailFetches(bool fail);
    // Fetches fail with the reason Throttled until then; none clears it.
    static void SetThrottledUntil(std::optional<DateTime> until);
    static void SetFailActivation(bool fail);
    // Real seconds a fetch and an activation take; both end no earlier than the next frame.
    static void SetDelays(float fetchSeconds, float activationSeconds);

    // cacheExpirySeconds 0: always from the source. Faults with RemoteConfigException on failure.
    static Task<> FetchAsync(std::int64_t cacheExpirySeconds);
    static ConfigInfo Info();
    // True when the fetched values became the active ones.
    static Task<bool> ActivateAsync();
    static ConfigValue GetValue(const std::string& key);
    static int FetchCount();
    static void Reset();
};

}  // namespace engine::sdk
