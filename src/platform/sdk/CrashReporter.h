#pragma once
// Stand-in for the crash-reporting SDK: it keeps what it is told in memory and, once given a
// file, appends it there. It never writes to the console. Keys and the user id also go to the
// SDK event record; the log lines stay in the report file only, so the record is not swamped.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk {

class CrashReporter {
public:
    // The file is kept under this size: past it, its older half goes (whole lines).
    static constexpr std::size_t DefaultMaxFileBytes = 1 << 20;
    // An empty path keeps the report in memory only.
    static void Initialize(const std::string& filePath = {}, std::size_t maxFileBytes = DefaultMaxFileBytes);
    static bool IsInitialized();

    static void Log(const std::string& message);
    static void SetCustomKey(const std::string& key, const std::string& value);
    static void SetUserId(const std::string& id);

    static std::vector<std::string> Lines();
    static std::vector<std::pair<std::string, std::string>> CustomKeys();
    static std::string CustomKey(const std::string& key);
    static std::string UserId();

    // Back to the uninitialised state with nothing recorded, for tests.
    static void Reset();
};

// The engine's own crash-report metadata, set whether or not the reporter runs.
class CrashReportMetadata {
public:
    static void Set(const std::string& key, const std::string& value);
    static std::string Get(const std::string& key);
    static void Clear();
};

}  // namespace engine::sdk
